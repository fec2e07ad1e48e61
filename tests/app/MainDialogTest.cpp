// The main dialog as a user meets it: built from the skin, tiles in place, clicks open
// pages and are remembered, the language choice, and the report when the window goes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <map>
#include <string>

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
    // Made current in SetUp. The failure cases write skin/ and skin.zip into it.
    QTemporaryDir folder;
    // QSettings::setPath sends profile values such as Language into this temporary folder for the
    // test's run.
    QTemporaryDir config;
    // Captured when the fixture is built, before SetUp changes the current folder, and restored in
    // TearDown.
    QString previousFolder = QDir::currentPath();
    CWinApp app{QStringLiteral("fitscout-app-test")};
    // The text of every message box, in order. The sink answers 1 to each one.
    QStringList messages;
    // The address passed to each program start, in order. The starter reports success without
    // starting anything.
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
        // Both sinks capture this fixture, so they are cleared before the fixture is destroyed.
        SetMessageSink({});
        SetProcessStarter({});
        QDir::setCurrent(previousFolder);
    }

    // Runs the dialog; `whileOpen` runs once it is up, then the close button's command ends it.
    void Run(CFitscoutDlg& dialog, std::function<void()> whileOpen) {
        app.m_pMainWnd = &dialog;
        // The timer fires only once DoModal's loop runs, so whileOpen sees the built dialog. The
        // exit command is posted, not sent, so the loop handles it after whileOpen returns.
        QTimer::singleShot(0, [&, whileOpen] {
            whileOpen();
            dialog.PostMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, BN_CLICKED), 0);
        });
        dialog.DoModal();
        // The app must not keep pointing at a dialog that dies at the end of the caller's scope.
        app.m_pMainWnd = nullptr;
    }
};

// Press and release go straight to the window as messages. The disabled-tile test uses QTest
// clicks instead, which pass through the window system.
void Click(CWnd* wnd, int x, int y) {
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Every report address starts with this. Tests compare only this start and the "&name=1" entries
// at the end, one entry per click.
const QString kReportStart = QStringLiteral("https://www.norvale.example/acc?cpu=");

// Two clicks on tile 101 give two page opens. Closing then sends the report, whose end lists that
// tile once per click.
TEST_F(MainDialog, BuiltInSkinGivesTheTilesInTheirSlotsAndClicksOpenPagesThenTheReport) {
    CFitscoutDlg dialog;
    Run(dialog, [&] {
        for (const auto& tile : ProductConfig::kTiles) {
            CWnd* button = dialog.GetDlgItem(static_cast<UINT>(tile.id));
            ASSERT_NE(button, nullptr) << tile.controlName;
            CRect r;
            button->GetClientRect(&r);
            // Every tile's client area is 262 by 105, so (131, 52) below is its middle: 262/2 =
            // 131, and 105/2 rounded down is 52.
            EXPECT_EQ(r, CRect(0, 0, 262, 105)) << tile.controlName;
        }
        CWnd* playNook = dialog.GetDlgItem(101);
        CRect r;
        playNook->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        EXPECT_EQ(r.TopLeft(), CPoint(22, 118)) << "PlayNook is always available, so always first";
        Click(playNook, 131, 52);
        Click(playNook, 131, 52);
        // Handles posted events now, so whatever the clicks posted is done before the exit command
        // is handled.
        QCoreApplication::sendPostedEvents();
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // Three starts: one page for each click, then the report at close.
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
    // Checked while the dialog is up, when the skin has been read and its elements built.
    Run(dialog, [&] { mapped = ProcessMapsLibrary(kWebEngineLibrary); });
    EXPECT_FALSE(mapped);
    EXPECT_FALSE(ProcessMapsLibrary("libfitscout-browser"));
}

// The corner of a tile in the dialog's client area.
CPoint TileCorner(CFitscoutDlg& dialog, int id) {
    CWnd* tile = dialog.GetDlgItem(static_cast<UINT>(id));
    // (-1, -1) for a missing tile matches no slot, so the comparison fails instead of
    // dereferencing null.
    if (!tile) return {-1, -1};
    CRect r;
    tile->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r.TopLeft();
}

TEST_F(MainDialog, TilesAreLaidOutAvailableFirstForThePcsAdapters) {
    using ProductConfig::kTileSlots;
    const struct {
        const char* pc;
        AdapterIdList adapters;
        // The sign marks whether the tile is enabled, and std::abs gives the control id. For
        // example, -103 means tile 103 sits in that slot, disabled.
        std::array<int, 4> plan;  // the tile in each slot, minus when it is disabled
    } cases[] = {
        {"no qualifying part", {}, {101, -102, -103, -104}},
        {"a part of the second list only", {0x1234, 0x3E92}, {101, 104, -102, -103}},
        {"a part of both lists", {0x9A49}, {101, 102, 103, 104}},
    };
    for (const auto& c : cases) {
        // The adapter list is passed in, so the layout follows the case and not the graphics
        // hardware of the test machine.
        CFitscoutDlg dialog(c.adapters);
        Run(dialog, [&] {
            for (size_t slot = 0; slot < c.plan.size(); ++slot) {
                const int id = std::abs(c.plan[slot]);
                EXPECT_EQ(TileCorner(dialog, id), CPoint(kTileSlots[slot].x, kTileSlots[slot].y))
                    << c.pc << ": tile " << id;
                CWnd* tile = dialog.GetDlgItem(static_cast<UINT>(id));
                ASSERT_NE(tile, nullptr);
                EXPECT_EQ(tile->IsWindowEnabled(), c.plan[slot] > 0) << c.pc << ": tile " << id;
            }
        });
    }
}

TEST_F(MainDialog, ClicksOnDisabledTilesOpenNothing) {
    // No qualifying part: only PlayNook is available. Each tile is clicked in its middle as
    // the window system delivers clicks, which a disabled window does not get.
    CFitscoutDlg dialog(AdapterIdList{});
    Run(dialog, [&] {
        for (const auto& tile : ProductConfig::kTiles) {
            CWnd* button = dialog.GetDlgItem(static_cast<UINT>(tile.id));
            ASSERT_NE(button, nullptr);
            // (131, 52) is the middle of a 262 by 105 tile.
            QTest::mouseClick(button->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(131, 52));
        }
        QCoreApplication::sendPostedEvents();
    });
    // Only tile 101 opens its page; the second start is the report at close.
    ASSERT_EQ(opened.size(), 2) << opened.join('\n').toStdString();
    EXPECT_EQ(opened[0], "https://www.norvale.example/playnook");
    // This holds only when opened[1] begins with kReportStart, because the right side rebuilds the
    // string from opened[1]'s own tail.
    EXPECT_EQ(opened[1], kReportStart + opened[1].mid(kReportStart.size()));
    EXPECT_TRUE(opened[1].endsWith("&PlayNook=1")) << opened[1].toStdString();
}

TEST_F(MainDialog, TheMinimiseCommandMinimisesTheWindow) {
    CFitscoutDlg dialog;
    Run(dialog, [&] {
        ASSERT_FALSE(dialog.IsIconic());
        // Sent, not posted, so IsIconic below sees the result of the handled command.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(SC_MINIMIZE, BN_CLICKED), 0);
        EXPECT_TRUE(dialog.IsIconic());
        EXPECT_TRUE(dialog.IsWindowVisible()) << "minimised, not closed";
    });
    // Minimising closes nothing, so the only start is the report when the run ends.
    ASSERT_EQ(opened.size(), 1);
}

// A skin from which no window can be built: the message, then the run ends by itself as
// if closed, without showing a window, and the report goes out once.
TEST_F(MainDialog, WithoutAWindowTheRunEndsAfterTheMessageAndReportsOnce) {
    const struct {
        const char* what;
        const char* looseSkin;  // null: an archive without skin.xml
        const char* message;    // a message ending in "..." is matched on its beginning
    } cases[] = {
        {"no skin text", nullptr, "Could not load skin xml."},
        {"not XML", "<xml><window id='main'></xml>", "Failed to load DOM. ..."},
        {"two roots", "<xml/><xml/>", "Failed to load DOM. ..."},
        {"no size and no picture", "<xml><window id='main'/></xml>",
         "Could not create window. No texture or window size given."},
        {"no window main",
         "<xml><window id='other'><width>9</width><height>9</height></window>"
         "</xml>",
         "Could not find window definition in XML for: main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        opened.clear();
        // The test runs in this folder: empty it, keep it.
        QDir(folder.filePath("skin")).removeRecursively();
        // Each case starts from an empty skin folder and no archive, so nothing from the previous
        // case is found.
        QFile::remove(folder.filePath("skin.zip"));
        QDir().mkpath(folder.filePath("skin"));
        if (c.looseSkin) {
            QFile skin(folder.filePath("skin/skin.xml"));
            ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
            skin.write(c.looseSkin);
        } else {
            QFile readme(folder.filePath("readme.txt"));
            ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
            readme.write("not a skin");
            readme.close();
            // The archive holds only readme.txt, so it has no skin.xml. This step needs a zip
            // program on the PATH; QProcess::execute gives a negative value when it cannot be
            // started.
            ASSERT_EQ(QProcess::execute("zip", {"-q", folder.filePath("skin.zip"),
                                                folder.filePath("readme.txt")}),
                      0);
        }

        // Run is not used here: with no window built, there is nothing to post the exit command
        // to.
        CFitscoutDlg dialog;
        app.m_pMainWnd = &dialog;
        // Should a window be left open after all, the user closes it after a while.
        bool leftOpen = false;
        // A three-second single shot acts as the user. If it fires, leftOpen is set and the window
        // is closed, so a run that did not end by itself fails instead of hanging.
        QTimer user;
        user.setSingleShot(true);
        QObject::connect(&user, &QTimer::timeout, [&] {
            leftOpen = true;
            dialog.PostMessage(WM_CLOSE);
        });
        user.start(3000);
        EXPECT_EQ(dialog.DoModal(), static_cast<int>(IDCANCEL)) << "ended as if closed";
        app.m_pMainWnd = nullptr;
        EXPECT_FALSE(leftOpen) << "a window stayed open until the user closed it";
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        const QString message = QString::fromLatin1(c.message);
        if (message.endsWith("..."))
            EXPECT_TRUE(messages[0].startsWith(message.chopped(3))) << messages[0].toStdString();
        else
            EXPECT_EQ(messages[0], message);
        // The report goes out exactly once, and with no clicks it carries no '&' entries.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].startsWith(kReportStart)) << opened[0].toStdString();
        EXPECT_FALSE(opened[0].contains('&'));
    }
}

TEST_F(MainDialog, SavedLanguageSelectsByPrefixAndANewChoiceIsSaved) {
    // The saved "gER" still selects German, so the saved text is matched as a prefix with case
    // ignored.
    app.WriteProfileString({}, "Language", "gER");
    CFitscoutDlg dialog;
    Run(dialog, [&] {
        CComboBox* combo = dialog.LanguageCombo();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetLBText(combo->GetCurSel()), "German");
        EXPECT_FALSE(combo->IsWindowVisible());
        // SelectByUser acts as the user's choice. The expectations below show it saves the name
        // and brings up the restart message.
        combo->SelectByUser(combo->FindString(-1, "French"));
    });
    EXPECT_EQ(app.GetProfileString({}, "Language"), "French");
    EXPECT_EQ(messages, QStringList{"Restart the application for the changes to take effect."});
}

// ---- Keyboard and screen readers --------------------------------------------------------

QAccessibleInterface* Describe(const CWnd* wnd) {
    // Gives the accessibility interface that Qt provides for the window's widget.
    return QAccessible::queryAccessibleInterface(wnd->Widget());
}

// What a screen reader reads of the window, in its order: the headline and the subtitle
// drawn into the window's picture, then the close button and the tiles, each tile named
// by its first line and described by the others, as the tile shows them.
TEST_F(MainDialog, ScreenReadersHearTheWindowsTextsTilesAndCloseButtonInTheChosenLanguage) {
    const struct {
        const char* language;
        const char* headline;
        const char* subtitle;
        const char* close;
        std::map<int, std::pair<const char*, const char*>> tiles;  // name, description
    } cases[] = {
        {"English",
         "Bring Your PC to Life",
         "The following applications are available for your PC from our software partners.",
         "Close",
         {{101,
           {"Norvale PlayNook",
            "The best games and apps, powered by Norvale\nBrowse the "
            "showcase"}},
          {102,
           {"Norvale Hand Wave",
            "Interact with your PC with simple hand gestures\n"
            "Download now"}},
          {103,
           {"Norvale Wink Pass",
            "Log onto your favorite sites with just a wink\n"
            "Download now"}},
          {104, {"Norvale Beam Share", "Wirelessly share content across screens\nDownload now"}}}},
        {"German",
         "Mehr Leben für Ihren PC",
         "Diese Anwendungen unserer Softwarepartner sind für Ihren PC verfügbar.",
         "Schließen",
         {{101,
           {"Norvale PlayNook",
            "Die besten Spiele und Apps, powered by Norvale\n"
            "Auswahl entdecken"}},
          {102,
           {"Norvale Hand Wave",
            "Steuern Sie Ihren PC mit einfachen Handgesten\n"
            "Herunterladen"}},
          {103,
           {"Norvale Wink Pass",
            "Mit einem Zwinkern bei Ihren Lieblingsseiten anmelden\n"
            "Herunterladen"}},
          {104,
           {"Norvale Beam Share",
            "Inhalte kabellos zwischen Bildschirmen teilen\n"
            "Herunterladen"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        app.WriteProfileString({}, "Language", c.language);
        CFitscoutDlg dialog;
        Run(dialog, [&] {
            QAccessibleInterface* window = Describe(&dialog);
            EXPECT_EQ(window->role(), QAccessible::Dialog);
            EXPECT_EQ(window->text(QAccessible::Name), "Norvale Fitscout");
            // At least seven children: the two drawn texts, the close button and the four tiles.
            ASSERT_GE(window->childCount(), 7);
            // Drawn subtitle first, headline second: read top to bottom all the same.
            const QString texts[] = {QString::fromUtf8(c.headline), QString::fromUtf8(c.subtitle)};
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(window->child(i)->role(), QAccessible::StaticText) << i;
                EXPECT_EQ(window->child(i)->text(QAccessible::Name), texts[i]) << i;
                // Each drawn text's rectangle must lie inside the dialog's widget, mapped to
                // screen coordinates.
                EXPECT_TRUE(dialog.Widget()
                                ->rect()
                                .translated(dialog.Widget()->mapToGlobal(QPoint()))
                                .contains(window->child(i)->rect()));
            }
            // The close button is the third child read, straight after the two texts.
            EXPECT_EQ(window->child(2), Describe(dialog.GetDlgItem(ID_APP_EXIT)));
            EXPECT_EQ(window->childCount(), 7) << "no other object, no hidden combo";
            for (const auto& [id, expected] : c.tiles) {
                const CWnd* tile = dialog.GetDlgItem(static_cast<UINT>(id));
                ASSERT_NE(tile, nullptr) << id;
                QAccessibleInterface* described = Describe(tile);
                EXPECT_EQ(described->role(), QAccessible::Button) << id;
                EXPECT_EQ(described->text(QAccessible::Name).toStdString(), expected.first) << id;
                // An unavailable tile's picture has no action line.
                QStringList lines = QString::fromUtf8(expected.second).split('\n');
                // A disabled tile's description drops its last line, the action line, matching
                // what its picture shows.
                if (!tile->IsWindowEnabled()) lines.removeLast();
                EXPECT_EQ(described->text(QAccessible::Description), lines.join('\n')) << id;
                EXPECT_EQ(bool(described->state().disabled), !tile->IsWindowEnabled())
                    << id << ": unavailable tiles are reported so";
                // Indexes 0 to 2 hold the texts and the close button, so every tile comes at 3 or
                // later.
                EXPECT_GE(window->indexOfChild(described), 3) << "found inside the window";
            }
            QAccessibleInterface* close = Describe(dialog.GetDlgItem(ID_APP_EXIT));
            EXPECT_EQ(close->role(), QAccessible::Button);
            EXPECT_EQ(close->text(QAccessible::Name).toStdString(), c.close);
            // Focus starts on the close button, which is also where the keyboard walk test begins.
            EXPECT_TRUE(close->state().focused) << "the first control that takes input";
        });
    }
}

// Every tile made available, so the keyboard can reach all four.
void EnableAllTiles(CFitscoutDlg& dialog) {
    // Tiles are enabled whatever the adapters, so the keyboard walk does not depend on the
    // machine.
    for (const auto& tile : ProductConfig::kTiles)
        dialog.GetDlgItem(static_cast<UINT>(tile.id))->EnableWindow(true);
}

// The tile in each slot, by the tiles' places.
std::map<int, CWnd*> TilesBySlot(CFitscoutDlg& dialog) {
    std::map<int, CWnd*> bySlot;
    for (const auto& tile : ProductConfig::kTiles) {
        CWnd* wnd = dialog.GetDlgItem(static_cast<UINT>(tile.id));
        CRect r;
        wnd->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        // Slots are numbered from 1 in the map. A tile in no slot is left out, which the size
        // check of 4 then catches.
        for (int slot = 0; slot < int(ProductConfig::kTileSlots.size()); ++slot)
            if (r.left == ProductConfig::kTileSlots[slot].x &&
                r.top == ProductConfig::kTileSlots[slot].y)
                bySlot[slot + 1] = wnd;
    }
    return bySlot;
}

void Key(Qt::Key key) {
    // The key goes to whichever widget holds focus, as real typing would.
    QTest::keyClick(CWnd::GetFocus()->Widget(), key);
}

TEST_F(MainDialog, ArrowsWalkTheTileGridAndEnterOpensTheFocusedTile) {
    CFitscoutDlg dialog;
    std::vector<std::string> walk;
    QString openedByEnter;
    int shownAfterEnter = 0;
    Run(dialog, [&] {
        EnableAllTiles(dialog);
        std::map<int, CWnd*> bySlot = TilesBySlot(dialog);
        ASSERT_EQ(bySlot.size(), 4u);
        const auto where = [&] {
            for (const auto& [slot, tile] : bySlot)
                if (CWnd::GetFocus() == tile) return "slot " + std::to_string(slot);
            return std::string(CWnd::GetFocus() == dialog.GetDlgItem(ID_APP_EXIT) ? "close"
                                                                                  : "elsewhere");
        };
        walk.push_back(where());  // the first tab stop
        // Expected walk: Down from close reaches slot 2, Left slot 1, Down slot 3, Right slot 4,
        // Up slot 2, and Up again returns to close. So slots 1 and 2 form the top row and 3 and 4
        // the row below.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right,
                                  Qt::Key_Up, Qt::Key_Up}) {
            Key(key);
            walk.push_back(where());
        }
        // From close, Down lands on slot 2, as the walk showed.
        Key(Qt::Key_Down);  // to slot 2
        // Checks that the focus counts as coming from the keyboard before Enter is pressed.
        ASSERT_TRUE(CWnd::IsFocusFromKeyboard());
        // Cleared so that the front entry is what Enter opened and nothing from before.
        opened.clear();
        Key(Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        if (!opened.isEmpty()) openedByEnter = opened.front();
        shownAfterEnter = dialog.IsWindowVisible();
        const auto* tile = ProductConfig::FindTile(bySlot[2]->GetDlgCtrlID());
        ASSERT_NE(tile, nullptr);
        // Enter opens the page of whichever tile sits in slot 2, found through its control id.
        EXPECT_EQ(openedByEnter, ProductConfig::TilePageUrl(*tile));
    });
    EXPECT_EQ(walk, (std::vector<std::string>{"close", "slot 2", "slot 1", "slot 3", "slot 4",
                                              "slot 2", "close"}));
    EXPECT_FALSE(openedByEnter.isEmpty());
    EXPECT_TRUE(shownAfterEnter) << "Enter on a tile leaves the window open";
}

}  // namespace
