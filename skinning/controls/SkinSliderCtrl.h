// The skinned horizontal track bar: a channel of two pictures that meet at the position
// (full left of it, empty right of it) and a knob centred over the position. The user
// drags the knob, clicks the channel (at most one page per click), uses the arrow and
// page keys or turns the wheel; every change reaches the parent at once as WM_HSCROLL.
#pragma once

#include <QRect>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "skinning/controls/SkinChannel.h"
#include "skinning/controls/SkinControlRecord.h"
#include "skinning/controls/SkinCtrlBase.h"

enum SkinSliderState : WORD {
    kSliderChannelEmpty = 0,  // also every unknown state name
    kSliderChannelFull = 1,
    kSliderKnob = 2,
    kSliderKnobHover = 3,
    kSliderKnobDisabled = 4,
};

// What a slider element gives. Range, position and page size are present only when the
// element or one of its bases has them; the control keeps its own defaults otherwise.
struct SliderDesc : SkinControlRecord, SkinRangeValues {
    std::optional<UINT> pageSize;
};

// Loads a slider element (with the elements it inherits from) into the record; the size
// comes from the channelempty and knob pictures once every texture is read.
void LoadSlider(pugi::xml_node element, SliderDesc& record);

class CSkinSliderCtrl : public CSkinCtrlBase {
public:
    CSkinSliderCtrl();
    ~CSkinSliderCtrl() override;

    // Creates a slider from its skin element with the element's range, position and page
    // size (nothing is sent to the parent for them); null when its window cannot be made.
    static std::unique_ptr<CSkinSliderCtrl> CreateSliderFromXml(pugi::xml_node element,
                                                                CWnd* parent);

    // Moves to value, clamped into the range, and tells the parent with WM_HSCROLL
    // (SB_THUMBPOSITION and the low 16 bits of the new position). A value equal to the
    // position does nothing; the comparison comes before clamping, so a request beyond
    // an end reports that end again.
    void SetPos(int value);
    int GetPos() const { return m_position; }
    // Stores the range, brings the position into it (through SetPos) and repaints.
    void SetRange(int minimum, int maximum);
    int GetRangeMin() const { return m_rangeMin; }
    int GetRangeMax() const { return m_rangeMax; }
    void SetPageSize(int pageSize) { m_pageSize = pageSize; }
    int GetPageSize() const { return m_pageSize; }
    // The width of the knob picture; 0 without one.
    UINT KnobWidth() const;
    bool IsDragging() const { return m_dragging; }

    // Geometry in client coordinates. The track runs from half a knob in from the left
    // edge to half a knob in from the right; a control narrower than its knob has none.
    UINT TrackLength() const;
    // Where the knob's centre stands for a value: X(v). Values outside the range stand at
    // the nearest end, and every value of an empty range at the track's start.
    int KnobCentreX(int value) const;
    int KnobCentreY() const;
    // The value a pointer at x points to: P(x), not clamped into the range. The minimum
    // for an empty range or a track of length 0.
    int PositionAt(int x) const;
    // The knob's picture at the position, or a 20 x 20 square without one.
    QRect KnobBox() const;

    // Over the knob: inside its box on a fully opaque pixel of the knob picture (anywhere
    // in the box without one).
    bool HitTest(int x, int y) override;
    void DrawControl(CDC* dc, const CRect& rect) override;

    // A slider to screen readers: its position in its range, told as it moves; a screen
    // reader moves it as the user does (SetPos). Named by the skin or by its label.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Slider; }
    std::optional<AccessibleRange> AccessibleRangeValue() const override;
    bool SetAccessibleRangeValue(double value) override;

protected:
    bool TakesNearbyLabel() const override { return true; }
    // The ring runs around the channel where it is drawn.
    FocusOutline FocusOutlineShape() const override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* newCapture) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    bool OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    UINT OnGetDlgCode() override;
    void OnEnable(bool enable) override;

private:
    CRect Client() const;
    void DrawChannel(CDC* dc, const CRect& client);
    void DrawKnob(CDC* dc);
    // SetPos with position + step, without wrapping around at the ends of int.
    void StepBy(long long step);
    // The channel's edges: half a knob in from the client's.
    int ChannelLeft() const;
    int ChannelRight() const;

    int m_rangeMin = 0;
    int m_rangeMax = 100;
    int m_position = 50;
    int m_pageSize = 25;
    bool m_dragging = false;
    int m_dragOffset = 0;  // knob centre minus pointer x when the drag began
};
