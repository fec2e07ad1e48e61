// What the desktop's accessibility bus (AT-SPI) should hear and Qt's bridge to it does not
// tell on this Qt version.
#pragma once

class QAccessibleInterface;

// Tells AT-SPI listeners that the selection among the children of `iface` changed
// (object:selection-changed): Qt's bridge tells it for combo boxes only. Sent on the
// bridge's own connection, so that the signal comes from the program's objects; nothing
// when the bridge has none.
void TellSelectionChangedToAtspi(QAccessibleInterface* iface);
