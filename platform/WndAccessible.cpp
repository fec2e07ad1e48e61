#include "platform/WndAccessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Wnd.h"
#include "platform/WndItemAccessible.h"
#include "platform/WndWidget.h"

namespace {

// One window's widget as a screen reader sees it. The window may go before its widget
// does (the widget is deleted later): the description then falls back on the widget's.
class CWndAccessible final : public QAccessibleWidget,
                             public QAccessibleValueInterface,
                             public QAccessibleTextInterface {
public:
    explicit CWndAccessible(CWndWidget* widget) : QAccessibleWidget(widget) {}
    ~CWndAccessible() override {
        for (const QAccessible::Id id : m_itemIds) QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override {
        const CWnd* wnd = Wnd();
        return wnd ? wnd->AccessibleRole() : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override {
        const CWnd* wnd = Wnd();
        if (!wnd) return QAccessibleWidget::text(t);
        switch (t) {
            case QAccessible::Name:
                return wnd->AccessibleName();
            case QAccessible::Description:
                return wnd->AccessibleDescription();
            case QAccessible::Value: {
                const QString value = wnd->AccessibleValue();
                if (!value.isEmpty()) return value;
                if (const std::optional<AccessibleRange> range = wnd->AccessibleRangeValue())
                    return QString::number(range->value);
                return {};
            }
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const CWnd* wnd = Wnd();
        if (!wnd) return state;
        state.disabled = !wnd->IsWindowEnabled();
        state.invisible = !wnd->IsWindowVisible();
        state.focusable = (wnd->GetStyle() & WS_TABSTOP) != 0;
        state.focused = CWnd::GetFocus() == wnd;
        wnd->AccessibleState(&state);
        return state;
    }

    // ---- Child windows, then items ----------------------------------------------------
    int childCount() const override {
        const CWnd* wnd = Wnd();
        return QAccessibleWidget::childCount() + (wnd ? wnd->AccessibleItemCount() : 0);
    }

    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleWidget::childCount();
        if (index < windows) return QAccessibleWidget::child(index);
        const CWnd* wnd = Wnd();
        const int item = index - windows;
        if (!wnd || item >= wnd->AccessibleItemCount()) return nullptr;
        return Item(item);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || child->object()) return QAccessibleWidget::indexOfChild(child);
        for (std::size_t i = 0; i < m_itemIds.size(); ++i)
            if (QAccessible::accessibleInterface(m_itemIds[i]) == child)
                return child->isValid() ? QAccessibleWidget::childCount() + int(i) : -1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        if (QAccessibleInterface* window = QAccessibleWidget::childAt(x, y)) return window;
        const CWnd* wnd = Wnd();
        for (int i = 0; wnd && i < wnd->AccessibleItemCount(); ++i)
            if (QAccessibleInterface* item = Item(i); item->rect().contains(x, y)) return item;
        return nullptr;
    }

    // While the window has the focus, the keyboard works on its selected item.
    QAccessibleInterface* focusChild() const override {
        const CWnd* wnd = Wnd();
        if (wnd && CWnd::GetFocus() == wnd)
            for (int i = 0; i < wnd->AccessibleItemCount(); ++i)
                if (wnd->IsAccessibleItemSelected(i)) return Item(i);
        return QAccessibleWidget::focusChild();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        const CWnd* wnd = Wnd();
        if (type == QAccessible::ValueInterface && wnd && wnd->AccessibleRangeValue())
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface && wnd && wnd->AccessibleCaret())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // ---- Actions ----------------------------------------------------------------------
    QStringList actionNames() const override {
        const CWnd* wnd = Wnd();
        QStringList names;
        if (wnd && wnd->HasAccessibleAction() && wnd->IsWindowEnabled())
            names << QAccessibleActionInterface::pressAction();
        if (wnd && (wnd->GetStyle() & WS_TABSTOP) && wnd->IsWindowEnabled())
            names << QAccessibleActionInterface::setFocusAction();
        return names;
    }

    void doAction(const QString& name) override {
        CWnd* wnd = Wnd();
        if (!wnd || !actionNames().contains(name)) return;
        if (name == QAccessibleActionInterface::pressAction())
            wnd->DoAccessibleAction();
        else if (name == QAccessibleActionInterface::setFocusAction())
            wnd->SetFocus();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // ---- A number in a range ---------------------------------------------------------
    QVariant currentValue() const override { return Range().value; }
    void setCurrentValue(const QVariant& value) override {
        if (CWnd* wnd = Wnd(); wnd && wnd->IsWindowEnabled())
            wnd->SetAccessibleRangeValue(value.toDouble());
    }
    QVariant maximumValue() const override { return Range().maximum; }
    QVariant minimumValue() const override { return Range().minimum; }
    QVariant minimumStepSize() const override { return Range().step; }

    // ---- Text read by characters ------------------------------------------------------
    // The text has a caret but no selection.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override {
        const CWnd* wnd = Wnd();
        return wnd ? wnd->AccessibleCaret().value_or(0) : 0;
    }
    void setCursorPosition(int position) override {
        if (CWnd* wnd = Wnd(); wnd && wnd->IsWindowEnabled()) wnd->SetAccessibleCaret(position);
    }
    QString text(int startOffset, int endOffset) const override {
        const QString value = Value();
        startOffset = std::clamp(startOffset, 0, int(value.size()));
        endOffset = std::clamp(endOffset, startOffset, int(value.size()));
        return value.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Value().size()); }
    QRect characterRect(int offset) const override {
        const CWnd* wnd = Wnd();
        const QRect local = wnd ? wnd->AccessibleCharacterRect(offset) : QRect();
        if (local.isEmpty()) return {};
        return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run without attributes over the whole text.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // The description of item `index`, made at the first request and kept for the life of
    // this one, so that a screen reader sees the same item each time.
    QAccessibleInterface* Item(int index) const {
        while (int(m_itemIds.size()) <= index) {
            auto* item =
                new CWndItemAccessible(static_cast<CWndWidget*>(widget()), int(m_itemIds.size()));
            m_itemIds.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(m_itemIds[index]);
    }

    QString Value() const {
        const CWnd* wnd = Wnd();
        return wnd ? wnd->AccessibleValue() : QString();
    }
    CWnd* Wnd() const {
        auto* widget = static_cast<CWndWidget*>(object());
        return widget ? widget->Wnd() : nullptr;
    }
    AccessibleRange Range() const {
        const CWnd* wnd = Wnd();
        const std::optional<AccessibleRange> range =
            wnd ? wnd->AccessibleRangeValue() : std::nullopt;
        return range.value_or(AccessibleRange{});
    }

    mutable std::vector<QAccessible::Id> m_itemIds;
};

AccessibleEventSink& EventSink() {
    static AccessibleEventSink sink;
    return sink;
}

void Tell(QAccessibleEvent* event) {
    if (EventSink())
        EventSink()(event);
    else
        QAccessible::updateAccessibility(event);
}

QAccessibleInterface* CreateWndAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<CWndWidget*>(object);
    return widget ? new CWndAccessible(widget) : nullptr;
}

}  // namespace

AccessibleEventSink SetAccessibleEventSink(AccessibleEventSink sink) {
    return std::exchange(EventSink(), std::move(sink));
}

void InstallWndAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(&CreateWndAccessible);
        return true;
    }();
    (void)installed;
}

// ---- What a window tells by default -----------------------------------------------------

QAccessible::Role CWnd::AccessibleRole() const {
    return m_parent ? QAccessible::Client : QAccessible::Window;
}

QString CWnd::AccessibleName() const {
    return GetWindowText();
}

void CWnd::NotifyAccessible(QAccessible::Event event) {
    if (!m_widget) return;
    if (event == QAccessible::ValueChanged) {
        const std::optional<AccessibleRange> range = AccessibleRangeValue();
        QAccessibleValueChangeEvent change(
            m_widget, range ? QVariant(range->value) : QVariant(AccessibleValue()));
        Tell(&change);
        return;
    }
    QAccessibleEvent plain(m_widget, event);
    Tell(&plain);
}

void CWnd::NotifyAccessibleTextChanged(const QString& oldText) {
    if (!m_widget) return;
    QAccessibleTextUpdateEvent change(m_widget, 0, oldText, AccessibleValue());
    Tell(&change);
}

void CWnd::NotifyAccessibleCaretMoved() {
    const std::optional<int> caret = AccessibleCaret();
    if (!m_widget || !caret) return;
    QAccessibleTextCursorEvent moved(m_widget, *caret);
    Tell(&moved);
}

void CWnd::NotifyAccessibleItemSelected(int index) {
    if (!m_widget || index < 0 || index >= AccessibleItemCount()) return;
    // Items follow the child windows among the window's children.
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(m_widget);
    const int child = self ? self->childCount() - AccessibleItemCount() + index : index;
    QAccessibleEvent selection(m_widget, QAccessible::Selection);
    selection.setChild(child);
    Tell(&selection);
    if (GetFocus() != this) return;
    QAccessibleEvent focus(m_widget, QAccessible::Focus);
    focus.setChild(child);
    Tell(&focus);
}

void CWnd::NotifyAccessibleState(QAccessible::State changed) {
    if (!m_widget) return;
    QAccessibleStateChangeEvent change(m_widget, changed);
    Tell(&change);
}
