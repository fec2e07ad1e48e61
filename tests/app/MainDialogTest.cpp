// The main dialog as a user meets it: built from the skin, tiles in place, clicks open
// pages and are remembered, the language choice, and the report when the window goes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "app/FitscoutDlg.h"
#include "app/ProductConfig.h"
#include "platform/Process.h"
#include "platform/WinApp.h"
#include "support/ProcessMaps.h"

namespace {

// Runs the test in an empty folder with its own profile, recording message boxes and the
// programs the dialog starts.
class MainDialog : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QTemporaryDir config;
    QString previousFolder = QDir::currentPath();
    CWinApp app{QStringLiteral("fitscout-app-test")};
    QStringList messages;
    QStringList opened;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QDir::setCurrent(folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        app.SetRegistryKey(QStringLiteral("Norvale"));
        SetMessageSink([this](const QString& text, UINT) {
            messages << text;
            return 1;
        });
        SetProcessStarter([this](const QString&, const QString& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override {
        SetMessageSink({});
        SetProcessStarter({});
        QDir::setCurrent(previousFolder);
    }

    // Runs the dialog; `whileOpen` runs once it is up, then the close button's command ends it.
    void Run(CFitscoutDlg& dialog, std::function<void()> whileOpen) {
        app.m_pMainWnd = &dialog;
        QTimer::singleShot(0, [&, whileOpen] {
            whileOpen();
            dialog.PostMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, BN_CLICKED), 0);
        });
        dialog.DoModal();
        app.m_pMainWnd = nullptr;
    }
};

void Click(CWnd* wnd, int x, int y) {
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

const QString kReportStart = QStringLiteral("https://www.norvale.example/acc?cpu=");

TEST_F(MainDialog, BuiltInSkinGivesTheTilesInTheirSlotsAndClicksOpenPagesThenTheReport) {
    CFitscoutDlg dialog;
    Run(dialog, [&] {
        for (const auto& tile : ProductConfig::kTiles) {
            CWnd* button = dialog.GetDlgItem(static_cast<UINT>(tile.id));
            ASSERT_NE(button, nullptr) << tile.controlName;
            CRect r;
            button->GetClientRect(&r);
            EXPECT_EQ(r, CRect(0, 0, 262, 105)) << tile.controlName;
        }
        CWnd* playNook = dialog.GetDlgItem(101);
        CRect r;
        playNook->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        EXPECT_EQ(r.TopLeft(), CPoint(22, 118)) << "PlayNook is always available, so always first";
        Click(playNook, 131, 52);
        Click(playNook, 131, 52);
        QCoreApplication::sendPostedEvents();
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], "https://www.norvale.example/playnook");
    EXPECT_EQ(opened[1], "https://www.norvale.example/playnook");
    EXPECT_TRUE(opened[2].startsWith(kReportStart)) << opened[2].toStdString();
    EXPECT_TRUE(opened[2].endsWith("&PlayNook=1&PlayNook=1")) << opened[2].toStdString();
    EXPECT_EQ(dialog.ClickedApps(), (QStringList{"PlayNook", "PlayNook"}));
}

// The web engine is a module of its own that only a browser element loads.
TEST_F(MainDialog, BuiltInSkinNeverLoadsTheWebEngine) {
    CFitscoutDlg dialog;
    bool mapped = true;
    Run(dialog, [&] { mapped = ProcessMapsLibrary(kWebEngineLibrary); });
    EXPECT_FALSE(mapped);
    EXPECT_FALSE(ProcessMapsLibrary("libfitscout-browser"));
}

TEST_F(MainDialog, DisabledTilesOpenNothing) {
    CFitscoutDlg dialog;
    Run(dialog, [&] {
        for (const auto& tile : ProductConfig::kTiles) {
            CWnd* button = dialog.GetDlgItem(static_cast<UINT>(tile.id));
            ASSERT_NE(button, nullptr);
            if (button->IsWindowEnabled()) continue;
            // A disabled window gets no mouse input from the window system.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(131, 52), QPointF(131, 52),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button->Widget(), &press);
        }
        QCoreApplication::sendPostedEvents();
    });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(kReportStart));
}

TEST_F(MainDialog, MissingSkinShowsTheMessageAndStillReportsOnClose) {
    // An archive that opens but holds no skin.xml, and no loose skin.
    QFile readme(folder.filePath("readme.txt"));
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.write("not a skin");
    readme.close();
    ASSERT_EQ(QProcess::execute("zip", {"-q", folder.filePath("skin.zip"), "readme.txt"}), 0);

    CFitscoutDlg dialog;
    Run(dialog, [&] { EXPECT_EQ(dialog.GetDlgItem(101), nullptr); });
    EXPECT_EQ(messages, QStringList{"Could not load skin xml."});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(kReportStart)) << opened[0].toStdString();
    EXPECT_FALSE(opened[0].contains('&'));
}

TEST_F(MainDialog, SavedLanguageSelectsByPrefixAndANewChoiceIsSaved) {
    app.WriteProfileString({}, "Language", "gER");
    CFitscoutDlg dialog;
    Run(dialog, [&] {
        CComboBox* combo = dialog.LanguageCombo();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetLBText(combo->GetCurSel()), "German");
        EXPECT_FALSE(combo->IsWindowVisible());
        combo->SelectByUser(combo->FindString(-1, "French"));
    });
    EXPECT_EQ(app.GetProfileString({}, "Language"), "French");
    EXPECT_EQ(messages, QStringList{"Restart the application for the changes to take effect."});
}

}  // namespace
