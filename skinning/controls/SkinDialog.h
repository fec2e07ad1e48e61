// The skinned dialog: its whole look comes from one window element of the skin. The
// element's picture becomes the background, the window's shape (its nearly opaque
// pixels) and size; its translucent pixels are shown by a layered companion window over
// the dialog; its control elements become child controls.
#pragma once

#include <QImage>
#include <QPixmap>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "platform/Dialog.h"
#include "skinning/imaging/TransparentPartOfDlg.h"

class CSkinDocument;

class CSkinDialog : public CDialog {
public:
    explicit CSkinDialog(DialogTemplate dialogTemplate, CWnd* parent = nullptr);
    ~CSkinDialog() override;

    // Builds the dialog from the window element with id `windowId` of `skinText`. Reports
    // its own failures in message boxes. A new build replaces the controls of the last.
    // The pictures of states the controls do not show at start come after the window's
    // first frame (LatePicture.h).
    void BuildFromSkin(QString skinText, QString windowId);
    // The same from a document parsed already (the skin tool builds every window of one
    // document, once per language). Answers whether the window element was found and had a
    // picture or a size; its failures are reported as BuildFromSkin reports them.
    bool BuildFromDocument(const CSkinDocument& document, const QString& windowId);
    // Builds the window of the last BuildFromSkin again, at the density of the screen it
    // shows on now, and gives the new controls the places, values, selections and focus
    // the old ones had.
    void RebuildKeepingState();
    // Background, window shape, size and companion from `picture`.
    void SetBackground(QImage picture);
    // The device pixel ratio builds make pictures at: 0 (at first) for the density of the
    // screen the window shows on. The skin tool draws windows for any density this way.
    void SetPictureRatio(qreal ratio) { m_pictureRatio = ratio; }
    qreal PictureRatioOfWindow() const;

    CTransparentPartOfDlg* TransparentPart() const { return m_transparentPart.get(); }
    const std::vector<std::unique_ptr<CWnd>>& Controls() const { return m_controls; }
    bool HasBackground() const { return m_background.has_value(); }
    // The colour of the ring that marks the control holding the keyboard focus: the
    // window element's focuscolor, else the default.
    QRgb FocusColour() const { return m_focusColour; }
    // The texts the window's picture draws (the headline of a window, say), which screen
    // readers read as the window's own static texts.
    DrawnTexts AccessibleDrawnTexts() const override { return m_drawnTexts; }

    // What the window shows on the screen, alpha included: within its shape, what it paints
    // with its controls (opaque); outside, the translucent pixels its companion shows.
    QImage GrabWindowPicture();

protected:
    int OnCreate() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    // Paints the skin; a derived dialog that paints for itself calls this.
    void OnPaint() override;
    // With a background there is nothing to erase: the picture covers the whole shape.
    bool OnEraseBkgnd(CDC* dc) override;
    void OnMove(int x, int y) override;
    LRESULT OnPrint(CDC* dc, UINT flags) override;
    // On a screen of another density the window is built anew for it.
    void OnDpiChanged(UINT dpi) override;

private:
    void DestroyControls();
    // Makes the late pictures of every control of the window.
    void MakeLatePictures();
    // The background's size in units; empty without one.
    QSize BackgroundSize() const;
    bool BuildWindow(pugi::xml_node window);

    std::unique_ptr<CTransparentPartOfDlg> m_transparentPart;
    std::vector<std::unique_ptr<CWnd>> m_controls;  // creation order
    std::optional<QPixmap> m_background;
    qreal m_pictureRatio = 0;
    QString m_skinText;  // of the last BuildFromSkin
    QString m_windowId;
    DrawnTexts m_drawnTexts;  // those of the background picture
    QRgb m_focusColour;
};

// A width x height picture of red forward-diagonal lines on grey: the look of a window
// whose skin gives a size but no picture.
// Null when the size is not positive or too large for a picture.
QImage MakeWindowPlaceholder(int width, int height);
