// The strip the preview lays over the top of its window while the skin cannot be built:
// it says why, over the last window that was built.
#pragma once

#include <QString>

#include "platform/Wnd.h"

class CPreviewBanner : public CWnd {
public:
    // Shows `text` across the top of `window`'s shape, above its controls: made on the
    // first call, fitted to the text on each.
    void Show(CWnd& window, const QString& text);

protected:
    void OnPaint() override;

private:
    QString m_text;
};
