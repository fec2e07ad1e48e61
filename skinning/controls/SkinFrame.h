// The skinned frame: a container with a picture of its own that holds further controls,
// placed in the frame's coordinates. It passes its controls' commands and the presses on
// its own surface on to its parent, so a dialog handles a frame's controls as its own and
// is still dragged by the frame's background. Frames do not nest.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "skinning/controls/SkinControlRecord.h"
#include "skinning/controls/SkinCtrlBase.h"

struct SkinFrameRecord : SkinControlRecord {
    UINT visible = 0;       // not 0: shown with its controls when created
    DrawnTexts drawnTexts;  // those of the picture
};

// Reads a frame element into the record: the frame it inherits from first
// (//frame[@name=...]), then its own id, accessible name, place, size, visible and tabstop
// flags and pictures. Every picture is the state-0 picture, the last one wins (with the
// texts it draws); a width or height still 0 when a picture is stored becomes that
// picture's.
void LoadFrameRecord(pugi::xml_node element, SkinFrameRecord& record);

class CSkinFrame : public CSkinCtrlBase {
public:
    CSkinFrame();
    // Destroys its controls, first to last, before itself.
    ~CSkinFrame() override;

    // Creates the frame an element describes, with its controls, as a child of `parent`;
    // hidden unless the element says `visible`. Null when its window cannot be made.
    static std::unique_ptr<CSkinFrame> CreateFromSkin(pugi::xml_node element, CWnd* parent);

    // Draws the state-0 picture unscaled; without one only the background shows.
    void DrawControl(CDC* dc, const CRect& rect) override;

    // The frame owns the controls created inside it.
    void AddControl(std::unique_ptr<CWnd> control);
    const std::vector<std::unique_ptr<CWnd>>& Controls() const { return m_controls; }

    // A group of controls to screen readers, named by the skin or by a static that names
    // it in labelfor; the texts its picture draws are its own static texts.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Grouping; }
    void SetDrawnTexts(DrawnTexts texts) { m_drawnTexts = std::move(texts); }
    DrawnTexts AccessibleDrawnTexts() const override { return m_drawnTexts; }

protected:
    // The pointer over a frame is not tracked.
    void OnMouseMove(UINT flags, CPoint point) override;
    // A press on the frame's own surface goes to the parent (which drags a dialog).
    void OnLButtonDown(UINT flags, CPoint point) override;
    // Commands from its controls go on to the parent unchanged.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<std::unique_ptr<CWnd>> m_controls;  // creation order
    DrawnTexts m_drawnTexts;
};

// Creates the controls of a frame element inside `frame`: those of the frames it inherits
// from first (the deepest first), then its own, in document order. Each frame of the chain
// is visited once; a frame element inside creates nothing, nor does any other element.
void CreateFrameChildren(pugi::xml_node element, CSkinFrame* frame);
