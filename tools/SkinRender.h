// The picture of one window of a skin as the program shows it, drawn offscreen.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

struct SkinRenderOptions {
    QString windowId = QStringLiteral("main");
    // One of LanguageNames(); empty: the language the program would choose.
    QString language;
    // The control to show under the pointer: a registered control name or a number (its
    // control id), or the id the skin gives it; empty: none.
    QString hoverId;
};

struct SkinRenderResult {
    QImage picture;        // null when nothing could be drawn
    QString error;         // why not: the messages the build showed, or what was asked wrongly
    QStringList messages;  // what the build showed on its way ("Could not load texture: ...")
};

// Builds the window `options.windowId` of the skin whose text is `skinText` (its pictures
// and fonts from the skin the archive layer has open, see CSkinSource) with the program's
// dialog and control factory, and grabs what it shows: the window's picture with its
// controls, alpha kept outside the window's shape. The window "main" has its tiles placed
// and enabled as the program does on this PC.
SkinRenderResult RenderSkinWindow(const QString& skinText, const SkinRenderOptions& options);

// What to say of a language asked for that is none of LanguageNames(); empty for one that
// is, and for none asked.
QString UnknownLanguageError(const QString& language);
