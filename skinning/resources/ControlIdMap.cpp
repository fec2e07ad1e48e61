#include "skinning/resources/ControlIdMap.h"

#include <QHash>

#include "platform/Messages.h"

namespace {

QHash<QString, UINT>& Map() {
    // Built on first use, with the framework's two command names.
    static QHash<QString, UINT> map{{QStringLiteral("ID_APP_EXIT"), ID_APP_EXIT},
                                    {QStringLiteral("ID_APP_MINIMIZE"), SC_MINIMIZE}};
    return map;
}

}  // namespace

UINT LookupControlId(const QString& name) {
    // A name never registered is not entered: it gives 0 all the same, and a skin cannot
    // grow the map with names of its own.
    return Map().value(name, 0);
}

void RegisterControlId(const QString& name, UINT id) {
    Map().insert(name, id);
}

QStringList RegisteredControlNames() {
    QStringList names;
    for (auto it = Map().cbegin(); it != Map().cend(); ++it)
        if (it.value() != 0) names.append(it.key());
    return names;
}
