// Costs of the skin resource layer, each reported as a ratio against a baseline measured
// in the same run: selection through the bound-name interface against bare pugixml, reading a
// member against copying text of the same size, and a localised lookup (profile and all)
// against the bare table lookup.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "RatioReporter.h"
#include "platform/WinApp.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinXml.h"

namespace {

CSkinDocument& BuiltInSkin() {
    static CSkinDocument doc;
    static const bool loaded = [] {
        OpenSkinArchiveResource();
        return doc.Parse(ReadSkinMemberText("skin.xml"));
    }();
    if (!loaded) std::fprintf(stderr, "built-in skin did not load\n");
    return doc;
}

void BM_SelectBound(benchmark::State& state) {
    const pugi::xml_node button =
        BuiltInSkin().Root().select_node("//button[@id='ID_WINK_PASS']").node();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            XmlSelectSingleNode(button, "texture[@state=$state]", {{"state", "hover"}}));
}
BENCHMARK(BM_SelectBound);

void BM_SelectPugixml(benchmark::State& state) {
    const pugi::xml_node button =
        BuiltInSkin().Root().select_node("//button[@id='ID_WINK_PASS']").node();
    for (auto _ : state) {
        pugi::xpath_variable_set vars;
        vars.set("state", "hover");
        pugi::xpath_query query("texture[@state=$state]", &vars);
        benchmark::DoNotOptimize(query.evaluate_node(button));
    }
}
BENCHMARK(BM_SelectPugixml);

void BM_ReadMemberText(benchmark::State& state) {
    BuiltInSkin();
    for (auto _ : state) benchmark::DoNotOptimize(ReadSkinMemberText("skin.xml"));
}
BENCHMARK(BM_ReadMemberText);

void BM_CopyText(benchmark::State& state) {
    BuiltInSkin();
    const QByteArray bytes = ReadSkinMemberData("skin.xml");
    for (auto _ : state) {
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(QString::fromUtf8(copy));
    }
}
BENCHMARK(BM_CopyText);

// Parsing the built-in skin text as every build does (well-formedness check, then the
// document), against pugixml parsing the same bytes alone.
void BM_ParseSkin(benchmark::State& state) {
    BuiltInSkin();
    const QString text = ReadSkinMemberText("skin.xml");
    for (auto _ : state) {
        CSkinDocument doc;
        benchmark::DoNotOptimize(doc.Parse(text));
    }
}
BENCHMARK(BM_ParseSkin);

void BM_ParsePugixmlOnly(benchmark::State& state) {
    BuiltInSkin();
    const QString text = ReadSkinMemberText("skin.xml");
    for (auto _ : state) {
        const QByteArray utf8 = text.toUtf8();
        pugi::xml_document doc;
        benchmark::DoNotOptimize(
            doc.load_buffer(utf8.constData(), size_t(utf8.size()), SkinParseOptions()));
    }
}
BENCHMARK(BM_ParsePugixmlOnly);

// An inherit chain of N elements, each naming the next, loaded from its first element.
// Its "elements" counter (elements per second) stays flat as N grows when each step is
// one index lookup; a search of the whole document per step would make it fall with N.
void BM_InheritChain(benchmark::State& state) {
    const int length = int(state.range(0));
    QString text = QStringLiteral("<xml>");
    for (int i = 0; i < length; ++i)
        text += QStringLiteral("<button name='b%1' inherit='b%2'><offsetx>%1</offsetx></button>")
                    .arg(i)
                    .arg(i + 1);
    text += QStringLiteral("</xml>");
    CSkinDocument doc;
    doc.Parse(text);
    const pugi::xml_node first = doc.DocumentElement().first_child();
    for (auto _ : state) {
        int x = 0;
        LoadWithInherit(first, "button", [&x](pugi::xml_node e) { XmlReadInt(e, "offsetx", x); });
        benchmark::DoNotOptimize(x);
    }
    state.counters["elements"] =
        benchmark::Counter(double(length), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InheritChain)->Arg(100)->Arg(10000);

void BM_LoadLocalizedString(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(LoadLocalizedString(138, QLocale("fr_FR")));
}
BENCHMARK(BM_LoadLocalizedString);

void BM_LoadStringInLanguage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(LoadStringInLanguage(12, 138));
}
BENCHMARK(BM_LoadStringInLanguage);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    CWinApp winApp(QStringLiteral("fitscout-bench"));
    winApp.SetRegistryKey(QStringLiteral("Norvale"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"bound selection, against bare pugixml", "BM_SelectBound", "BM_SelectPugixml"},
        {"skin text parse, against pugixml alone", "BM_ParseSkin", "BM_ParsePugixmlOnly"},
        {"inherit chain elements/s, 10000 against 100", "BM_InheritChain/10000",
         "BM_InheritChain/100", "elements"},
        {"member text, against copying it", "BM_ReadMemberText", "BM_CopyText"},
        {"localised lookup, against the table alone", "BM_LoadLocalizedString",
         "BM_LoadStringInLanguage"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
