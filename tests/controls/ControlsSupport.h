// Helpers shared by the control tests: a sandbox with its own profile, message recorder
// and loose skin folder; skin snippets; pictures; a parent window that prints a picture
// and records the commands its controls send; rendering and waiting.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Dc.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinDocument.h"
#include "support/SkinSnippet.h"
#include "support/WaitUntil.h"

// Everything a control build touches outside the process, redirected into one temporary
// folder for the life of the sandbox: the profile (region cache), the current directory
// with its loose "skin" folder, and the message box.
class ControlSandbox {
public:
    ControlSandbox() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + "/config");
        m_app = std::make_unique<CWinApp>(QStringLiteral("fitscout-controls-test"));
        m_app->SetRegistryKey(QStringLiteral("Norvale"));
        m_previousSink = SetMessageSink([this](const QString& text, UINT, const QString& detail) {
            m_messages << text;
            m_details << detail;
            return static_cast<int>(IDOK);
        });
        QDir(m_dir.path()).mkpath(QStringLiteral("skin"));
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        CloseSkinArchive();
    }
    ~ControlSandbox() {
        QDir::setCurrent(m_previousDir);
        SetMessageSink(std::move(m_previousSink));
    }
    ControlSandbox(const ControlSandbox&) = delete;
    ControlSandbox& operator=(const ControlSandbox&) = delete;

    // Saves the picture as the loose skin file skin/<name>.
    void AddPicture(const QString& name, const QImage& picture) {
        EXPECT_TRUE(picture.save(m_dir.path() + "/skin/" + name, "PNG")) << name.toStdString();
    }
    // Writes a file at `path`, relative to the sandbox folder (the current directory).
    void AddFile(const QString& path, const QByteArray& bytes) {
        const QString full = m_dir.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            << path.toStdString();
    }
    const QStringList& Messages() const { return m_messages; }
    // The detail of each message, in the same order (empty where it has none).
    const QStringList& Details() const { return m_details; }
    void ClearMessages() {
        m_messages.clear();
        m_details.clear();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CWinApp> m_app;
    QStringList m_details;
    MessageSink m_previousSink;
    QString m_previousDir;
    QStringList m_messages;
};

// The bytes of a test fixture file (path below tests/fixtures).
inline QByteArray FixtureBytes(const QString& path) {
    QFile file(QStringLiteral(FITSCOUT_FIXTURES "/") + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A texture element for the state that reads the loose file.
inline QString TextureXml(const QString& state, const QString& file) {
    return QStringLiteral("<texture state=\"%1\"><file><filename>%2</filename></file></texture>")
        .arg(state, file);
}

// A texture element without a state attribute.
inline QString StatelessTextureXml(const QString& file) {
    return QStringLiteral("<texture><file><filename>%1</filename></file></texture>").arg(file);
}

inline QImage Solid(int width, int height, QRgb pixel) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(pixel);
    return picture;
}

// A size x size picture: an opaque disc of the colour, fully transparent corners.
inline QImage Disc(int size, QRgb pixel) {
    QImage picture(size, size, QImage::Format_ARGB32);
    const double centre = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            picture.setPixel(x, y, dx * dx + dy * dy <= centre * centre ? pixel : 0u);
        }
    return picture;
}

// Every pixel a colour of its own (x, y), none pure red, green or blue.
inline QImage CoordinatePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x, y, 0x33));
    return picture;
}

// A top-level window that prints and paints its picture (none: nothing) and records the
// WM_COMMAND messages it gets.
class ParentWnd : public CWnd {
public:
    struct Command {
        WPARAM wParam;
        LPARAM lParam;
    };
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    QImage picture;
    std::vector<Command> commands;
    std::vector<Message> received;  // every message
    // Called for every message once it is recorded, before it is handled.
    std::function<void(UINT msg)> onMessage;

    bool Create(const CRect& screenRect) {
        return CreateEx(0, QStringLiteral("ControlsTestParent"), QString(), WS_POPUP, screenRect,
                        nullptr, 0);
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        received.push_back({msg, wParam, lParam});
        if (msg == WM_COMMAND) commands.push_back({wParam, lParam});
        if (onMessage) onMessage(msg);
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    LRESULT OnPrint(CDC* dc, UINT) override {
        if (!picture.isNull() && dc && dc->Painter()) dc->Painter()->drawImage(0, 0, picture);
        return 0;
    }
    void OnPaint() override {
        CPaintDC dc(this);
        if (!picture.isNull()) dc.Painter()->drawImage(0, 0, picture);
    }
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override {
        if (m_widget) m_widget->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

// What the window draws when asked to print its client area, on a transparent picture.
inline QImage PrintWindow(CWnd* wnd) {
    CRect client;
    wnd->GetClientRect(&client);
    QImage image(client.Width(), client.Height(), QImage::Format_ARGB32);
    image.fill(0u);
    {
        CImageDC dc(&image);
        wnd->SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(static_cast<CDC*>(&dc)), PRF_CLIENT);
    }
    return image;
}

// What the window's widget shows when painted for real (paint event, double buffer).
inline QImage Grab(CWnd* wnd) {
    return wnd->Widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// What the screen shows of the window now: its part of what its top-level window last
// painted. Nothing is painted for this, so a window that asked for no repaint shows what it
// showed before.
inline QImage Screen(CWnd* wnd) {
    QWidget* widget = wnd->Widget();
    QWidget* top = widget->window();
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
    return shown.copy(QRect(widget->mapTo(top, QPoint()), widget->size()))
        .convertToFormat(QImage::Format_ARGB32);
}

// Waits until the screen shows `pixel` at `at` of the window: the paint it asked for has
// happened. False when it never does.
inline bool ScreenShows(CWnd* wnd, QPoint at, QRgb pixel) {
    return WaitUntil([&] { return Screen(wnd).pixel(at) == pixel; });
}

// The window's rectangle in its parent's client coordinates.
inline CRect RectInParent(CWnd* wnd) {
    CRect rect;
    wnd->GetWindowRect(&rect);
    wnd->GetParent()->ScreenToClient(&rect);
    return rect;
}

// The first control of that class among those a skinned dialog made, or null.
template <class Control, class Dialog>
Control* FindKind(const Dialog& dialog) {
    for (const auto& control : dialog.Controls())
        if (auto* found = dynamic_cast<Control*>(control.get())) return found;
    return nullptr;
}

// Same size and the same pixels, whatever the two formats.
inline bool SameImage(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

inline std::string Hex(QRgb pixel) {
    return QString::number(pixel, 16).rightJustified(8, '0').toStdString();
}

// A font element for the block font of the fixtures (saved as the skin file block.ttf) at
// 20 pixels, white: every character is a 12-pixel advance with a solid box of ink from
// x + 1 to x + 11 and from the line top + 2 to the line top + 16.
inline QString BlockFontXml() {
    return QStringLiteral(
        "<font><file>block.ttf</file><name>Fitscout Block</name>"
        "<size unit=\"pixels\">20</size><color>FFFFFF</color></font>");
}

// An items element of list controls: "A", "AA", "AAA", ... (as many letters as the row
// number plus one), the one at `selected` marked selected.
inline QString ItemsXml(int count, int selected = -1) {
    QString items;
    for (int i = 0; i < count; ++i)
        items += QStringLiteral("<item%1>%2</item>")
                     .arg(i == selected ? QStringLiteral(" selected=\"1\"") : QString(),
                          QString(i + 1, QLatin1Char('A')));
    return "<items>" + items + "</items>";
}
