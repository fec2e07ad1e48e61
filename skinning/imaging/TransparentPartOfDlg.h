// The transparent part of a skinned dialog: a layered companion window over the dialog
// that shows the translucent pixels of the dialog's picture blended over whatever lies
// behind, while the dialog itself shows the nearly opaque ones (its window region).
#pragma once

#include <QImage>

#include "platform/Wnd.h"

class CDC;

class CTransparentPartOfDlg : public CWnd {
public:
    // The picture the companion shows; null until SetOverlayPicture.
    const QImage& OverlayPicture() const { return m_overlay; }
    void SetOverlay(const QImage& overlay) { m_overlay = overlay; }

private:
    QImage m_overlay;
};

// The overlay of a picture: a copy in which every pixel of alpha 253 or more is all zero;
// null when that leaves no pixel that is not zero.
QImage MakeOverlayPicture(const QImage& picture);

// Gives `part` the overlay of `picture` and sizes it to the picture, keeping its position.
void SetOverlayPicture(const QImage& picture, CTransparentPartOfDlg* part);

// Shows the overlay in `part` at the part's current window rectangle. `paintDc` is the
// dialog's paint context; the companion window needs nothing from it here.
void UpdateOverlay(CDC* paintDc, CTransparentPartOfDlg* part);
