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
        {"member text, against copying it", "BM_ReadMemberText", "BM_CopyText"},
        {"localised lookup, against the table alone", "BM_LoadLocalizedString",
         "BM_LoadStringInLanguage"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
