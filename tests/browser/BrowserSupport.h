// Helpers shared by the browser tests: the engine's start-up on the test machines, a
// folder of local pages, and a parent window that records the browser's notifications
// and answers before-navigate as told.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <vector>

#include "../controls/ControlsSupport.h"
#include "skinning/browser/SimpleBrowser.h"

// The engine's start-up on the test machines. Tests run as root there, where Chromium
// will not start its sandbox; the program itself never turns the sandbox off. Qt's
// offscreen platform has no OpenGL, so pages are drawn by the software renderer.
inline void PrepareWebEngineForTests() {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
        qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

// A temporary folder of HTML pages opened through file:// addresses.
class PageFolder {
public:
    // Writes the page and answers its address.
    QString Add(const QString& name, const QString& html) {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(html.toUtf8());
        return Url(name);
    }
    QString Url(const QString& name) const {
        return QUrl::fromLocalFile(m_dir.filePath(name)).toString();
    }

private:
    QTemporaryDir m_dir;
};

// One notification as the parent saw it, copied out of the record.
struct SeenNotification {
    WPARAM wParam;
    HWND from;
    std::uintptr_t id;
    UINT code;
    QString url;
    QString frame;
    bool hasPostData;
    DWORD postDataSize;
    QString headers;
    std::int32_t progress;
    std::int32_t progressMax;
    QString text;
};

// A top-level window that records the notifications it gets, then calls `then` with
// each. Its reply to before-navigate comes from `answer` (0 when unset).
class NotifyRecorder : public ParentWnd {
public:
    std::vector<SeenNotification> seen;
    std::function<LRESULT(const QString& url)> answer;
    std::function<void(const SeenNotification&)> then;

    std::vector<SeenNotification> WithCode(UINT code) const {
        std::vector<SeenNotification> found;
        for (const auto& n : seen)
            if (n.code == code) found.push_back(n);
        return found;
    }
    bool Has(UINT code, const QString& url) const {
        for (const auto& n : seen)
            if (n.code == code && n.url == url) return true;
        return false;
    }
    bool HasTitle(const QString& title) const {
        for (const auto& n : seen)
            if (n.code == SBN_TITLECHANGE && n.text == title) return true;
        return false;
    }
    // Waits until the page has told its title.
    bool WaitForTitle(const QString& title, int timeoutMs = 15000) {
        return WaitUntil([&] { return HasTitle(title); }, timeoutMs);
    }

protected:
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* record = reinterpret_cast<const NMSIMPLEBROWSER*>(lParam);
        seen.push_back({wParam, record->hdr.hwndFrom, record->hdr.idFrom, record->hdr.code,
                        record->url, record->frame, record->postData != nullptr,
                        record->postDataSize, record->headers, record->progress,
                        record->progressMax, record->text});
        if (record->hdr.code == SBN_BEFORENAVIGATE2 && answer) *result = answer(record->url);
        if (then) then(seen.back());
        return true;
    }
};
