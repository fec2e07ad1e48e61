#include "tools/SkinPreview.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>

#include "app/TileLayout.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "skinning/resources/SkinDocument.h"
#include "tools/PreviewBanner.h"
#include "tools/SkinCheck.h"
#include "tools/SkinSource.h"
#include "tools/SkinWatcher.h"
#include "tools/SkinWindow.h"
#include "tools/Terminal.h"

namespace {

// The check builds every window in every language, which takes a while: it comes once
// the rebuilt window has reached the screen.
constexpr int kCheckDelayMs = 100;

QString Caption(const QString& skinPath) {
    const QString skin = skinPath.isEmpty() ? QStringLiteral("the skin of this folder")
                                            : QFileInfo(skinPath).fileName();
    return skin + QStringLiteral(" - fitscout-skin preview");
}

DialogTemplate PreviewTemplate(const QString& skinPath) {
    DialogTemplate t;
    t.exStyle = WS_EX_APPWINDOW;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
    t.rect = CRect(0, 0, 320, 200);
    t.caption = Caption(skinPath);
    return t;
}

// What the window shows until a build succeeds: a plain grey card under the banner.
QImage NothingBuiltPicture() {
    QImage picture(420, 160, QImage::Format_ARGB32);
    picture.fill(0xFF3A3F47u);
    return picture;
}

// Keeps what would go to message boxes while it lives.
class CHeldMessages {
public:
    CHeldMessages()
        : m_previous(SetMessageSink([this](const QString& text, UINT) {
              m_texts.append(text);
              return int(IDOK);
          })) {}
    ~CHeldMessages() { SetMessageSink(std::move(m_previous)); }
    CHeldMessages(const CHeldMessages&) = delete;
    CHeldMessages& operator=(const CHeldMessages&) = delete;

    QString Joined() const { return m_texts.join(QLatin1Char('\n')); }

private:
    MessageSink m_previous;
    QStringList m_texts;
};

void PrintMessage(const QString& message) {
    PrintLine(stderr, QStringLiteral("message: ") + message);
}

}  // namespace

CSkinPreview::CSkinPreview(SkinPreviewOptions options)
    : CSkinDialog(PreviewTemplate(options.skinPath)),
      m_options(std::move(options)),
      m_adapterIds(BuildAdapterIdList()) {
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(kCheckDelayMs);
    QObject::connect(&m_checkTimer, &QTimer::timeout, [this] { CheckWholeSkin(); });
}

CSkinPreview::~CSkinPreview() = default;

bool CSkinPreview::OnInitDialog() {
    SetStyle(WS_CLIPCHILDREN);
    Rebuild();
    m_watcher = std::make_unique<CSkinWatcher>(m_options.skinPath, [this] { Rebuild(); });
    return CSkinDialog::OnInitDialog();
}

void CSkinPreview::Rebuild() {
    QElapsedTimer clock;
    clock.start();
    m_source.reset();  // closes the archive before the skin is opened anew
    m_source = std::make_unique<CSkinSource>(m_options.skinPath);
    QString reason = m_source->Error();
    if (reason.isEmpty()) {
        CSkinDocument document;
        bool loaded = false;
        {
            const CHeldMessages held;
            loaded = document.LoadXml(m_source->Text());
            reason = held.Joined();  // why not, in the program's words
        }
        if (loaded) reason = Build(document);
    }
    if (reason.isEmpty()) {
        PrintLine(stderr, QStringLiteral("fitscout-skin: built window \"%1\" in %2 ms")
                              .arg(m_options.windowId)
                              .arg(clock.elapsed()));
    } else {
        PrintLine(stderr, QStringLiteral("fitscout-skin: not built: ") + reason);
    }
    ShowBanner(reason);
    // Painted before the check holds the program up: the author sees the change first.
    UpdateWindow();
    if (m_source->Text().isEmpty()) return;
    // Builds that come quickly one after another are checked once, at the last.
    m_checkTimer.start();
}

QString CSkinPreview::Build(const CSkinDocument& document) {
    // A trial build first, off the screen: a skin that cannot be built must not take the
    // shown window's controls away.
    QStringList messages;
    {
        CSkinWindow trial;
        trial.SetPictureRatio(PictureRatioOfWindow());
        const bool built = trial.Build(document, m_options.windowId);
        if (!built) return trial.Messages().join(QLatin1Char('\n'));
        messages = trial.Messages();
    }
    for (const QString& message : messages) PrintMessage(message);
    {
        // The trial has told its messages; the same build here would tell them again.
        const CHeldMessages told;
        BuildFromDocument(document, m_options.windowId);
    }
    if (m_options.windowId == QLatin1String("main"))
        PlaceTiles(*this, PlanTileLayout(m_adapterIds));
    m_built = true;
    Invalidate();
    return {};
}

void CSkinPreview::ShowBanner(const QString& reason) {
    if (reason.isEmpty()) {
        m_banner.reset();
        return;
    }
    if (!HasBackground()) SetBackground(NothingBuiltPicture());
    if (!m_banner) m_banner = std::make_unique<CPreviewBanner>();
    const QString headline = m_built
                                 ? QStringLiteral("Not rebuilt; the last window built stays shown.")
                                 : QStringLiteral("The window cannot be built.");
    m_banner->Show(*this, headline + QLatin1Char('\n') + reason);
}

void CSkinPreview::CheckWholeSkin() {
    if (!m_source || m_source->Text().isEmpty()) return;
    const std::vector<SkinProblem> problems = CheckSkin(m_source->Text());
    for (const SkinProblem& problem : problems) PrintLine(stdout, problem.ToString());
    PrintLine(
        stderr,
        problems.empty()
            ? QStringLiteral("fitscout-skin: check found no problems")
            : QStringLiteral("fitscout-skin: check found %1 problem(s)").arg(problems.size()));
}

bool CSkinPreview::OnCmdMsg(UINT id, int code) {
    // The program's application object closes and minimises its window; the preview has
    // none, so that the tool writes no settings of its own.
    if (code == BN_CLICKED && id == ID_APP_EXIT) {
        SendMessage(WM_CLOSE);
        return true;
    }
    if (code == BN_CLICKED && id == SC_MINIMIZE) {
        ShowWindow(SW_MINIMIZE);
        return true;
    }
    return CSkinDialog::OnCmdMsg(id, code);
}

void CSkinPreview::OnDpiChanged(UINT) {
    Default();
    Rebuild();
}

int RunSkinPreview(const SkinPreviewOptions& options) {
    // What a build would show in a message box goes to the terminal: the author watches
    // the window, not a stack of boxes.
    const MessageSink previous = SetMessageSink([](const QString& text, UINT) {
        PrintMessage(text);
        return int(IDOK);
    });
    RegisterTileControlIds();
    CSkinPreview preview(options);
    preview.DoModal();
    SetMessageSink(previous);
    return 0;
}
