#include "skinning/resources/ResourceInit.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterSkinResources() {
    Q_INIT_RESOURCE(skin_archive);
    Q_INIT_RESOURCE(string_tables);
}

void InitSkinResources() {
    static const bool registered = (RegisterSkinResources(), true);
    (void)registered;
}
