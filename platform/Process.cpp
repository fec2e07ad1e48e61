#include "platform/Process.h"

#include <QProcess>

bool StartDetachedProcess(const QString& program, const QString& argument) {
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, {argument});
}
