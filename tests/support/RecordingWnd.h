// A window for framework tests that records the messages it gets.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/Wnd.h"

// A window that records every message it gets and what passes its pre-translation, and
// can react to one message by doing something else (to see what happens while that
// message is handled). What it takes in pre-translation, answers to WM_GETDLGCODE and
// does with the wheel are settable.
class RecordingWnd : public CWnd {
public:
    struct Seen {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Seen> seen;
    std::vector<MSG> pretranslated;
    std::function<void(UINT, WPARAM)> onMessage;
    std::function<bool(const MSG&)> takes;  // pre-translation: true takes the message
    UINT dlgCode = 0;
    bool handlesWheel = false;

    bool Make(CWnd* parent, DWORD style, UINT id, const CRect& rect = CRect(0, 0, 20, 20)) {
        return CreateEx(0, "TestChild", "", WS_CHILD | style, rect, parent, id);
    }

    bool PreTranslateMessage(MSG* msg) override {
        pretranslated.push_back(*msg);
        return takes && takes(*msg);
    }

    std::vector<UINT> Ids(std::initializer_list<UINT> only) const {
        std::vector<UINT> ids;
        for (const Seen& s : seen)
            if (std::find(only.begin(), only.end(), s.msg) != only.end()) ids.push_back(s.msg);
        return ids;
    }
    int Count(UINT msg) const {
        return static_cast<int>(
            std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.msg == msg; }));
    }
    const Seen* Last(UINT msg) const {
        const auto it =
            std::find_if(seen.rbegin(), seen.rend(), [&](const Seen& s) { return s.msg == msg; });
        return it == seen.rend() ? nullptr : &*it;
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        seen.push_back({msg, wParam, lParam});
        if (onMessage) onMessage(msg, wParam);
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    UINT OnGetDlgCode() override { return dlgCode; }
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override {
        return handlesWheel || CWnd::OnMouseWheel(flags, delta, point);
    }
};
