/*
 * Lets screen readers see each window through Qt's accessibility layer. A factory, installed once,
 * gives every CWndWidget a CWndAccessible and gives the caret block an interface that is never
 * valid. CWndAccessible gets its role, texts, state, relations, range value, caret text and edits
 * from the window's Accessible... handlers. Its children are drawn texts, listed child widgets,
 * then items; the text and item descriptions are registered when first asked for and deleted along
 * with it. The window's Notify... methods turn changes into Qt events and send them through Tell,
 * which hands them to an installed sink, or to Qt only while accessibility is active.
 */
#include "platform/WndAccessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/AtspiEvents.h"
#include "platform/Wnd.h"
#include "platform/WndItemAccessible.h"
#include "platform/WndWidget.h"

namespace {

// Whether a child widget is among a window's children for screen readers: a child window
// that is shown, or a widget the window hosts (a web view); never the caret's block, nor
// a layered window drawn on the window's surface (its pixels are the window's own look).
bool IsListedChild(const QAccessibleInterface* child) {
    // The caret block is dropped here, because its interface always reports itself invalid.
    if (!child || !child->isValid()) return false;
    const auto* widget = qobject_cast<const CWndWidget*>(child->object());
    // A widget that is not a window's own is one the window hosts, and it is always listed.
    if (!widget) return true;
    const CWnd* wnd = widget->Wnd();
    // A window's widget is listed only when the window has a parent and WS_VISIBLE set, so
    // top-level windows never appear under another window.
    return wnd && wnd->GetParent() && (wnd->GetStyle() & WS_VISIBLE);
}

// One window's widget as a screen reader sees it. The window may go before its widget
// does (the widget is deleted later): the description then falls back on the widget's.
// Its children are the texts its picture draws (in reading order), its child windows and
// hosted widgets, then its items.
class CWndAccessible final : public QAccessibleWidget,
                             public QAccessibleValueInterface,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit CWndAccessible(CWndWidget* widget) : QAccessibleWidget(widget) {}
    // The item and text descriptions were registered with Qt by PartAt and stay in Qt's registry
    // until they are deleted here by id.
    ~CWndAccessible() override {
        for (const QAccessible::Id id : m_itemIds) QAccessible::deleteAccessibleInterface(id);
        for (const QAccessible::Id id : m_textIds) QAccessible::deleteAccessibleInterface(id);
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
            // The window's text value wins; only an empty one falls back on the range, e.g. an
            // empty value with a range value of 42.5 gives "42.5".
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

    QRect rect() const override {
        const CWnd* wnd = Wnd();
        // A hidden widget, or a window that is already gone, gets Qt's own rectangle; otherwise
        // the widget's local rectangle is mapped through ScreenRectForReaders.
        if (!wnd || !widget()->isVisible()) return QAccessibleWidget::rect();
        return ScreenRectForReaders(widget()->rect(), widget());
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const CWnd* wnd = Wnd();
        if (!wnd) return state;
        // The window's enabled, visible, tab-stop and focus facts replace Qt's, and the window's
        // own AccessibleState handler runs last, so its changes win.
        state.disabled = !wnd->IsWindowEnabled();
        state.invisible = !wnd->IsWindowVisible();
        state.focusable = (wnd->GetStyle() & WS_TABSTOP) != 0;
        state.focused = CWnd::GetFocus() == wnd;
        wnd->AccessibleState(&state);
        return state;
    }

    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> related;
        const CWnd* wnd = Wnd();
        if (!wnd) return related;
        // A label window without a widget has no description and adds nothing.
        if (match & QAccessible::Label)
            if (const CWnd* label = wnd->AccessibleLabel())
                if (QAccessibleInterface* described = Describe(label))
                    related.append({described, QAccessible::Label});
        if (match & QAccessible::Labelled) {
            // Every window this one labels, anywhere in its top-level window.
            const auto visit = [&](const auto& self, const CWnd* parent) -> void {
                for (const CWnd* child : parent->GetChildrenInCreationOrder()) {
                    if (child->AccessibleLabel() == wnd)
                        if (QAccessibleInterface* described = Describe(child))
                            related.append({described, QAccessible::Labelled});
                    self(self, child);
                }
            };
            visit(visit, wnd->GetTopLevelParent());
        }
        return related;
    }

    // ---- Drawn texts, child windows, then items ---------------------------------------
    int childCount() const override {
        // Recounted on every call from the three sources, so the count follows the window as it
        // changes.
        return TextCount() + int(ListedChildren().size()) + ItemCount();
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0) return nullptr;
        const int texts = TextCount();
        // Example: with 2 texts, 1 listed child and 3 items, indexes 0 and 1 are texts, 2 is the
        // child, 3 to 5 are items 0 to 2, and 6 gives null.
        if (index < texts) return Text(index);
        index -= texts;
        const std::vector<QAccessibleInterface*> windows = ListedChildren();
        if (index < int(windows.size())) return windows[size_t(index)];
        index -= int(windows.size());
        return index < ItemCount() ? Item(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->isValid()) return -1;
        // Pointer comparison works because PartAt hands back the same registered interface for a
        // part every time.
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }

    // x and y in the screen's device pixels, as every place is told.
    QAccessibleInterface* childAt(int x, int y) const override {
        // Walks backwards so that, where rectangles overlap, a later child (an item before a
        // window, a window before a text) wins.
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* part = child(i);
            if (part && part->rect().contains(x, y)) return part;
        }
        return nullptr;
    }

    // While the window has the focus, the keyboard works on its selected item.
    QAccessibleInterface* focusChild() const override {
        const CWnd* wnd = Wnd();
        // The first selected item in index order becomes the focus child; with none selected, or
        // without the focus, Qt answers.
        if (wnd && CWnd::GetFocus() == wnd)
            for (int i = 0; i < ItemCount(); ++i)
                if (wnd->IsAccessibleItemSelected(i)) return Item(i);
        return QAccessibleWidget::focusChild();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        const CWnd* wnd = Wnd();
        // Each interface is offered only while the window supports it: a range value, a caret, and
        // for editing also the editable state.
        if (type == QAccessible::ValueInterface && wnd && wnd->AccessibleRangeValue())
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface && wnd && wnd->AccessibleCaret())
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && wnd && wnd->AccessibleCaret() &&
            state().editable)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // ---- Actions ----------------------------------------------------------------------
    QStringList actionNames() const override {
        const CWnd* wnd = Wnd();
        QStringList names;
        // Both actions are listed only while the window is enabled, so a disabled window never
        // runs either of them.
        if (wnd && wnd->HasAccessibleAction() && wnd->IsWindowEnabled())
            names << QAccessibleActionInterface::pressAction();
        if (wnd && (wnd->GetStyle() & WS_TABSTOP) && wnd->IsWindowEnabled())
            names << QAccessibleActionInterface::setFocusAction();
        return names;
    }

    void doAction(const QString& name) override {
        CWnd* wnd = Wnd();
        // Checking against actionNames turns a request for a disabled or unsupported action into a
        // no-op.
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
    // With no selections, the selection setters are left empty on purpose.
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override {
        const CWnd* wnd = Wnd();
        // A window without a caret reports position 0.
        return wnd ? wnd->AccessibleCaret().value_or(0) : 0;
    }
    void setCursorPosition(int position) override {
        if (CWnd* wnd = Wnd(); wnd && wnd->IsWindowEnabled()) wnd->SetAccessibleCaret(position);
    }
    QString text(int startOffset, int endOffset) const override {
        const QString value = Value();
        // Offsets are clamped into the text, e.g. for "abc", text(-1, 10) gives "abc" and text(2,
        // 1) gives "" because the end is raised to the start.
        startOffset = std::clamp(startOffset, 0, int(value.size()));
        endOffset = std::clamp(endOffset, startOffset, int(value.size()));
        return value.mid(startOffset, endOffset - startOffset);
    }
    // Counts UTF-16 code units, so a surrogate pair counts as two.
    int characterCount() const override { return int(Value().size()); }
    QRect characterRect(int offset) const override {
        const CWnd* wnd = Wnd();
        // The window's rectangle for the character goes through the same mapping as rect().
        return wnd ? ScreenRectForReaders(wnd->AccessibleCharacterRect(offset), widget()) : QRect();
    }
    // No hit testing by point: -1 means no character.
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run without attributes over the whole text.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // ---- Text a screen reader edits ---------------------------------------------------
    void deleteText(int startOffset, int endOffset) override {
        // Deletes and inserts both become replacements, so the window handles a single edit call,
        // and disabled windows ignore all three.
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (CWnd* wnd = Wnd(); wnd && wnd->IsWindowEnabled())
            wnd->ReplaceAccessibleText(startOffset, endOffset, text);
    }

private:
    static QAccessibleInterface* Describe(const CWnd* wnd) {
        // The interface Qt gives for a window's widget comes from the installed factory, so it is
        // a CWndAccessible.
        return wnd && wnd->Widget() ? QAccessible::queryAccessibleInterface(wnd->Widget())
                                    : nullptr;
    }

    std::vector<QAccessibleInterface*> ListedChildren() const {
        std::vector<QAccessibleInterface*> listed;
        // Filters Qt's own view of the widget's children through IsListedChild.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            if (QAccessibleInterface* child = QAccessibleWidget::child(i); IsListedChild(child))
                listed.push_back(child);
        return listed;
    }

    int TextCount() const { return int(ShownDrawnTexts(Wnd()).size()); }
    int ItemCount() const {
        const CWnd* wnd = Wnd();
        return wnd ? wnd->AccessibleItemCount() : 0;
    }

    // The description of part `index`, made at the first request and kept for the life of
    // this one, so that a screen reader sees the same part each time.
    template <class Part>
    QAccessibleInterface* PartAt(std::vector<QAccessible::Id>& ids, int index) const {
        // Creates every missing part up to `index`, each told its own index, so ids[i] always
        // describes part i; e.g. a first Item(2) creates parts 0, 1 and 2. The list only ever
        // grows.
        while (int(ids.size()) <= index) {
            auto* part = new Part(static_cast<CWndWidget*>(widget()), int(ids.size()));
            ids.push_back(QAccessible::registerAccessibleInterface(part));
        }
        return QAccessible::accessibleInterface(ids[size_t(index)]);
    }
    QAccessibleInterface* Item(int index) const {
        return PartAt<CWndItemAccessible>(m_itemIds, index);
    }
    QAccessibleInterface* Text(int index) const {
        return PartAt<CWndDrawnTextAccessible>(m_textIds, index);
    }

    QString Value() const {
        const CWnd* wnd = Wnd();
        return wnd ? wnd->AccessibleValue() : QString();
    }
    CWnd* Wnd() const {
        // object() is null once the widget has been destroyed, and the widget's window may be gone
        // even while it lives.
        auto* widget = static_cast<CWndWidget*>(object());
        return widget ? widget->Wnd() : nullptr;
    }
    AccessibleRange Range() const {
        const CWnd* wnd = Wnd();
        const std::optional<AccessibleRange> range =
            wnd ? wnd->AccessibleRangeValue() : std::nullopt;
        return range.value_or(AccessibleRange{});
    }

    // Mutable because parts are created on demand inside const accessors.
    mutable std::vector<QAccessible::Id> m_itemIds;
    mutable std::vector<QAccessible::Id> m_textIds;
};

// The caret's block: no interface a screen reader finds, so the blinking tells nothing.
class CUnreadAccessible final : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    // Being invalid makes Qt and IsListedChild skip it.
    bool isValid() const override { return false; }
};

// A function-local static is built on first use, so a sink can be set before any other static is
// initialised.
AccessibleEventSink& EventSink() {
    static AccessibleEventSink sink;
    return sink;
}

void Tell(QAccessibleEvent* event) {
    // An installed sink takes every event in place of Qt, even when no screen reader listens.
    if (EventSink()) {
        EventSink()(event);
        return;
    }
    // Without a screen reader nobody hears it, and Qt would describe the window for
    // nothing.
    if (!QAccessible::isActive()) return;
    QAccessible::updateAccessibility(event);
    // Selection changes inside the window are also passed on to TellSelectionChangedToAtspi.
    if (event->type() == QAccessible::SelectionWithin)
        TellSelectionChangedToAtspi(event->accessibleInterface());
}

// The class name is ignored; returning null leaves every other object to Qt's other factories and
// defaults.
QAccessibleInterface* CreateWndAccessible(const QString&, QObject* object) {
    if (auto* widget = qobject_cast<CWndWidget*>(object)) return new CWndAccessible(widget);
    if (IsCaretBlock(object)) return new CUnreadAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// True when `index` falls between a high and a low surrogate, where a cut would split a pair; e.g.
// in "a😀", index 2 is such a place.
bool IsPairAt(const QString& text, int index) {
    return index > 0 && index < text.size() && text[index - 1].isHighSurrogate() &&
           text[index].isLowSurrogate();
}

}  // namespace

AccessibleEventSink SetAccessibleEventSink(AccessibleEventSink sink) {
    // The replaced sink is returned; an empty one makes EventSink() test false, so Tell goes back
    // to Qt.
    return std::exchange(EventSink(), std::move(sink));
}

void InstallWndAccessibleFactory() {
    // A static initialised by a lambda runs the installation exactly once, even with concurrent
    // callers.
    static const bool installed = [] {
        QAccessible::installFactory(&CreateWndAccessible);
        return true;
    }();
    (void)installed;
}

QRect ToDevicePixels(const QRect& logical, const QPoint& screenOrigin, qreal factor) {
    // Scales the offset from the screen origin, e.g. origin (1920,0), factor 2, rect (2000,10)
    // 50×20 gives corners (2080,20) and (2180,60), so the result is (2080,20) 100×40.
    const auto scale = [&](const QPoint& point) {
        return screenOrigin + (QPointF(point - screenOrigin) * factor).toPoint();
    };
    const QPoint start = scale(logical.topLeft());
    // The far corner is top-left plus size rather than bottomRight(), which QRect places one pixel
    // inside, and the size is the difference of two rounded corners.
    const QPoint end = scale(logical.topLeft() + QPoint(logical.width(), logical.height()));
    return QRect(start, QSize(end.x() - start.x(), end.y() - start.y()));
}

AccessibleTextChange DiffAccessibleText(const QString& before, const QString& after, int changeAt) {
    const int n = int(before.size()), m = int(after.size());
    int prefix = 0;
    while (prefix < n && prefix < m && before[prefix] == after[prefix]) ++prefix;
    // `changeAt` only pulls the change earlier; e.g. "ab" to "abb" gives an insert of "b" at 2,
    // but at 1 when changeAt is 1.
    if (changeAt >= 0) prefix = std::min(prefix, changeAt);
    // A pair is one character: a change inside one takes the whole pair.
    if (IsPairAt(before, prefix) || IsPairAt(after, prefix)) --prefix;
    int suffix = 0;
    // `room` stops the common suffix from overlapping the common prefix when one text is a copy of
    // the other with a repeat.
    const int room = std::min(n, m) - prefix;
    while (suffix < room && before[n - 1 - suffix] == after[m - 1 - suffix]) ++suffix;
    // The suffix starts at n - suffix, and is shortened by one when it would start on a pair's low
    // half.
    if (IsPairAt(before, n - suffix) || IsPairAt(after, m - suffix)) --suffix;
    return {prefix, before.mid(prefix, n - prefix - suffix),
            after.mid(prefix, m - prefix - suffix)};
}

// ---- What a window tells by default -----------------------------------------------------

QAccessible::Role CWnd::AccessibleRole() const {
    // By default, child windows are clients and top-level windows are windows.
    return m_parent ? QAccessible::Client : QAccessible::Window;
}

QString CWnd::AccessibleName() const {
    return GetWindowText();
}

void CWnd::NotifyAccessible(QAccessible::Event event) {
    if (!m_widget) return;
    // A value change carries the range value when there is one, and the text value otherwise.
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

void CWnd::NotifyAccessibleTextChanged(const QString& oldText, int changeAt) {
    if (!m_widget) return;
    const AccessibleTextChange change = DiffAccessibleText(oldText, AccessibleValue(), changeAt);
    // Without a caret, the position after the inserted text is reported, e.g. inserting "xy" at 3
    // gives 5.
    const int caret = AccessibleCaret().value_or(change.position + int(change.inserted.size()));
    // An unchanged text sends nothing.
    if (change.removed.isEmpty() && change.inserted.isEmpty()) return;
    // Pure insertions and pure removals get their own events; anything else is sent as an update.
    if (change.removed.isEmpty()) {
        QAccessibleTextInsertEvent inserted(m_widget, change.position, change.inserted);
        inserted.setCursorPosition(caret);
        Tell(&inserted);
    } else if (change.inserted.isEmpty()) {
        QAccessibleTextRemoveEvent removed(m_widget, change.position, change.removed);
        removed.setCursorPosition(caret);
        Tell(&removed);
    } else {
        QAccessibleTextUpdateEvent replaced(m_widget, change.position, change.removed,
                                            change.inserted);
        replaced.setCursorPosition(caret);
        Tell(&replaced);
    }
}

void CWnd::NotifyAccessibleCaretMoved() {
    const std::optional<int> caret = AccessibleCaret();
    // Nothing is sent without a widget or a caret.
    if (!m_widget || !caret) return;
    QAccessibleTextCursorEvent moved(m_widget, *caret);
    Tell(&moved);
}

void CWnd::NotifyAccessibleItemState(int index) {
    if (!m_widget || index < 0 || index >= AccessibleItemCount()) return;
    // Items follow the drawn texts and the child windows among the window's children.
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(m_widget);
    // Items are the last ItemCount children, e.g. 6 children with 3 items maps item 1 to child 4;
    // without an interface the item index is used as it is.
    const int child = self ? self->childCount() - AccessibleItemCount() + index : index;
    QAccessibleEvent selection(m_widget, QAccessible::Selection);
    selection.setChild(child);
    Tell(&selection);
}

void CWnd::NotifyAccessibleItemSelected(int previous, int index) {
    if (!m_widget) return;
    // Out-of-range indexes are ignored by NotifyAccessibleItemState, so a previous index of -1
    // sends nothing.
    if (previous != index) NotifyAccessibleItemState(previous);
    NotifyAccessibleItemState(index);
    QAccessibleEvent within(m_widget, QAccessible::SelectionWithin);
    Tell(&within);
    // A focus event follows only when this window has the focus and the new index is a real item.
    if (GetFocus() != this || index < 0 || index >= AccessibleItemCount()) return;
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(m_widget);
    QAccessibleEvent focus(m_widget, QAccessible::Focus);
    focus.setChild(self ? self->childCount() - AccessibleItemCount() + index : index);
    Tell(&focus);
}

void CWnd::NotifyAccessibleState(QAccessible::State changed) {
    if (!m_widget) return;
    QAccessibleStateChangeEvent change(m_widget, changed);
    Tell(&change);
}

void CWnd::NotifyAccessibleShown(bool shown) {
    // Only child windows announce showing and hiding, as creation and destruction.
    if (!m_widget || !m_parent) return;
    QAccessibleEvent event(m_widget,
                           shown ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
    Tell(&event);
}
