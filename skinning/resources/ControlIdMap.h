// The process-wide map from a control name in the skin ("ID_APP_EXIT") to its numeric
// control id. The framework's own names are there from the start; the program registers
// its names before the window is built.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/WinTypes.h"

// The id registered for `name`; 0, every time, for a name never registered. Names are
// compared exactly.
UINT LookupControlId(const QString& name);

// Sets (or overwrites) the id of `name`.
void RegisterControlId(const QString& name, UINT id);

// Every name registered with an id other than 0, in no particular order.
QStringList RegisteredControlNames();
