// A window of a skin built as the program builds it, offscreen: the real skin dialog with
// the real control factory.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "skinning/controls/SkinDialog.h"

class CSkinDocument;

class CSkinWindow : public CSkinDialog {
public:
    CSkinWindow();
    ~CSkinWindow() override;

    // Creates the window and builds the window element `windowId` of the document into
    // it. The messages a build shows go to Messages() instead of the screen. False when
    // nothing could be built (the reason is among the messages).
    bool Build(const CSkinDocument& document, const QString& windowId);
    const QStringList& Messages() const { return m_messages; }

private:
    QStringList m_messages;
};
