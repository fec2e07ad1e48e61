/*
 * Builds a skin window off the screen as the skin dialog builds it, with the messages of the build
 * collected rather than shown.
 */
#include "tools/SkinWindow.h"

#include "platform/WinApp.h"
#include "skinning/resources/SkinDocument.h"

CSkinWindow::CSkinWindow() : CSkinDialog(DialogTemplate{}) {}

CSkinWindow::~CSkinWindow() {
    DestroyWindow();
}

bool CSkinWindow::Build(const CSkinDocument& document, const QString& windowId) {
    // Each message a build shows is kept and answered as OK, so the build goes on without waiting.
    const MessageSink previous = SetMessageSink([this](const QString& text, UINT) {
        m_messages.append(text);
        return int(IDOK);
    });
    // The program's dialog: a pop-up without caption or frame, clipping its controls.
    bool built = CreateEx(0, QStringLiteral("#32770"), QString(), WS_POPUP | WS_CLIPCHILDREN,
                          CRect(0, 0, 1, 1), nullptr, 0);
    if (built) built = BuildFromDocument(document, windowId);
    // The earlier sink comes back whether or not the build succeeded.
    SetMessageSink(previous);
    return built;
}
