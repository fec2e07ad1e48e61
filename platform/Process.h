// Starting other programs.
#pragma once

#include <QString>

// Starts program (a path, or a name looked up in PATH) with exactly one argument,
// detached from this process and never through a shell, so the argument reaches the
// program as it is. Answers whether the program started.
bool StartDetachedProcess(const QString& program, const QString& argument);
