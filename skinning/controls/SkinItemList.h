// What the list box and the combo box share: the items a skin element lists, and rows of
// one fixed height stacked from the top of a client rectangle, one per item.
#pragma once

#include <QStringList>
#include <optional>
#include <pugixml.hpp>

#include "platform/WinTypes.h"

struct SkinItemList {
    QStringList texts;
    int selection = -1;  // an index into texts, -1 for none
};

// Appends the `item` children of the element's first `items` child, in document order;
// other nodes there (comments, other elements) are skipped. An item whose `selected`
// attribute is exactly "1" or "true" becomes the selection, counted over the whole list,
// so that the items an element inherits come first and its own follow; the last
// selected item wins.
void LoadItems(pugi::xml_node element, SkinItemList& list);

// The row a client y lies in: y divided by the row height in unsigned arithmetic, so a y
// above the top is no row either. -1 when that row holds no item, or when `height` is
// below 1 (there are no rows then).
int RowAt(int y, UINT height, qsizetype count);

// The rectangle of row `index` in `client`: as wide as the client, `height` high, its top
// `index` rows below the client's top. Nothing when no part of it lies above the client's
// bottom (it cannot show), or when `height` is below 1.
std::optional<CRect> RowRect(const CRect& client, UINT height, qsizetype index);

// The part of row `index` that shows in `client`, as screen readers are told it; empty
// when none of it does.
QRect ShownRowRect(const CRect& client, UINT height, qsizetype index);
