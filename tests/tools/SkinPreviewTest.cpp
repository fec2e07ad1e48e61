// The preview's window over the builds of a skin that an author changes: a skin that
// cannot be built leaves the last window built, controls and all, under a banner.
#include <gtest/gtest.h>

#include <QTimer>

#include "ToolSupport.h"
#include "platform/WinApp.h"
#include "tools/SkinPreview.h"

namespace {

constexpr QRgb kBanner = 0xFFB3261Eu;

// A window of `width` x 200 (the placeholder picture) with one 20 x 20 button low in it.
QByteArray WindowOfWidth(int width) {
    return QStringLiteral(
               "<skin><window id=\"main\"><width>%1</width><height>200</height>\n"
               "<button id=\"ID_APP_EXIT\"><offsetx>60</offsetx><offsety>160</offsety>\n"
               "<texture state=\"up\"><file><filename>button.png</filename></file>"
               "</texture></button></window></skin>")
        .arg(width)
        .toUtf8();
}

struct Seen {
    QImage picture;
    size_t controls = 0;
};

Seen Look(CSkinPreview& preview) {
    return {preview.GrabWindowPicture(), preview.Controls().size()};
}

TEST(SkinPreview, ABrokenSkinLeavesTheLastWindowUnderABannerUntilItIsMended) {
    SkinFolder skin;
    skin.WritePicture(QStringLiteral("button.png"));
    skin.Write(QStringLiteral("skin.xml"), WindowOfWidth(200));
    QStringList boxes;
    SetMessageSink([&](const QString& text, UINT) {
        boxes << text;
        return 1;
    });
    CSkinPreview preview({skin.Path(), QStringLiteral("main")});
    Seen good, unparsed, windowless, mended;
    QTimer::singleShot(0, [&] {
        good = Look(preview);
        skin.Write(QStringLiteral("skin.xml"),
                   "<skin><window id=\"main\">Fish & chips</window></skin>");
        preview.Rebuild();
        unparsed = Look(preview);
        // Well-formed, but no window can be made of it.
        skin.Write(QStringLiteral("skin.xml"),
                   "<skin><window id=\"main\"><width>9</width></window></skin>");
        preview.Rebuild();
        windowless = Look(preview);
        skin.Write(QStringLiteral("skin.xml"), WindowOfWidth(240));
        preview.Rebuild();
        mended = Look(preview);
        preview.EndDialog(IDCANCEL);
    });
    preview.DoModal();
    SetMessageSink({});

    ASSERT_EQ(good.picture.size(), QSize(200, 200));
    EXPECT_EQ(good.controls, 1u);
    EXPECT_NE(good.picture.pixel(3, 3), kBanner);
    for (const Seen* broken : {&unparsed, &windowless}) {
        EXPECT_EQ(broken->controls, 1u);
        ASSERT_EQ(broken->picture.size(), good.picture.size());
        EXPECT_EQ(broken->picture.pixel(3, 3), kBanner);
        // Below the banner the window is the one built last, its button included.
        EXPECT_TRUE(broken->picture.copy(0, 150, 200, 50) == good.picture.copy(0, 150, 200, 50));
    }
    EXPECT_EQ(mended.picture.size(), QSize(240, 200));
    EXPECT_EQ(mended.controls, 1u);
    EXPECT_NE(mended.picture.pixel(3, 3), kBanner);
    // What the builds would have shown in boxes went to the terminal instead.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(' ').toStdString();
}

TEST(SkinPreview, ASkinThatCannotBeBuiltAtFirstShowsTheBannerAlone) {
    SkinFolder skin;
    skin.Write(QStringLiteral("skin.xml"), "<skin><window id=\"other\"/></skin>");
    CSkinPreview preview({skin.Path(), QStringLiteral("main")});
    Seen first;
    QTimer::singleShot(0, [&] {
        first = Look(preview);
        preview.EndDialog(IDCANCEL);
    });
    preview.DoModal();
    ASSERT_FALSE(first.picture.isNull());
    EXPECT_EQ(first.controls, 0u);
    EXPECT_EQ(first.picture.pixel(3, 3), kBanner);
}

}  // namespace
