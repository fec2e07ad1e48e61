// The desktop's bell, for input a control refuses.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

// Rings the bell (`type` MB_OK: the default sound). Goes through the beep sink, which
// tests replace with a recorder.
bool MessageBeep(UINT type);
using BeepSink = std::function<void(UINT type)>;
// Installs a sink and gives the one it replaces; an empty sink restores the bell.
BeepSink SetBeepSink(BeepSink sink);
