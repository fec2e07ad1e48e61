// Device contexts: a painter with a clip box, a background colour and the pen and brush
// that shapes are drawn with. Paint handlers, WM_PRINT and memory buffers all draw through
// one of these.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <memory>

#include "platform/WinTypes.h"

class CWnd;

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

    // The pen outlines shapes, the brush fills them; a fresh context has a black pen one
    // pixel wide and a white brush. Qt::NoPen and Qt::NoBrush leave out the outline or the
    // fill. Selecting one answers the one it replaces.
    QPen SelectObject(const QPen& pen);
    QBrush SelectObject(const QBrush& brush);
    const QPen& GetCurrentPen() const { return m_pen; }
    const QBrush& GetCurrentBrush() const { return m_brush; }
    // A rectangle with the current pen and brush over [left, right) x [top, bottom): the
    // outline takes the outermost pixels and the brush fills inside them. Without a pen the
    // fill covers [left, right - 1) x [top, bottom - 1).
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const CRect& rect) { Rectangle(rect.left, rect.top, rect.right, rect.bottom); }

protected:
    void Attach(QPainter* painter, const CRect& clipBox);

private:
    QPainter* m_painter = nullptr;
    CRect m_clipBox;
    QColor m_bkColor = Qt::white;  // the default background colour of a fresh context
    QPen m_pen{Qt::black, 1};
    QBrush m_brush{Qt::white};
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

// A context for a window's client area outside painting (CWnd::GetDC): it measures text as
// the window would and draws on a scratch picture the size of the client area, which is
// never shown.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_ownPainter;
};
