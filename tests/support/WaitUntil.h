// Lets the event loop run while a test waits for the window system.
#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <functional>

// Runs the event loop until the condition holds or the time is up; answers whether it held.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(5);
    }
    return true;
}
