/*
 * Keeps one table for the whole process, mapping a class name to its class style; registering a
 * name again replaces its styles.
 */
#include "platform/WndClass.h"

#include <QHash>

namespace {
QHash<QString, UINT>& Classes() {
    static QHash<QString, UINT> classes;
    return classes;
}
}  // namespace

bool AfxRegisterClass(const QString& className, UINT classStyle) {
    if (className.isEmpty()) return false;
    Classes().insert(className, classStyle);
    return true;
}

bool GetClassInfo(const QString& className, UINT* classStyle) {
    auto it = Classes().constFind(className);
    if (it == Classes().constEnd()) return false;
    // A null pointer only tests whether the name is registered.
    if (classStyle) *classStyle = *it;
    return true;
}
