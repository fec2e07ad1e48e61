/*
 * Turns a node's line in the open skin text into a "skin.xml:N" place and gives that place as a
 * message box's detail. A node with no known line gives an empty place.
 */
#include "skinning/resources/SkinMessage.h"

#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "skinning/resources/SkinDocument.h"

QString SkinPlaceAtLine(int line) {
    return line > 0 ? QStringLiteral("skin.xml:%1").arg(line) : QString();
}

QString SkinPlace(pugi::xml_node node) {
    return SkinPlaceAtLine(SkinLineOf(node));
}

QString SkinFilePlace(const QString& file, pugi::xml_node naming) {
    const QString place = SkinPlace(naming);
    return place.isEmpty() ? file : QStringLiteral("%1, named at %2").arg(file, place);
}

void SkinMessageBox(const QString& text, pugi::xml_node node) {
    AfxMessageBox(text, MB_OK, SkinPlace(node));
}
