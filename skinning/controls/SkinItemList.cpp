/*
 * Reads item lists from skin XML and maps between client coordinates and rows of one fixed height.
 * Row arithmetic uses 64-bit values and caps a row's bottom, so large indexes or heights never
 * overflow int when a rectangle is built.
 */
#include "skinning/controls/SkinItemList.h"

#include <algorithm>
#include <optional>

#include "skinning/resources/SkinXml.h"

namespace {

bool IsSelectedItem(pugi::xml_node item) {
    const std::optional<QString> selected = XmlGetAttribute(item, "selected");
    return selected && (*selected == QLatin1String("1") || *selected == QLatin1String("true"));
}

// A row so tall that its far edge lies beyond any screen ends here, which keeps the row
// arithmetic inside int.
constexpr qint64 kFarBelow = qint64(1) << 30;

}  // namespace

void LoadItems(pugi::xml_node element, SkinItemList& list) {
    const pugi::xml_node items = XmlSelectSingleNode(element, "items");
    if (!items) return;
    for (const pugi::xml_node item : XmlChildElements(items, "item")) {
        // The selection is the index the item is about to get, counted over everything already in
        // the list: with 3 inherited items, selecting the second own item gives 4.
        if (IsSelectedItem(item)) list.selection = static_cast<int>(list.texts.size());
        list.texts.append(XmlGetText(item));
    }
}

int RowAt(int y, UINT height, qsizetype count) {
    if (height < 1) return -1;
    // A negative y turns into a huge unsigned value: y = -1 with height 20 gives row 214748364,
    // which is at or past any count, so the result is -1.
    const UINT row = static_cast<UINT>(y) / height;
    return qint64(row) < qint64(count) ? static_cast<int>(row) : -1;
}

std::optional<CRect> RowRect(const CRect& client, UINT height, qsizetype index) {
    if (height < 1 || index < 0) return std::nullopt;
    const qint64 top = qint64(client.top) + qint64(index) * qint64(height);
    if (top >= client.bottom) return std::nullopt;
    // With index 5 and height 20 under a top of 0, the row spans 100 to 120; a far bottom is
    // capped at the top plus 2^30, so it still fits in an int.
    const qint64 bottom = std::min(top + qint64(height), qint64(client.top) + kFarBelow);
    return CRect(client.left, static_cast<int>(top), client.right, static_cast<int>(bottom));
}

QRect ShownRowRect(const CRect& client, UINT height, qsizetype index) {
    const std::optional<CRect> row = RowRect(client, height, index);
    return row ? row->ToQRect().intersected(client.ToQRect()) : QRect();
}
