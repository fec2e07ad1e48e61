// The skinned edit field on a real X server: keys typed through the server insert what the
// keyboard layout gives them, with Shift, Caps Lock, AltGr, dead keys and other layouts.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/WinApp.h"
#include "skinning/controls/SkinEdit.h"
#include "support/SkinSnippet.h"
#include "support/WaitUntil.h"

namespace {

bool RunTool(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

// A top-level window with one field that has the keyboard focus.
class EditOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, "TestTop", "edit", WS_POPUP | WS_VISIBLE,
                                 CRect(100, 100, 400, 200), nullptr, 0));
        SkinSnippet skin(
            "<xml><edit><offsetx>10</offsetx><offsety>10</offsety><width>280</width>"
            "<height>30</height><font><name>Liberation Sans</name><size unit=\"pixels\">16"
            "</size></font></edit></xml>");
        edit = CSkinEdit::CreateFromSkin(skin.Element("edit"), &top);
        ASSERT_TRUE(edit);
        ASSERT_TRUE(WaitUntil([&] { return top.Widget()->windowHandle()->isExposed(); }));
        top.SetActiveWindow();
        ASSERT_TRUE(WaitUntil([&] { return CWnd::GetActiveWindow() == &top; }));
        edit->SetFocus();
    }
    void TearDown() override {
        CWnd::ClearFocus();
        RunTool("setxkbmap", {"us"});
    }

    // Types the keys (xdotool key names) with the layout, then answers the field's text.
    QString Typed(const QString& layout, const QStringList& keys) {
        edit->SetWindowText(QString());
        EXPECT_TRUE(RunTool("setxkbmap", {layout}));
        EXPECT_TRUE(RunTool("xdotool", QStringList{"key", "--delay", "30"} + keys));
        QTest::qWait(300);
        return edit->GetWindowText();
    }

    CWnd top;
    std::unique_ptr<CSkinEdit> edit;
};

TEST_F(EditOnScreen, InsertsWhatTheLayoutAndModifiersGive) {
    const struct {
        const char* what;
        const char* layout;
        QStringList keys;
        QString text;
    } cases[] = {
        {"letters", "us", {"h", "i"}, "hi"},
        {"Shift", "us", {"shift+h", "shift+1"}, "H!"},
        {"Caps Lock", "us", {"Caps_Lock", "h", "i", "Caps_Lock", "j"}, "HIj"},
        {"another layout", "de", {"shift+7", "odiaeresis"}, QString::fromUtf8("/\xC3\xB6")},
        {"AltGr", "de", {"ISO_Level3_Shift+q"}, "@"},
        {"a dead key", "de", {"dead_acute", "e"}, QString::fromUtf8("\xC3\xA9")},
        {"no control characters", "us", {"Tab", "Return", "F2", "ctrl+a", "a"}, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Typed(c.layout, c.keys), c.text);
    }
}

}  // namespace
