#include "platform/AtspiEvents.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

// The name under which Qt's bridge opens its connection to the accessibility bus, and
// the paths under which it shows the program's objects there.
const char kBridgeConnection[] = "a11y";
const char kObjectPathPrefix[] = "/org/a11y/atspi/accessible/";
const char kObjectEvents[] = "org.a11y.atspi.Event.Object";

}  // namespace

void TellSelectionChangedToAtspi(QAccessibleInterface* iface) {
    if (!iface || !iface->isValid()) return;
    const QDBusConnection bus{QLatin1String(kBridgeConnection)};
    if (!bus.isConnected()) return;
    const QString path =
        QLatin1String(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(path, QLatin1String(kObjectEvents),
                                                     QStringLiteral("SelectionChanged"));
    // An AT-SPI event: kind, two numbers, a value, and the sender's properties (none).
    signal << QString() << 0 << 0 << QVariant::fromValue(QDBusVariant(QVariant(0)))
           << QVariantMap();
    bus.send(signal);
}
