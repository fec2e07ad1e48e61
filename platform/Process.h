// Starting other programs.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Starts program (a path, or a name looked up in PATH) with exactly one argument,
// detached from this process and never through a shell, so the argument reaches the
// program as it is. Answers whether the program started. Goes through the process
// starter, which tests replace with a recorder.
bool StartDetachedProcess(const QString& program, const QString& argument);

using ProcessStarter = std::function<bool(const QString& program, const QString& argument)>;
// Installs a starter and gives the one it replaces; an empty starter restores the real one.
ProcessStarter SetProcessStarter(ProcessStarter starter);

// Sets an environment variable for this program's own libraries alone: the programs it
// starts get the environment without it, as the user left it.
void SetOwnEnvironmentVariable(const char* name, const QByteArray& value);
