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
    auto& map = Map();
    auto it = map.find(name);
    if (it == map.end()) it = map.insert(name, 0);
    return *it;
}

void RegisterControlId(const QString& name, UINT id) {
    Map().insert(name, id);
}
