// Opening addresses in the desktop's default web browser.
#pragma once

#include <QString>

// The browser program named by a handler command line: the text inside the first pair
// of double quotes; else, when the last '/' lies after the first character, the text
// before the first space at or after that '/'; else the text before the first space
// (a bare program name followed by arguments such as "%u"); text without a space is
// returned whole.
QString ParseBrowserCommand(const QString& commandLine);

// The path or name of the default web browser's program; empty when none is known.
QString FindDefaultBrowser();

// Starts the default browser with url as its one argument. The browser is looked up
// afresh on every call; a failure to start it is silent.
void OpenInBrowser(const QString& url);
