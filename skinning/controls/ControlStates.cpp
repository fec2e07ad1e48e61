/*
 * Saves the state of every control under a window and applies it to a fresh build of that window.
 * Take walks the controls in creation order and gives each one a path: one (id, index among
 * siblings of that id) pair per level. It stores one State per path and records the path of the
 * focused control. Restore walks the new tree the same way and applies each state whose path
 * matches. It then sets the focus, and places edit carets in a second pass because taking the
 * focus moves the caret.
 */
#include "skinning/controls/ControlStates.h"

#include <functional>

#include "platform/Wnd.h"
#include "skinning/controls/SkinCombo.h"
#include "skinning/controls/SkinEdit.h"
#include "skinning/controls/SkinListBox.h"
#include "skinning/controls/SkinProgressbar.h"
#include "skinning/controls/SkinSliderCtrl.h"

namespace {

// Calls `visit` for every control below `parent`, parents before their children, with its
// path. A layer drawn over its owner is part of the owner's look, not a control.
void ForEachControl(const CWnd& parent, const CControlStates::Path& parentPath,
                    const std::function<void(CWnd&, const CControlStates::Path&)>& visit) {
    // Example: children with ids 1000, 2000, 1000 get the pairs (1000,0), (2000,0) and (1000,1).
    std::map<UINT, int> seen;  // siblings so far, by control id
    for (CWnd* child : parent.GetChildrenInCreationOrder()) {
        // A layered child is skipped before it is counted, so its whole subtree is left out and
        // sibling indexes are the same with or without such layers.
        if (child->GetExStyle() & WS_EX_LAYERED) continue;
        CControlStates::Path path = parentPath;
        path.emplace_back(child->GetDlgCtrlID(), seen[child->GetDlgCtrlID()]++);
        visit(*child, path);
        // Recursing after the visit puts each parent before its children.
        ForEachControl(*child, path, visit);
    }
}

// Works for any control with GetRangeMin and GetRangeMax: here sliders and progress bars.
template <class Control>
std::pair<int, int> RangeOf(const Control& control) {
    return {control.GetRangeMin(), control.GetRangeMax()};
}

}  // namespace

CControlStates CControlStates::Take(const CWnd& window) {
    CControlStates states;
    // If the focus is outside this window, no path matches it and m_focus stays empty.
    const CWnd* focus = CWnd::GetFocus();
    ForEachControl(window, {}, [&](CWnd& control, const Path& path) {
        states.m_states.emplace(path, TakeOne(control));
        if (&control == focus) states.m_focus = path;
    });
    return states;
}

// The rect is stored in parent client coordinates, so it can be compared with the new control's
// rect whatever the new window's screen position. Only the first matching type in the cast chain
// adds its fields; any other control keeps just the common ones.
CControlStates::State CControlStates::TakeOne(CWnd& control) {
    State state;
    control.GetWindowRect(&state.rect);
    if (CWnd* parent = control.GetParent()) parent->ScreenToClient(&state.rect);
    state.visible = (control.GetStyle() & WS_VISIBLE) != 0;
    state.enabled = (control.GetStyle() & WS_DISABLED) == 0;
    state.text = control.GetWindowText();
    if (auto* slider = dynamic_cast<CSkinSliderCtrl*>(&control)) {
        state.range = RangeOf(*slider);
        state.position = slider->GetPos();
    } else if (auto* progress = dynamic_cast<CSkinProgressbar*>(&control)) {
        state.range = RangeOf(*progress);
        state.position = progress->GetPos();
    } else if (auto* edit = dynamic_cast<CSkinEdit*>(&control)) {
        state.position = edit->CaretIndex();
    } else if (auto* list = dynamic_cast<CSkinListBox*>(&control)) {
        state.items = list->Items();
        state.selection = list->GetCurSel();
    } else if (auto* combo = dynamic_cast<CSkinCombo*>(&control)) {
        state.items = combo->Items();
        state.selection = combo->GetCurSel();
    }
    return state;
}

void CControlStates::Restore(CWnd& window) const {
    CWnd* focus = nullptr;
    ForEachControl(window, {}, [&](CWnd& control, const Path& path) {
        const auto found = m_states.find(path);
        // A new control with no old state stays as it was built.
        if (found == m_states.end()) return;
        RestoreOne(control, found->second);
        if (path == m_focus) focus = &control;
    });
    // The focus is set once, after every control is restored, so a control that restoring just
    // enabled or showed can take it.
    if (focus) focus->SetFocus();
    // Last, as taking the focus places an edit field's caret.
    ForEachControl(window, {}, [&](CWnd& control, const Path& path) {
        const auto found = m_states.find(path);
        auto* edit = dynamic_cast<CSkinEdit*>(&control);
        // Only edits that had a stored caret get one.
        if (edit && found != m_states.end() && found->second.position)
            edit->SetAccessibleCaret(*found->second.position);
    });
}

// Each property is written only when it differs, so an unchanged control gets no move, text or
// show call. Edits have no branch here; Restore places their caret.
void CControlStates::RestoreOne(CWnd& control, const State& state) {
    CRect rect;
    control.GetWindowRect(&rect);
    if (CWnd* parent = control.GetParent()) parent->ScreenToClient(&rect);
    if (rect != state.rect) control.MoveWindow(state.rect, true);
    if (control.GetWindowText() != state.text) control.SetWindowText(state.text);
    // The range is set before the position and the items before the selection, so each value
    // applies to the restored range or list.
    if (auto* slider = dynamic_cast<CSkinSliderCtrl*>(&control)) {
        if (state.range) slider->SetRange(state.range->first, state.range->second);
        if (state.position) slider->SetPos(*state.position);
    } else if (auto* progress = dynamic_cast<CSkinProgressbar*>(&control)) {
        if (state.range) progress->SetRange(state.range->first, state.range->second);
        if (state.position) progress->SetPos(*state.position);
    } else if (auto* list = dynamic_cast<CSkinListBox*>(&control)) {
        if (state.items) list->SetItems(*state.items);
        if (state.selection) list->SetCurSel(*state.selection);
    } else if (auto* combo = dynamic_cast<CSkinCombo*>(&control)) {
        if (state.items) combo->SetItems(*state.items);
        if (state.selection) combo->SetCurSel(*state.selection);
    }
    // Enabled and visible state come last, after the contents are in place.
    if (control.IsWindowEnabled() != state.enabled) control.EnableWindow(state.enabled);
    if (((control.GetStyle() & WS_VISIBLE) != 0) != state.visible)
        control.ShowWindow(state.visible ? SW_SHOW : SW_HIDE);
}
