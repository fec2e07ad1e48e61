// The web engine module: loaded when the first browser is made, and a browser without it
// stays empty while the window build goes on.
#include <gtest/gtest.h>

#include "BrowserSupport.h"
#include "skinning/browser/BrowserModule.h"
#include "skinning/controls/SkinControlFactory.h"
#include "support/ProcessMaps.h"

namespace {

// The engine start-up settings are applied once per suite, before any browser exists. Each test
// gets a fresh 200 x 200 parent that records notifications.
class ModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PrepareWebEngineForTests(); }
    void SetUp() override { ASSERT_TRUE(parent.Create(CRect(0, 0, 200, 200))); }
    void TearDown() override {
        // Clears the module path override so that a test pointing at a missing or broken module
        // does not affect the tests after it.
        SetBrowserModuleFileForTest(QString());
        parent.DestroyWindow();
    }

    ControlSandbox sandbox;
    NotifyRecorder parent;
};

// Making the first browser must bring the web engine library into the process, as the process's
// map of loaded libraries shows. A non-null page view shows the page was created.
TEST_F(ModuleTest, TheFirstBrowserLoadsTheEngine) {
    SkinSnippet skin("<xml><browser><width>50</width><height>50</height></browser></xml>");
    auto browser = CSimpleBrowser::CreateFromSkin(skin.Element("browser"), &parent);
    EXPECT_NE(browser->PageView(), nullptr);
    EXPECT_TRUE(ProcessMapsLibrary(kWebEngineLibrary));
}

TEST_F(ModuleTest, WithoutTheModuleTheBrowserIsEmptyAndTheBuildGoesOn) {
    // Two bad modules are tried: a path that does not exist and a file that holds text rather than
    // a library.
    QTemporaryDir dir;
    const QString notAModule = dir.filePath("libfitscout-browser.so");
    QFile file(notAModule);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();
    sandbox.AddPicture("up.png", Solid(10, 10, 0xFF0000FFu));

    for (const QString& module : {dir.filePath("missing.so"), notAModule}) {
        SetBrowserModuleFileForTest(module);
        SkinSnippet skin(
            "<xml><browser><width>50</width><height>50</height><url>about:blank</url></browser>"
            "<button><texture state=\"up\"><file><filename>up.png</filename></file></texture>"
            "</button></xml>");
        // Made through the factory, as the window build makes it. The object still exists, but it
        // has no window and no page.
        std::unique_ptr<CWnd> browser = CreateSkinControl(skin.Element("browser"), &parent);
        auto* made = dynamic_cast<CSimpleBrowser*>(browser.get());
        ASSERT_NE(made, nullptr) << module.toStdString();
        EXPECT_EQ(made->GetSafeHwnd(), nullptr);
        EXPECT_EQ(made->PageView(), nullptr);
        // Without a page, Navigate does nothing and no child window appears.
        made->Navigate(QStringLiteral("about:blank"));
        EXPECT_TRUE(parent.GetChildren().empty());
        // A later Create also fails instead of making a window.
        EXPECT_FALSE(made->Create(CRect(0, 0, 10, 10), &parent, 1));
        // The controls after it are made as usual.
        EXPECT_NE(CreateSkinControl(skin.Element("button"), &parent), nullptr);
        // The failure is not reported through the sandbox's recorded messages.
        EXPECT_TRUE(sandbox.Messages().isEmpty());
    }
}

}  // namespace
