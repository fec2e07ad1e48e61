// One item of a window (a list box's row, a combo box's choice) as a screen reader sees
// it: a list item with the window as its parent, named by its text, selectable, and
// pressed to select it. The item is told by its index; once the window has fewer items
// or is gone, the description is no longer valid.
#pragma once

#include <QAccessible>
#include <QPointer>

class CWnd;
class CWndWidget;

class CWndItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CWndItemAccessible(CWndWidget* widget, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int Index() const { return m_index; }

private:
    CWnd* Wnd() const;

    QPointer<CWndWidget> m_widget;
    int m_index;
};
