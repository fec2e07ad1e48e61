// A recorder of what windows tell screen readers, for accessibility tests.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <string>
#include <utility>

#include "platform/WndAccessible.h"

// Records what screen readers are told while it lives, one line per event: its kind, then
// what it carries ("TextInserted 2 c" at a position, "TextUpdated 0 ab>xy",
// "TextCaretMoved 3", "Focus 2" for a child).
class ToldScreenReaders {
public:
    // Installs the recorder as the sink and keeps the sink it replaces; Record never forwards, so
    // that sink hears nothing until the destructor puts it back.
    ToldScreenReaders() {
        m_previous = SetAccessibleEventSink([this](QAccessibleEvent* event) { Record(event); });
    }
    ~ToldScreenReaders() { SetAccessibleEventSink(std::move(m_previous)); }
    // Lines joined with " | ", e.g. "Focus 2 | TextCaretMoved 3"; empty when nothing was told.
    std::string Events() const { return events.join(" | ").toStdString(); }
    QStringList events;

private:
    void Record(QAccessibleEvent* event) {
        QString line;
        switch (event->type()) {
            case QAccessible::TextInserted: {
                // The cast relies on Qt giving an event of this type as its text-insert subclass;
                // the same holds for each cast below.
                auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
                line = QStringLiteral("TextInserted %1 %2")
                           .arg(insert->changePosition())
                           .arg(insert->textInserted());
                break;
            }
            case QAccessible::TextRemoved: {
                auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
                line = QStringLiteral("TextRemoved %1 %2")
                           .arg(remove->changePosition())
                           .arg(remove->textRemoved());
                break;
            }
            case QAccessible::TextUpdated: {
                auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
                // The two-string arg fills %2 with the removed text and %3 with the inserted one.
                line = QStringLiteral("TextUpdated %1 %2>%3")
                           .arg(update->changePosition())
                           .arg(update->textRemoved(), update->textInserted());
                break;
            }
            case QAccessible::TextCaretMoved:
                line = QStringLiteral("TextCaretMoved %1")
                           .arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
                break;
            case QAccessible::ValueChanged:
                line = "ValueChanged " +
                       static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
                break;
            case QAccessible::StateChanged: {
                // Only the expanded and checked flags are written out; any other state change
                // gives a bare "StateChanged".
                const QAccessible::State changed =
                    static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
                line = "StateChanged";
                if (changed.expanded) line += " expanded";
                if (changed.checked) line += " checked";
                break;
            }
            case QAccessible::NameChanged:
                line = "NameChanged";
                break;
            case QAccessible::DescriptionChanged:
                line = "DescriptionChanged";
                break;
            case QAccessible::SelectionWithin:
                line = "SelectionWithin";
                break;
            case QAccessible::ObjectCreated:
                line = "ObjectCreated";
                break;
            case QAccessible::ObjectDestroyed:
                line = "ObjectDestroyed";
                break;
            case QAccessible::Focus:
                // The child index the event names; Qt gives -1 when the event is about the object
                // itself.
                line = QStringLiteral("Focus %1").arg(event->child());
                break;
            case QAccessible::Selection:
                line = QStringLiteral("Selection %1").arg(event->child());
                break;
            default:
                // Any other kind shows as "Event" and its type number in hex, so an unexpected
                // event still appears in the listing and breaks an exact comparison.
                line = QStringLiteral("Event %1").arg(int(event->type()), 0, 16);
                break;
        }
        events << line;
    }
    // The sink that was installed before this recorder; the destructor restores it.
    AccessibleEventSink m_previous;
};
