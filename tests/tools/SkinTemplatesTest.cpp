// The starter skins "fitscout-skin new" writes: whole skins that check clean and draw,
// written only into a folder that holds nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/WinApp.h"
#include "tools/SkinCheck.h"
#include "tools/SkinRender.h"
#include "tools/SkinSource.h"
#include "tools/SkinTemplates.h"

namespace {

TEST(SkinTemplates, EachIsAWholeSkinThatChecksCleanAndDraws) {
    struct Case {
        QString name;
        QSize window;     // the picture render draws of the window "main"
        QString drawing;  // one of the SVG sources under src/
    };
    const std::vector<Case> cases = {
        {QStringLiteral("minimal"), {360, 200}, QStringLiteral("src/window.svg")},
        {QStringLiteral("default"), {587, 366}, QStringLiteral("src/window.svg")},
        {QStringLiteral("gallery"), {640, 412}, QStringLiteral("src/main.svg")},
    };
    ASSERT_EQ(SkinTemplateNames().size(), qsizetype(cases.size()));
    EXPECT_EQ(SkinTemplateNames().first(), QStringLiteral("minimal"));
    SetMessageSink([](const QString&, UINT) { return 1; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("new/skin"));  // made as needed
        ASSERT_EQ(WriteSkinTemplate(c.name, folder), QString());
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + c.drawing).isFile());
        // The author's own files: they can be edited in place.
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/skin.xml")).isWritable());
        QFile document(folder + QStringLiteral("/skin.xml"));
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        EXPECT_TRUE(document.readAll().contains("<!--")) << "a beginner's skin.xml has comments";

        const CSkinSource skin(folder);
        ASSERT_TRUE(skin.Error().isEmpty()) << skin.Error().toStdString();
        for (const SkinProblem& problem : CheckSkin(skin.Text()))
            ADD_FAILURE() << problem.ToString().toStdString();
        const SkinRenderResult drawn = RenderSkinWindow(skin.Text(), {});
        EXPECT_TRUE(drawn.messages.isEmpty()) << drawn.messages.join(' ').toStdString();
        EXPECT_EQ(drawn.picture.size(), c.window);
    }
    SetMessageSink({});
}

TEST(SkinTemplates, WritesIntoNothingButANewOrEmptyFolder) {
    QTemporaryDir parent;
    const QString empty = parent.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    EXPECT_EQ(WriteSkinTemplate(QStringLiteral("minimal"), empty), QString());

    // A folder with anything in it, even one hidden file, is the author's: nothing of it is
    // replaced and nothing is added.
    const QString used = parent.filePath(QStringLiteral("used"));
    ASSERT_TRUE(QDir().mkpath(used));
    QFile hidden(used + QStringLiteral("/.keep"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    EXPECT_TRUE(WriteSkinTemplate(QStringLiteral("minimal"), used).contains("is not empty"));
    EXPECT_EQ(QDir(used).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral(".keep")});

    EXPECT_TRUE(WriteSkinTemplate(QStringLiteral("minimal"), used + QStringLiteral("/.keep"))
                    .contains("is a file"));
    EXPECT_TRUE(WriteSkinTemplate(QStringLiteral("fancy"), parent.filePath(QStringLiteral("x")))
                    .contains("no starter skin \"fancy\""));
    EXPECT_FALSE(QFileInfo::exists(parent.filePath(QStringLiteral("x"))));
}

}  // namespace
