#include "skinning/controls/SkinControlRecord.h"

#include "platform/WinApp.h"
#include "skinning/controls/SkinCtrlBase.h"
#include "skinning/imaging/AdjustOperation.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/SkinXml.h"

void ReadPlaceAndSize(pugi::xml_node element, SkinControlRecord& record) {
    XmlReadExtent(element, "offsetx", record.x);
    XmlReadExtent(element, "offsety", record.y);
    XmlReadExtent(element, "width", record.width);
    XmlReadExtent(element, "height", record.height);
}

void LoadCommonControlItems(pugi::xml_node element, SkinControlRecord& record) {
    const QString name = ReadTranslatableText(element, "accessiblename");
    if (!name.isEmpty()) record.accessibleName = name;
}

bool CreateControlFromRecord(CSkinCtrlBase& control, const SkinControlRecord& record, CWnd* parent,
                             DWORD style) {
    if (!control.Create(style, record.Rect(), parent, record.id)) return false;
    // The control keeps the low 16 bits of each number; in ascending order, of two numbers
    // that share them the higher one's picture stays.
    for (const auto& [state, picture] : record.pictures)
        control.SetStateBitmap(static_cast<WORD>(state), picture);
    control.SetAccessibleName(record.accessibleName);
    return true;
}

void ForEachStateTexture(pugi::xml_node element, const char* kind, const StateTextureStore& store) {
    for (const pugi::xml_node texture : XmlChildElements(element, "texture")) {
        const std::optional<QString> state = XmlGetAttribute(texture, "state");
        if (!state) {
            AfxMessageBox(
                QStringLiteral("No state defined for %1 texture.").arg(QLatin1String(kind)), MB_OK);
            continue;
        }
        QStringList texts;
        QImage picture = LoadTexture(texture, &texts);
        if (!picture.isNull()) store(*state, std::move(picture), texts);
    }
}
