// Window classes: registered once by name with their class styles.
#pragma once

#include <QString>

#include "platform/WinTypes.h"

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// Registers a class; answers false when the name is empty.
bool AfxRegisterClass(const QString& className, UINT classStyle);
// Answers whether the class is registered, and its styles.
bool GetClassInfo(const QString& className, UINT* classStyle = nullptr);
