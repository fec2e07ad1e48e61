// Basic value types of the window framework: message parameters and geometry.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

using UINT = unsigned int;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;

class CWnd;
using HWND = CWnd*;

// Keeps bits 0 to 15, and HIWORD keeps bits 16 to 31, so the higher bits of a 64-bit value are
// dropped.
constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// The inverse of LOWORD and HIWORD: MAKEWPARAM(2, 1) is 0x10002.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return WPARAM(lo) | (WPARAM(hi) << 16);
}
// Positions travel as two signed 16-bit halves, as on the original platform.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    // Each coordinate is cut to its low 16 bits: lo -5 becomes 0xFFFB, and with hi 3 the result is
    // 0x3FFFB. Values outside -32768..65535 lose their high bits.
    return static_cast<LPARAM>(static_cast<std::uint32_t>(lo & 0xFFFF) |
                               (static_cast<std::uint32_t>(hi & 0xFFFF) << 16));
}
// The cast to a signed 16-bit value brings the sign back, so 0xFFFB reads as -5.
constexpr int GET_X_LPARAM(LPARAM l) {
    return static_cast<std::int16_t>(l & 0xFFFF);
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    return static_cast<std::int16_t>((l >> 16) & 0xFFFF);
}

// Carries a window pointer whole in an LPARAM; FromLParam gives the same pointer back.
inline LPARAM ToLParam(const CWnd* wnd) {
    return reinterpret_cast<LPARAM>(wnd);
}
inline CWnd* FromLParam(LPARAM l) {
    return reinterpret_cast<CWnd*>(l);
}

struct CPoint {
    int x = 0;
    int y = 0;
    CPoint() = default;
    CPoint(int x_, int y_) : x(x_), y(y_) {}
    // Splits a packed position the way MAKELPARAM built it.
    explicit CPoint(LPARAM l) : x(GET_X_LPARAM(l)), y(GET_Y_LPARAM(l)) {}
    QPoint ToQPoint() const { return {x, y}; }
    bool operator==(const CPoint&) const = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const CSize&) const = default;
};

// A rectangle whose right and bottom edges lie just outside it.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    // Right and bottom are x + width and y + height, one past QRect's own right() and bottom():
    // QRect(0, 0, 10, 5) becomes (0, 0, 10, 5).
    static CRect FromQRect(const QRect& r) {
        return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    // Inverted rectangles, whose right edge lies left of their left edge, also count as empty.
    bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool PtInRect(CPoint p) const {
        // The range is half-open: with right 10, x 9 is inside and x 10 is not.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    bool operator==(const CRect&) const = default;
};
