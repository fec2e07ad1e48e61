// Device contexts: a painter with a clip box and a background colour. Paint handlers,
// WM_PRINT and memory buffers all draw through one of these.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/WinTypes.h"

class CDC {
public:
    CDC() = default;
    // Draws through an existing painter; clipBox is in the painter's logical coordinates.
    CDC(QPainter* painter, const CRect& clipBox);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* Painter() const { return m_painter; }
    bool IsValid() const { return m_painter != nullptr && m_painter->isActive(); }

    // The area drawing can reach, in logical coordinates.
    CRect GetClipBox() const { return m_clipBox; }
    QColor GetBkColor() const { return m_bkColor; }
    void SetBkColor(const QColor& c) { m_bkColor = c; }
    // A printer context draws straight to paper: memory buffers pass through it.
    bool IsPrinting() const { return m_printing; }
    void SetPrinting(bool printing) { m_printing = printing; }

protected:
    void Attach(QPainter* painter, const CRect& clipBox);

private:
    QPainter* m_painter = nullptr;
    CRect m_clipBox;
    QColor m_bkColor = Qt::white;  // the default background colour of a fresh context
    bool m_printing = false;
};

// A context that draws on a picture it does not own (memory bitmaps, WM_PRINT targets).
class CImageDC : public CDC {
public:
    explicit CImageDC(QImage* image);
    ~CImageDC() override;

    QImage* Image() const { return m_image; }

private:
    QImage* m_image;
    std::unique_ptr<QPainter> m_ownPainter;
};

// The context of one WM_PAINT: begins painting on construction (sending WM_ERASEBKGND),
// ends it on destruction. Only valid inside the window's WM_PAINT handler.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    CRect PaintRect() const { return GetClipBox(); }

private:
    std::unique_ptr<QPainter> m_ownPainter;
};
