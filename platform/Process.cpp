#include "platform/Process.h"

#include <QProcess>

namespace {
ProcessStarter& Starter() {
    static ProcessStarter starter;
    return starter;
}
}  // namespace

bool StartDetachedProcess(const QString& program, const QString& argument) {
    if (Starter()) return Starter()(program, argument);
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, {argument});
}

ProcessStarter SetProcessStarter(ProcessStarter starter) {
    ProcessStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    return previous;
}
