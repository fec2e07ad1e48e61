// How screen readers see windows: every window's widget is described through Qt's
// accessibility interfaces by what the window tells in its Accessible... handlers.
#pragma once

#include <QAccessible>
#include <QPoint>
#include <QRect>
#include <QString>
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

// A rectangle in the logical pixels Qt places windows in, in the screen's device pixels:
// scaled by `factor` from the top-left corner of its screen, where both agree.
QRect ToDevicePixels(const QRect& logical, const QPoint& screenOrigin, qreal factor);

// What an edit changed in a text: at `position`, the characters `removed` gave way to
// `inserted`.
struct AccessibleTextChange {
    int position = 0;
    QString removed;
    QString inserted;
    friend bool operator==(const AccessibleTextChange&, const AccessibleTextChange&) = default;
};
// The smallest change that turns `before` into `after`, never splitting a surrogate pair.
// Where the texts alone leave the place open (a letter typed next to the same letter),
// the change is placed at `changeAt` when it is given (not negative).
AccessibleTextChange DiffAccessibleText(const QString& before, const QString& after,
                                        int changeAt = -1);
