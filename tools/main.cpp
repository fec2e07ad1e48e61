// fitscout-skin: the skin author's tool. "check" lists every problem of a skin at once;
// "render" draws one of its windows into a PNG file as Fitscout shows it, off the screen;
// "preview" shows a window on the screen and builds it anew whenever the skin changes;
// "new" writes a starter skin.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "app/ProductConfig.h"
#include "platform/WinApp.h"
#include "skinning/resources/LocalizedStrings.h"
#include "tools/SkinCheck.h"
#include "tools/SkinPreview.h"
#include "tools/SkinRender.h"
#include "tools/SkinSource.h"
#include "tools/SkinTemplates.h"
#include "tools/Terminal.h"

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
    "  fitscout-skin preview [SKIN] [--window ID] [--language NAME] [--scale N]\n"
    "  fitscout-skin new DIR [--from minimal|default|gallery]\n"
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
    "        from the skin's @2x pictures where it has them.\n"
    "preview shows the window on the screen as Fitscout does, with working controls, and\n"
    "        builds it anew whenever a file of the skin changes, keeping its place. Each\n"
    "        build prints the problems check finds; a skin that cannot be built leaves\n"
    "        the last window built shown, under a red strip that says why. --scale N\n"
    "        shows it N times larger than the desktop would. Closing the window ends it.\n"
    "new     writes a starter skin into the new or empty folder DIR: skin.xml with\n"
    "        comments, its pictures, and their SVG drawings in DIR/src. The starter\n"
    "        skins: minimal (the default: a window, a title and a close button),\n"
    "        default (Fitscout's own skin), gallery (every kind of control).\n";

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
    PrintLine(stderr, QStringLiteral("fitscout-skin: ") + text);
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
    for (const SkinProblem& problem : problems) PrintLine(stdout, problem.ToString());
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
    for (const QString& message : result.messages) PrintLine(stderr, message);
    if (result.picture.isNull()) {
        PrintLine(stderr, QStringLiteral("fitscout-skin: ") + result.error);
        return kProblems;
    }
    if (!result.picture.save(output, "PNG"))
        return Fail(QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(output)));
    return kClean;
}

int Preview(const QString& skinPath, const QCommandLineParser& parser) {
    const QString language = parser.value(QStringLiteral("language"));
    if (const QString error = UnknownLanguageError(language); !error.isEmpty())
        return UsageError(error);
    if (!language.isEmpty()) SetLanguageChoice(language);
    // A skin that is there but broken is previewed until it is mended; a mistyped name not.
    if (!skinPath.isEmpty() && !QFileInfo::exists(skinPath))
        return Fail(skinPath + QStringLiteral(" does not exist"));
    SkinPreviewOptions options;
    options.skinPath = skinPath;
    if (parser.isSet(QStringLiteral("window"))) options.windowId = parser.value("window");
    return RunSkinPreview(options);
}

int New(const QString& folder, const QCommandLineParser& parser) {
    const QString from = parser.isSet(QStringLiteral("from")) ? parser.value(QStringLiteral("from"))
                                                             : SkinTemplateNames().first();
    const QString error = WriteSkinTemplate(from, folder);
    if (!error.isEmpty()) return Fail(error);
    PrintLine(stdout, QStringLiteral("Wrote the %1 starter skin into %2. See it with:\n"
                                     "  fitscout-skin preview %2")
                          .arg(from, QDir::toNativeSeparators(folder)));
    return kClean;
}

// The options each command takes.
QStringList OptionsOf(const QString& command) {
    if (command == QLatin1String("render"))
        return {"window", "language", "hover", "scale", "o"};
    if (command == QLatin1String("preview")) return {"window", "language", "scale"};
    if (command == QLatin1String("new")) return {"from"};
    return {};
}

// The command, read before the application starts (preview shows its window on the
// screen, the others draw off it): the first argument that is neither an option nor an
// option's value.
QByteArray CommandArgument(int argc, char** argv) {
    static const char* const kWithValue[] = {"--window", "--language", "--hover",
                                             "--scale",  "-o",         "--from"};
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') return argv[i];
        for (const char* option : kWithValue)
            if (std::strcmp(argv[i], option) == 0) ++i;
    }
    return {};
}

// Qt's own remarks (the offscreen platform has no window masks, ...) are not the skin's
// problems; only its serious errors are shown.
void ShowSeriousQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) PrintLine(stderr, text);
}

}  // namespace

int main(int argc, char** argv) {
    const bool preview = CommandArgument(argc, argv) == "preview";
    const double scale = ScaleArgument(argc, argv);
    if (!preview) {
        // Windows are built and drawn off the screen: no display is needed, none is touched.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The screen has the asked scale, as a dense screen has: pictures, texts and controls
    // are drawn for it as the program draws them there. Off the screen the scale is 1
    // unless asked; the preview's screen keeps the desktop's own unless asked.
    if (!preview || scale > 0) {
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
        qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale > 0 ? scale : 1.0));
    }
    qInstallMessageHandler(ShowSeriousQtMessages);
    // The preview runs on the desktop's own window system, as the program does.
    std::vector<char*> applicationArguments = ApplicationArguments(argc, argv);
    int applicationArgc = preview ? int(applicationArguments.size()) - 1 : argc;
    QApplication application(applicationArgc, preview ? applicationArguments.data() : argv);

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
        {QStringLiteral("from"), QStringLiteral("The starter skin."), QStringLiteral("NAME")},
    });
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("check, render, preview or new"));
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
    if (!QStringList{"check", "render", "preview", "new"}.contains(command))
        return UsageError(QStringLiteral("no command \"%1\"").arg(command));
    const QStringList allowed = OptionsOf(command);
    for (const QString& option : parser.optionNames())
        if (!allowed.contains(option))
            return UsageError(allowed.isEmpty()
                                  ? QStringLiteral("%1 takes no options").arg(command)
                                  : QStringLiteral("%1 takes no option %2").arg(command, option));
    if (scale < 0)
        return UsageError(QStringLiteral("--scale takes a number from %1 to %2")
                              .arg(kMinScale)
                              .arg(kMaxScale));
    if (command == QLatin1String("new")) {
        if (arguments.size() < 2) return UsageError(QStringLiteral("new needs a folder"));
        return New(arguments[1], parser);
    }

    ChooseProgramLanguage();
    if (command == QLatin1String("preview")) return Preview(arguments.value(1), parser);
    const CSkinSource skin(arguments.value(1));
    if (skin.Text().isEmpty()) return Fail(skin.Error());
    return command == QLatin1String("render") ? Render(skin, parser) : Check(skin);
}
