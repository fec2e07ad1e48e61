// The display adapters of this PC, each described by the id string the graphics check
// parses: "PCI\VEN_vvvv&DEV_dddd&SUBSYS_ssssssss&REV_rr" (upper-case hexadecimal; the
// subsystem part is the subsystem device id followed by the subsystem vendor id).
#pragma once

#include <QString>
#include <QStringList>

// Every PCI device of the display class (0x03xx), ordered by PCI address (domain, bus,
// device, function); a card that appears at several functions appears several times.
// Uses the system's own way of reaching PCI (sysfs on Linux). No PCI access at all
// gives an empty list.
QStringList EnumDisplayAdapterIds();

// The same, read from a saved configuration-space listing in the format of `lspci -x`
// (an address line, then hex lines of configuration space). A missing or broken file
// gives an empty list.
QStringList EnumDisplayAdapterIdsFromDump(const QString& dumpFile);
