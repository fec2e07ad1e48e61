// Helpers shared by the imaging tests: skin snippets, pixel probes and sandboxes for the
// profile, the message box and the current directory.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/WinApp.h"
#include "skinning/resources/SkinDocument.h"
#include "support/SkinSnippet.h"

inline QString FixturePath(const QString& name) {
    return QStringLiteral(FITSCOUT_FIXTURES "/imaging/") + name;
}

// The smallest rectangle holding every pixel whose alpha exceeds `minAlpha`.
inline QRect InkBounds(const QImage& picture, int minAlpha = 0) {
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > minAlpha) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

inline int CountInk(const QImage& picture, int minAlpha = 0) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) count += qAlpha(picture.pixel(x, y)) > minAlpha;
    return count;
}

inline QImage Filled(int width, int height, QRgb pixel) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(pixel);
    return picture;
}

// An application object whose profile lives in a temporary folder.
class ProfileSandbox {
public:
    ProfileSandbox() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        m_app = std::make_unique<CWinApp>(QStringLiteral("imaging-test"));
        m_app->SetRegistryKey(QStringLiteral("Norvale"));
    }
    CWinApp* App() const { return m_app.get(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CWinApp> m_app;
};

// Records the message boxes shown while it lives.
class MessageRecorder {
public:
    MessageRecorder() {
        m_previous = SetMessageSink([this](const QString& text, UINT) {
            m_texts.append(text);
            return 1;
        });
    }
    ~MessageRecorder() { SetMessageSink(m_previous); }
    const QStringList& Texts() const { return m_texts; }

private:
    MessageSink m_previous;
    QStringList m_texts;
};

// Makes a fresh temporary folder the current directory while it lives.
class CurrentDirSandbox {
public:
    CurrentDirSandbox() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~CurrentDirSandbox() { QDir::setCurrent(m_previous); }
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
