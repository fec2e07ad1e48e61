/*
 * Fills a SkinControlRecord from the parts every control element shares, turns a loaded record
 * into a created control, and maps texture state attributes to state numbers. A loader reads
 * place, size, common items and the tabstop flag, then walks its textures with
 * ForEachStateTexture, whose callbacks decide where each picture goes, often through StorePicture
 * or StoreLatePicture. CreateControlFromRecord then creates the window and hands it the pictures,
 * late pictures, accessible name and id text. StateNumberOf answers or notes the "state" question
 * on each texture for the skin checker, and an unknown name's note carries a nearest-name hint.
 */
#include "skinning/controls/SkinControlRecord.h"

#include <QStringList>

#include "platform/WinApp.h"
#include "skinning/controls/LatePicture.h"
#include "skinning/controls/SkinCtrlBase.h"
#include "skinning/imaging/AdjustOperation.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/SkinMessage.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"

namespace {
// Which state a texture serves: the static part of a combo box reads its textures too.
const char kStateQuestion[] = "state";
}  // namespace

void ReadPlaceAndSize(pugi::xml_node element, SkinControlRecord& record) {
    XmlReadExtent(element, "offsetx", record.x);
    XmlReadExtent(element, "offsety", record.y);
    XmlReadExtent(element, "width", record.width);
    XmlReadExtent(element, "height", record.height);
}

void LoadCommonControlItems(pugi::xml_node element, SkinControlRecord& record) {
    const QString name = ReadTranslatableText(element, "accessiblename");
    // An empty name leaves the value held, so a later element of an inherit chain without
    // accessiblename keeps an earlier one's.
    if (!name.isEmpty()) record.accessibleName = name;
    // The id text is replaced only when the attribute is present; an empty attribute still
    // replaces it.
    if (const std::optional<QString> id = XmlGetAttribute(element, "id")) record.idText = *id;
}

void ReadTabStopFlag(pugi::xml_node element, SkinControlRecord& record) {
    UINT flag = 0;
    // Only a readable tabstop changes the flag: 1 sets it, 0 or 2 clears it, and an absent one
    // leaves the earlier value.
    if (XmlReadInt(element, "tabstop", flag)) record.tabStop = flag == 1;
}

void SkinControlRecord::StorePicture(UINT state, QImage picture) {
    // A picture made now supersedes every late one queued for the same state, so whichever is
    // stored last wins.
    std::erase_if(latePictures, [state](const auto& late) { return late.first == state; });
    pictures[state] = std::move(picture);
}

void SkinControlRecord::StoreLatePicture(UINT state, std::shared_ptr<CLatePicture> picture) {
    // A late picture without a known outline leaves the held picture in place; in the control that
    // one shows until the late one is made and replaces it.
    if (picture && picture->Outline()) pictures.erase(state);
    latePictures.emplace_back(state, std::move(picture));
}

bool CreateControlFromRecord(CSkinCtrlBase& control, const SkinControlRecord& record, CWnd* parent,
                             DWORD style) {
    // When the window cannot be created, false is returned before any picture or name is handed
    // over.
    if (!control.Create(style, record.Rect(), parent, record.id)) return false;
    // The control keeps the low 16 bits of each number; in ascending order, of two numbers
    // that share them the higher one's picture stays.
    for (const auto& [state, picture] : record.pictures)
        control.SetStateBitmap(static_cast<WORD>(state), picture);
    // Late pictures are handed over after the direct ones, so once made a late picture replaces
    // the direct one of its state.
    for (const auto& [state, picture] : record.latePictures)
        control.AddLateStateBitmap(static_cast<WORD>(state), picture);
    control.SetAccessibleName(record.accessibleName);
    control.SetSkinId(record.idText);
    return true;
}

UINT StateNumberOf(SkinStateNames names, const QString& state, pugi::xml_node texture,
                   const char* kind) {
    // With no names the state text must be a number: "12" gives 12, while "abc" gives 0 and is
    // noted while listening.
    if (names.empty()) {
        const QByteArray digits = state.toUtf8();
        const std::optional<std::uint32_t> number =
            XmlParseUIntIfNumber(std::string_view(digits.constData(), size_t(digits.size())));
        if (number)
            AnswerSkinQuestion(texture, kStateQuestion);
        else if (SkinListening())
            NoteSkinQuestion(texture, kStateQuestion,
                             QStringLiteral("state \"%1\" is no number: a %2 texture's state is a "
                                            "number, and this one counts as 0")
                                 .arg(state, QString::fromUtf8(texture.parent().name())));
        return number.value_or(0);
    }
    // Names are compared exactly and in list order, and the first match gives the number.
    for (const SkinStateName& entry : names) {
        if (state != QLatin1String(entry.name)) continue;
        AnswerSkinQuestion(texture, kStateQuestion);
        return entry.number;
    }
    // The note and its hint are built only while SkinListening() holds.
    if (SkinListening()) {
        QStringList known;
        for (const SkinStateName& entry : names) known.append(QLatin1String(entry.name));
        const QString nearest = NearestName(state, known);
        // With no close name the hint lists every known name, separated by commas.
        const QString hint = nearest.isEmpty()
                                 ? known.join(QStringLiteral(", "))
                                 : QStringLiteral("did you mean \"%1\"?").arg(nearest);
        NoteSkinQuestion(texture, kStateQuestion,
                         QStringLiteral("state \"%1\" is no %2 state (%3): it counts as \"%4\"")
                             .arg(state, QLatin1String(kind), hint, known.first()));
    }
    // The list is not empty here, so an unknown name falls back to the kind's default, the first
    // entry.
    return names.front().number;
}

void ForEachStateTexture(pugi::xml_node element, const char* kind, SkinStateNames names,
                         const StateTextureStore& store, const LateTextureStore& late,
                         const LateTextureStore& lateDefault) {
    for (const pugi::xml_node texture : XmlChildElements(element, "texture")) {
        const std::optional<QString> state = XmlGetAttribute(texture, "state");
        if (!state) {
            const QString message =
                QStringLiteral("No state defined for %1 texture.").arg(QLatin1String(kind));
            SkinMessageBox(message, texture);
            NoteSkinQuestion(texture, kStateQuestion, message);
            continue;
        }
        const UINT number = StateNumberOf(names, *state, texture, kind);
        // Only a named kind's non-default state may go late; when CLatePicture::For gives null,
        // the texture is loaded now instead.
        if (late && !names.empty() && number != names.front().number) {
            if (std::shared_ptr<CLatePicture> picture = CLatePicture::For(texture)) {
                late(number, std::move(picture));
                continue;
            }
        }
        // The default state goes late only through ForCarried; otherwise it is loaded now like any
        // other.
        if (lateDefault && !names.empty() && number == names.front().number) {
            if (std::shared_ptr<CLatePicture> picture = CLatePicture::ForCarried(texture)) {
                lateDefault(number, std::move(picture));
                continue;
            }
        }
        DrawnTexts texts;
        QImage picture = LoadTexture(texture, &texts);
        // A null picture reaches no store, so that texture leaves nothing in the record.
        if (!picture.isNull()) store(number, std::move(picture), texts);
    }
}
