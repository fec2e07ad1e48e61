// What the user and the program have made of a window's controls: where they stand,
// whether they are shown and enabled, their texts, values, items and selections, and
// which one holds the keyboard focus. Taken before a window is built again from the same
// skin (for a screen of another density, say) and given back to the controls of the new
// build, each matched to the old one by its control id and its place among the siblings
// of that id, level by level.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"

class CWnd;

class CControlStates {
public:
    // The states of every control below `window`.
    static CControlStates Take(const CWnd& window);
    // Gives each control below `window` that has a match its old state; the focus goes
    // back to the match of the control that held it.
    void Restore(CWnd& window) const;

    // Which control of a tree: (control id, how many siblings of that id come before it),
    // from the top level down.
    using Path = std::vector<std::pair<UINT, int>>;

private:
    struct State {
        CRect rect;  // in the parent's client coordinates
        bool visible = true;
        bool enabled = true;
        QString text;
        std::optional<std::pair<int, int>> range;
        std::optional<int> position;  // a slider's or a progress bar's; an edit's caret
        std::optional<QStringList> items;
        std::optional<int> selection;
    };

    static State TakeOne(CWnd& control);
    static void RestoreOne(CWnd& control, const State& state);

    std::map<Path, State> m_states;
    std::optional<Path> m_focus;
};
