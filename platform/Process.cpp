/*
 * Keeps two process-wide statics: the installed starter, and the names set through
 * SetOwnEnvironmentVariable. With no starter installed, StartDetachedProcess launches the program
 * detached, with the system environment minus those names.
 */
#include "platform/Process.h"

#include <QProcess>

namespace {
ProcessStarter& Starter() {
    static ProcessStarter starter;
    return starter;
}

QStringList& OwnVariables() {
    static QStringList names;
    return names;
}
}  // namespace

void SetOwnEnvironmentVariable(const char* name, const QByteArray& value) {
    qputenv(name, value);
    OwnVariables().append(QString::fromLatin1(name));
}

bool StartDetachedProcess(const QString& program, const QString& argument) {
    if (Starter()) return Starter()(program, argument);
    if (program.isEmpty()) {
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({argument});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A name set twice is listed twice, and removing it a second time does nothing.
    for (const QString& name : OwnVariables()) environment.remove(name);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

ProcessStarter SetProcessStarter(ProcessStarter starter) {
    // The old starter is moved out before the new one is assigned, so the caller can put it back
    // with a second call.
    ProcessStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    return previous;
}
