#include "platform/WndAccessible.h"

#include <QAccessibleWidget>

#include "platform/Wnd.h"
#include "platform/WndWidget.h"

namespace {

// One window's widget as a screen reader sees it. The window may go before its widget
// does (the widget is deleted later): the description then falls back on the widget's.
class CWndAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CWndAccessible(CWndWidget* widget) : QAccessibleWidget(widget) {}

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

    void* interface_cast(QAccessible::InterfaceType type) override {
        const CWnd* wnd = Wnd();
        if (type == QAccessible::ValueInterface && wnd && wnd->AccessibleRangeValue())
            return static_cast<QAccessibleValueInterface*>(this);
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

private:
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
};

QAccessibleInterface* CreateWndAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<CWndWidget*>(object);
    return widget ? new CWndAccessible(widget) : nullptr;
}

}  // namespace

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
        QAccessible::updateAccessibility(&change);
        return;
    }
    QAccessibleEvent plain(m_widget, event);
    QAccessible::updateAccessibility(&plain);
}

void CWnd::NotifyAccessibleState(QAccessible::State changed) {
    if (!m_widget) return;
    QAccessibleStateChangeEvent change(m_widget, changed);
    QAccessible::updateAccessibility(&change);
}
