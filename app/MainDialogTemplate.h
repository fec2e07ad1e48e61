// The main dialog's template: a captioned pop-up with the hidden language combo.
#pragma once

#include "platform/Dialog.h"

inline constexpr UINT IDC_LANGUAGE_COMBO = 1000;

DialogTemplate MainDialogTemplate();
