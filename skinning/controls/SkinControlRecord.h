// The definition record an element loader fills, and the creation steps every control
// kind shares once its record is loaded.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/DrawnText.h"
#include "platform/WinTypes.h"

class CLatePicture;
class CSkinCtrlBase;
class CWnd;

// A kind's loader (LoadButtonRecord, LoadSlider, ...) replaces the whole record with what
// its element gives. In a window build, what each element gives is loaded once and shared
// by every element that inherits it (LoadRecordWithInherit).
struct SkinControlRecord {
    UINT id = 0;
    UINT x = 0;  // offsets within the parent
    UINT y = 0;
    UINT width = 0;
    UINT height = 0;
    std::map<UINT, QImage> pictures;  // by state number, ascending
    // Pictures of states not shown at start, made when first needed (LatePicture.h), in
    // document order: of several for one state the last that gives a picture counts.
    std::vector<std::pair<UINT, std::shared_ptr<CLatePicture>>> latePictures;
    QString accessibleName;           // accessiblename: what screen readers call it
    QString idText;                   // the id attribute as written, which a label names
    // A control that takes no input (static, frame, progress bar) is a stop of the
    // keyboard focus only when the skin says so.
    bool tabStop = false;

    // Stores a picture for a state, replacing the one held, late or not.
    void StorePicture(UINT state, QImage picture);
    // Stores a late picture for a state; one the default state's outline stands for
    // replaces the picture held.
    void StoreLatePicture(UINT state, std::shared_ptr<CLatePicture> picture);
    const QImage* Picture(UINT state) const {
        const auto it = pictures.find(state);
        return it == pictures.end() ? nullptr : &it->second;
    }
    // The control's rectangle in its parent. Edges beyond the int range stop at its end:
    // offsets are clamped by the loaders, but a size comes from a picture.
    CRect Rect() const { return CRect(Edge(x, 0), Edge(y, 0), Edge(x, width), Edge(y, height)); }

private:
    static int Edge(UINT start, UINT length) {
        return static_cast<int>(
            std::min<std::uint64_t>(std::uint64_t(start) + length, std::uint64_t(INT_MAX)));
    }
};

// Reads offsetx, offsety, width and height into the record; absent ones stay as they are.
void ReadPlaceAndSize(pugi::xml_node element, SkinControlRecord& record);

// Reads what every control element may carry besides its kind's own items: the
// accessiblename child (its text, or with translate="1" the string of that id) and the
// text of the id attribute. Each kind's loader calls it for every element of the inherit
// chain.
void LoadCommonControlItems(pugi::xml_node element, SkinControlRecord& record);

// Reads the tabstop flag of a kind that takes no input (a frame, a progress bar): 1 makes
// the control a stop of the keyboard focus, any other number not.
void ReadTabStopFlag(pugi::xml_node element, SkinControlRecord& record);

// Creates the control's window with `style` at the record's place, hands it the record's
// pictures in ascending state order (and its late pictures) and gives it the record's
// accessible name and id text.
// The caller then copies the kind's own settings and shows the window.
bool CreateControlFromRecord(CSkinCtrlBase& control, const SkinControlRecord& record, CWnd* parent,
                             DWORD style);

// One state name of a control kind and the state number it stands for.
struct SkinStateName {
    const char* name;
    UINT number;
};

// The states a kind names its textures by. The first is the kind's default: a name not in
// the list counts as it. An empty list means the states are numbers ("0", "1", ...), and
// text that is no number counts as 0.
using SkinStateNames = std::span<const SkinStateName>;

// The state number a texture's state attribute stands for. A name the kind does not know
// is noted for the skin checker.
UINT StateNumberOf(SkinStateNames names, const QString& state, pugi::xml_node texture,
                   const char* kind);

// Hands every texture child of `element` with its state number, its picture and the texts
// drawn onto the picture (in drawing order) to `store`, in document order. A texture without a
// state attribute shows "No state defined for <kind> texture." and is skipped, as is one
// whose picture cannot be made. With `late` given, the texture of a state other than the
// kind's default goes to it unmade when the build lets pictures come late; with lateDefault
// given, so does the default state's when the program carries its picture (its outline
// known: CLatePicture::ForCarried).
using StateTextureStore =
    std::function<void(UINT state, QImage picture, const DrawnTexts& drawnTexts)>;
using LateTextureStore = std::function<void(UINT state, std::shared_ptr<CLatePicture> picture)>;
void ForEachStateTexture(pugi::xml_node element, const char* kind, SkinStateNames names,
                         const StateTextureStore& store, const LateTextureStore& late = {},
                         const LateTextureStore& lateDefault = {});
