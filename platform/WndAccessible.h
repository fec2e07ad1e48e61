// How screen readers see windows: every window's widget is described through Qt's
// accessibility interfaces by what the window tells in its Accessible... handlers.
#pragma once

#include <QAccessible>
#include <functional>

// Makes Qt describe every window's widget by its window. Called once the first window is
// made; later calls do nothing.
void InstallWndAccessibleFactory();

// What windows tell screen readers (a name, value, text, caret or state that changed) goes
// through the accessibility sink, which tests replace with a recorder; by default Qt hands
// it on to the desktop's screen readers while one listens. Installs a sink and gives the
// one it replaces; an empty sink restores Qt's.
using AccessibleEventSink = std::function<void(QAccessibleEvent* event)>;
AccessibleEventSink SetAccessibleEventSink(AccessibleEventSink sink);
