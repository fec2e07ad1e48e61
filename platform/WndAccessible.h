// How screen readers see windows: every window's widget is described through Qt's
// accessibility interfaces by what the window tells in its Accessible... handlers.
#pragma once

// Makes Qt describe every window's widget by its window. Called once the first window is
// made; later calls do nothing.
void InstallWndAccessibleFactory();
