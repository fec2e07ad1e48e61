#include "app/Browser.h"

#include "platform/DefaultBrowser.h"
#include "platform/Process.h"

QString ParseBrowserCommand(const QString& commandLine) {
    const qsizetype q1 = commandLine.indexOf(u'"');
    const qsizetype q2 = q1 >= 0 ? commandLine.indexOf(u'"', q1 + 1) : -1;
    if (q2 >= 0) {
        return commandLine.mid(q1 + 1, q2 - q1 - 1);
    }
    // Spaces inside folder names are allowed, so the program ends at the first space
    // after the last folder separator. Desktop entries usually name the program without
    // a folder ("firefox %u"); there the program ends at the first space too.
    const qsizetype separator = commandLine.lastIndexOf(u'/');
    const qsizetype space = commandLine.indexOf(u' ', separator > 0 ? separator : 0);
    return space >= 0 ? commandLine.left(space) : commandLine;
}

QString FindDefaultBrowser() {
    return ParseBrowserCommand(DefaultBrowserCommandLine());
}

void OpenInBrowser(const QString& url) {
    StartDetachedProcess(FindDefaultBrowser(), url);
}
