// fitscout-skin: the skin author's tool. "check" lists every problem of a skin at once;
// "render" draws one of its windows into a PNG file as Fitscout shows it. Nothing is shown
// on the screen.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

#include "app/ProductConfig.h"
#include "platform/WinApp.h"
#include "skinning/resources/LocalizedStrings.h"
#include "tools/SkinCheck.h"
#include "tools/SkinRender.h"
#include "tools/SkinSource.h"

namespace {

// Exit codes.
constexpr int kClean = 0;
constexpr int kProblems = 1;    // check: problems found; render: no picture
constexpr int kUnreadable = 2;  // the skin cannot be read at all, or the command is wrong

const char kUsage[] =
    "Usage:\n"
    "  fitscout-skin check [SKIN]\n"
    "  fitscout-skin render [SKIN] [--window ID] [--language NAME] [--hover ID] [--scale N]\n"
    "                       -o FILE.png\n"
    "\n"
    "SKIN is a folder holding skin.xml, or a ZIP archive. Without it, the skin Fitscout\n"
    "would use in the current folder: skin/, then skin.zip, then the built-in skin.\n"
    "\n"
    "check   lists every problem of the skin, one a line, as MEMBER:LINE: message.\n"
    "        Exits 0 when there are none, 1 when there are, 2 when the skin cannot be read.\n"
    "render  draws a window (default main) with its controls as Fitscout shows it, with its\n"
    "        translucent edges, in the given language (default: Fitscout's choice), with\n"
    "        the pointer over the control ID when --hover is given, at the scale N (1 to 4,\n"
    "        default 1) of a screen: at 2 the picture has twice the pixels each way, drawn\n"
    "        from the skin's @2x pictures where it has them.\n";

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

// The scale a render is asked for, read before the application starts: the screen it
// draws on has that ratio. 0 when the option is not given; -1 when its value is no scale.
constexpr double kMinScale = 1;
constexpr double kMaxScale = 4;
double ScaleArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        QByteArray value;
        if (argument == "--scale" || argument == "-scale")
            value = i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray();
        else if (argument.startsWith("--scale=") || argument.startsWith("-scale="))
            value = argument.mid(argument.indexOf('=') + 1);
        else
            continue;
        bool ok = false;
        const double scale = value.toDouble(&ok);
        return ok && scale >= kMinScale && scale <= kMaxScale ? scale : -1;
    }
    return 0;
}

int Fail(const QString& text) {
    Print(stderr, QStringLiteral("fitscout-skin: ") + text);
    return kUnreadable;
}

int UsageError(const QString& text) {
    Fail(text);
    std::fputs(kUsage, stderr);
    return kUnreadable;
}

// The language Fitscout would show, as far as its settings choose it; the locale's
// otherwise. Read without writing anything.
void ChooseProgramLanguage() {
    CWinApp program{QLatin1String(ProductConfig::kProgramName)};
    program.SetRegistryKey(QLatin1String(ProductConfig::kProfileKey));
    SetLanguageChoice(program.GetProfileString(QString(), QStringLiteral("Language")));
}

int Check(const CSkinSource& skin) {
    const std::vector<SkinProblem> problems = CheckSkin(skin.Text());
    for (const SkinProblem& problem : problems) Print(stdout, problem.ToString());
    return problems.empty() ? kClean : kProblems;
}

int Render(const CSkinSource& skin, const QCommandLineParser& parser) {
    const QString output = parser.value(QStringLiteral("o"));
    if (output.isEmpty()) return UsageError(QStringLiteral("render needs -o FILE.png"));
    SkinRenderOptions options;
    if (parser.isSet(QStringLiteral("window"))) options.windowId = parser.value("window");
    options.language = parser.value(QStringLiteral("language"));
    options.hoverId = parser.value(QStringLiteral("hover"));
    const SkinRenderResult result = RenderSkinWindow(skin.Text(), options);
    for (const QString& message : result.messages) Print(stderr, message);
    if (result.picture.isNull()) {
        Print(stderr, QStringLiteral("fitscout-skin: ") + result.error);
        return kProblems;
    }
    if (!result.picture.save(output, "PNG"))
        return Fail(QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(output)));
    return kClean;
}

// Qt's own remarks (the offscreen platform has no window masks, ...) are not the skin's
// problems; only its serious errors are shown.
void ShowSeriousQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) Print(stderr, text);
}

}  // namespace

int main(int argc, char** argv) {
    // Windows are built and drawn off the screen: no display is needed, none is touched.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The screen off the screen has the asked scale, as a dense screen has: pictures,
    // texts and controls are drawn for it as the program draws them there.
    const double scale = ScaleArgument(argc, argv);
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale > 0 ? scale : 1.0));
    qInstallMessageHandler(ShowSeriousQtMessages);
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("window"), QStringLiteral("The window to render."), QStringLiteral("ID")},
        {QStringLiteral("language"), QStringLiteral("The language of the texts."),
         QStringLiteral("NAME")},
        {QStringLiteral("hover"), QStringLiteral("The control under the pointer."),
         QStringLiteral("ID")},
        {QStringLiteral("scale"), QStringLiteral("The screen's scale."), QStringLiteral("N")},
        {QStringLiteral("o"), QStringLiteral("The PNG file to write."), QStringLiteral("FILE")},
    });
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check or render"));
    parser.addPositionalArgument(QStringLiteral("skin"), QStringLiteral("The skin."),
                                 QStringLiteral("[SKIN]"));
    if (!parser.parse(QApplication::arguments())) return UsageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(kUsage, stdout);
        return kClean;
    }
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty() || arguments.size() > 2)
        return UsageError(QStringLiteral("give a command and at most one skin"));
    const QString command = arguments.first();
    const bool render = command == QLatin1String("render");
    if (!render && command != QLatin1String("check"))
        return UsageError(QStringLiteral("no command \"%1\"").arg(command));
    if (!render && (parser.isSet("window") || parser.isSet("language") || parser.isSet("hover") ||
                    parser.isSet("scale") || parser.isSet("o")))
        return UsageError(QStringLiteral("check takes no options"));
    if (scale < 0)
        return UsageError(QStringLiteral("--scale takes a number from %1 to %2")
                              .arg(kMinScale)
                              .arg(kMaxScale));

    ChooseProgramLanguage();
    const CSkinSource skin(arguments.value(1));
    if (skin.Text().isEmpty()) return Fail(skin.Error());
    return render ? Render(skin, parser) : Check(skin);
}
