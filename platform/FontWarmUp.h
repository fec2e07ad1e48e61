// Warming the font configuration. The first text a process draws makes the font library
// read the system's font configuration (its files, and the caches of every font folder),
// the largest single cost of that text. Reading it needs nothing of Qt, so a start that
// will draw texts before its first frame has it read on a worker thread while Qt starts;
// Qt's font database then finds it read. The configuration is the same either way: the
// font library keeps the one read first, whichever thread read it.
#pragma once

// Starts reading the font configuration on a worker (at most once per process). The
// process waits for the worker when it ends.
void StartFontConfigurationWarmUp();
