// The parts of a window that are no windows of their own, as a screen reader sees them:
// its items (a list box's rows, a combo box's choices), list items with the window as
// their parent, named by their text, selectable and pressed to select them; and the texts
// its picture draws, static texts. A part is told by its index; once the window has fewer
// of them or is gone, the description is no longer valid.
#pragma once

#include <QAccessible>
#include <QPointer>

#include "platform/DrawnText.h"

class CWnd;
class CWndWidget;
class QWidget;

// Where a rectangle in a window's client coordinates shows on the screen, in the screen's
// device pixels.
QRect ScreenRectForReaders(const QRect& clientRect, const QWidget* widget);

class CWndPartAccessible : public QAccessibleInterface {
public:
    CWndPartAccessible(CWndWidget* widget, int index);

    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    int Index() const { return m_index; }

protected:
    CWnd* Wnd() const;
    QRect OnScreen(const QRect& clientRect) const;

    QPointer<CWndWidget> m_widget;
    int m_index;
};

class CWndItemAccessible final : public CWndPartAccessible, public QAccessibleActionInterface {
public:
    using CWndPartAccessible::CWndPartAccessible;

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class CWndDrawnTextAccessible final : public CWndPartAccessible {
public:
    using CWndPartAccessible::CWndPartAccessible;

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override;
};

// The texts a window's picture draws that show, in reading order.
DrawnTexts ShownDrawnTexts(const CWnd* wnd);
