/*
 * Reads button records from skin XML and runs the skinned button. The state is chosen from
 * enabled, pressed, hover and toggle flags, but only among states that have a picture; that
 * picture is drawn, and its alpha decides where a press counts. A mouse press, Space or BM_CLICK
 * ends in Click, which tells the parent through WM_COMMAND/BN_CLICKED; the autorepeat timer sends
 * the same message directly. Screen-reader name and description come from the texts drawn by the
 * picture shown, and each paint checks whether they changed.
 */
#include "skinning/controls/SkinBtn.h"

#include <QPainter>
#include <utility>

#include "platform/Dc.h"
#include "skinning/controls/LatePicture.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/SkinXml.h"

namespace {

// The autorepeat timer's id; m_repeatTimer holds the value SetTimer returns, and 0 means none is
// running.
constexpr UINT kRepeatTimerId = 1;

// "up" first: every unknown name counts as up.
constexpr SkinStateName kButtonStates[] = {{"up", kButtonUp},
                                           {"down", kButtonDown},
                                           {"hover", kButtonHover},
                                           {"disabled", kButtonDisabled}};

QStringList TextsOf(const DrawnTexts& drawnTexts) {
    QStringList texts;
    for (const DrawnText& drawn : drawnTexts) texts.append(drawn.text);
    return texts;
}

// The three handlers cover pictures loaded now, late pictures of other states, and a late up
// picture with a known outline.
void LoadButtonTextures(pugi::xml_node element, SkinButtonRecord& record) {
    // The button is as large as its up picture.
    const auto takeSize = [&record](QSize up) {
        // Fills only a size the skin left at 0: width 0 with a 40x20 up picture gives width 40.
        if (record.width == 0) record.width = static_cast<UINT>(up.width());
        if (record.height == 0) record.height = static_cast<UINT>(up.height());
    };
    const auto store = [&record, &takeSize](UINT state, QImage picture, const DrawnTexts& texts) {
        record.StorePicture(state, std::move(picture));
        record.stateTexts[state] = TextsOf(texts);
        // Runs after every store, so the size is taken whatever order the states arrive in.
        if (const QImage* up = record.Picture(kButtonUp)) takeSize(LogicalSize(*up));
    };
    // The others are not shown at start.
    const auto late = [&record](UINT state, std::shared_ptr<CLatePicture> picture) {
        record.StoreLatePicture(state, std::move(picture));
    };
    // An up picture the program carries tells its size and texts unmade: a button that is
    // disabled before it shows never waits for it.
    const auto lateUp = [&record, &takeSize](UINT state, std::shared_ptr<CLatePicture> picture) {
        // Texts and size come from the outline, so the picture itself need not be made yet.
        record.stateTexts[state] = TextsOf(picture->Outline()->drawnTexts);
        takeSize(picture->OutlineSize());
        record.StoreLatePicture(state, std::move(picture));
    };
    ForEachStateTexture(element, "button", kButtonStates, store, late, lateUp);
}

// Framework commands a button may carry, and the string that names each.
QString CommandName(UINT id) {
    // Any other id gives an empty name.
    switch (id) {
        case ID_APP_EXIT:
            return LoadLocalizedString(kStringClose);
        case SC_MINIMIZE:
            return LoadLocalizedString(kStringMinimize);
        default:
            return {};
    }
}

}  // namespace

void LoadButtonRecord(pugi::xml_node element, SkinButtonRecord& record) {
    LoadRecordWithInherit(element, "button", record, [](pugi::xml_node own, auto& record) {
        XmlReadInt(own, "ignoretexturealphaforclicks", record.ignoreAlpha);
        XmlReadInt(own, "pushbutton", record.toggle);
        XmlReadInt(own, "autorepeat", record.repeatInterval);
        ApplyIdRule(own, record.id);
        LoadCommonControlItems(own, record);
        XmlReadExtent(own, "offsetx", record.x);
        XmlReadExtent(own, "offsety", record.y);
        // Textures come last, so takeSize fills only the width and height that the reads before it
        // left at 0.
        LoadButtonTextures(own, record);
    });
}

CSkinBtn::CSkinBtn() : CSkinCtrlBase(QStringLiteral("SkinButton")) {}

CSkinBtn::~CSkinBtn() {
    DestroyWindow();
}

std::unique_ptr<CSkinBtn> CSkinBtn::CreateFromSkin(pugi::xml_node element, CWnd* parent) {
    SkinButtonRecord record;
    LoadButtonRecord(element, record);
    auto button = std::make_unique<CSkinBtn>();
    // Null when the window cannot be created.
    if (!CreateControlFromRecord(*button, record, parent, WS_CHILD | WS_TABSTOP)) return nullptr;
    button->SetToggle(record.toggle != 0);
    button->SetRepeatInterval(record.repeatInterval);
    button->SetIgnoreAlpha(record.ignoreAlpha != 0);
    // Set before ShowWindow, so the first paint has a baseline of told texts and announces no
    // change.
    button->SetStateTexts(record.stateTexts);
    button->ShowWindow(SW_SHOWNORMAL);
    return button;
}

// Only a pixel with alpha exactly 0 refuses a press; no up picture, or a point outside it, counts
// as a hit.
bool CSkinBtn::HitTest(int x, int y) {
    if (m_ignoreAlpha) return true;
    const QImage* up = StateBitmap(kButtonUp);
    const std::optional<int> alpha = up ? AlphaAt(*up, x, y) : std::nullopt;
    return !alpha || *alpha != 0;
}

// Priority is disabled, pressed, hover, then checked or up, and each applies only if its picture
// exists. A checked toggle under the mouse shows down, not hover; without a down picture it shows
// nothing.
std::optional<UINT> CSkinBtn::ShownState() const {
    auto has = [this](UINT state) { return HasStateBitmap(static_cast<WORD>(state)); };
    const bool checkedToggle = m_toggle && m_checked;
    if (!IsWindowEnabled() && has(kButtonDisabled)) return kButtonDisabled;
    if (m_pressed && has(kButtonDown)) return kButtonDown;
    if (IsHovering() && has(kButtonHover)) {
        if (!checkedToggle) return kButtonHover;
        return has(kButtonDown) ? std::optional<UINT>(kButtonDown) : std::nullopt;
    }
    if (checkedToggle) return has(kButtonDown) ? std::optional<UINT>(kButtonDown) : std::nullopt;
    return has(kButtonUp) ? std::optional<UINT>(kButtonUp) : std::nullopt;
}

void CSkinBtn::DrawControl(CDC* dc, const CRect& rect) {
    // Runs before the early return, so texts are checked even when no picture is drawn.
    TellShownTexts();
    const std::optional<UINT> state = ShownState();
    if (!state || !dc || !dc->Painter()) return;
    const QRect area = rect.ToQRect();
    // The state was chosen only where HasStateBitmap holds, so its bitmap is present.
    DrawPicturePart(dc->Painter(), area.topLeft(), *StateBitmap(static_cast<WORD>(*state)), area);
}

bool CSkinBtn::Counts(CPoint point) {
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point) && HitTest(point.x, point.y);
}

void CSkinBtn::Click() {
    if (m_toggle) {
        m_checked = !m_checked;
        Invalidate(true);
        QAccessible::State checked;
        checked.checked = true;
        NotifyAccessibleState(checked);
    }
    // Posted, so the parent handles the click after this handler returns.
    NotifyClick(true);
}

void CSkinBtn::NotifyClick(bool post) {
    CWnd* parent = GetParent();
    if (!parent) return;
    // The low word is the control id and the high word is BN_CLICKED; lParam carries this button.
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), BN_CLICKED);
    if (post)
        parent->PostMessage(WM_COMMAND, wParam, ToLParam(this));
    else
        parent->SendMessage(WM_COMMAND, wParam, ToLParam(this));
}

void CSkinBtn::OnLButtonDown(UINT, CPoint point) {
    // Any press focuses the button, even on a transparent part that does not count.
    SetFocus();
    if (Counts(point)) {
        m_pressed = true;
        SetCapture();
        Invalidate(true);
        // The first repeat comes one interval after the press.
        if (m_repeatInterval > 0) m_repeatTimer = SetTimer(kRepeatTimerId, m_repeatInterval);
    }
    Default();
}

void CSkinBtn::OnLButtonUp(UINT, CPoint point) {
    // Releasing the capture tells this button it lost it, which ends the press; whether
    // the release completes a click depends on the press before that.
    const bool pressed = m_pressed;
    ReleaseCapture();
    if (pressed) {
        Invalidate(true);
        if (Counts(point)) {
            // Cleared before Click, so the state Click reports to screen readers already shows the
            // button released.
            m_pressed = false;
            Click();
        }
    }
    // Repeating stops on every release, whether or not it clicked.
    StopRepeating();
    m_pressed = false;
    Default();
}

void CSkinBtn::StopRepeating() {
    if (m_repeatTimer == 0) return;
    KillTimer(m_repeatTimer);
    m_repeatTimer = 0;
}

void CSkinBtn::AbandonPress() {
    StopRepeating();
    if (!m_pressed) return;
    m_pressed = false;
    Invalidate(true);
}

void CSkinBtn::OnCaptureChanged(CWnd* newCapture) {
    // A button that no longer gets the mouse cannot be held: no more repeats, no down picture.
    if (newCapture != this) AbandonPress();
    Default();
}

void CSkinBtn::OnTimer(UINT id) {
    // Other timer ids go to Default. A repeat flips a toggle without Click's screen-reader notice,
    // and is sent rather than posted.
    if (m_repeatTimer != 0 && id == m_repeatTimer) {
        if (m_toggle) m_checked = !m_checked;
        // Handled before the next tick; the parent may destroy the button meanwhile.
        const CWndWatch self(this);
        NotifyClick(false);
        // If the button is gone, no member may be touched.
        if (!self.Exists()) return;
    }
    Default();
}

void CSkinBtn::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // Space shows the press but takes no capture and starts no repeat.
    if (vk == VK_SPACE) m_pressed = true;
    CSkinCtrlBase::OnKeyDown(vk, repeat, flags);
}

void CSkinBtn::OnKeyUp(UINT vk, UINT, UINT) {
    // Any key release ends the press; only Space clicks.
    m_pressed = false;
    if (vk == VK_SPACE) Click();
    Default();
}

LRESULT CSkinBtn::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == BM_CLICK) {
        // A disabled button ignores BM_CLICK, including the screen-reader action that sends it.
        if (IsWindowEnabled()) Click();
        return 0;
    }
    return CSkinCtrlBase::WindowProc(msg, wParam, lParam);
}

// ---- Screen readers ---------------------------------------------------------------------

void CSkinBtn::SetStateTexts(std::map<UINT, QStringList> texts) {
    m_stateTexts = std::move(texts);
    // Baseline for TellShownTexts.
    m_toldTexts = ShownTexts();
}

void CSkinBtn::LateStateBitmapMade(WORD state, const DrawnTexts& texts) {
    // The made picture's texts replace those recorded when the button was loaded.
    m_stateTexts[state] = TextsOf(texts);
}

QStringList CSkinBtn::ShownTexts() const {
    const auto textsOf = [this](UINT state) {
        const auto it = m_stateTexts.find(state);
        return it == m_stateTexts.end() ? QStringList() : it->second;
    };
    const std::optional<UINT> shown = ShownState();
    QStringList texts = shown ? textsOf(*shown) : QStringList();
    // Example: a hover picture that draws no text falls back to the up picture's texts.
    return texts.isEmpty() ? textsOf(kButtonUp) : texts;
}

QString CSkinBtn::OwnAccessibleName() const {
    const QStringList texts = ShownTexts();
    // Ids other than the two framework commands give an empty name.
    return texts.isEmpty() ? CommandName(GetDlgCtrlID()) : texts.first();
}

QString CSkinBtn::AccessibleDescription() const {
    // Each text is a line of its own on the picture.
    return ShownTexts().mid(1).join(QLatin1Char('\n'));
}

// Every change of the picture shown comes with a paint: that is where the name and the
// description follow it.
void CSkinBtn::TellShownTexts() {
    const QStringList texts = ShownTexts();
    if (texts == m_toldTexts) return;
    const QStringList before = std::exchange(m_toldTexts, texts);
    // A name set by the skin takes precedence, so a text change is not announced as a name change.
    if (texts.value(0) != before.value(0) && SkinAccessibleName().isEmpty())
        NotifyAccessible(QAccessible::NameChanged);
    if (texts.mid(1) != before.mid(1)) NotifyAccessible(QAccessible::DescriptionChanged);
}

void CSkinBtn::AccessibleState(QAccessible::State* state) const {
    state->checkable = m_toggle;
    state->checked = m_toggle && m_checked;
    state->pressed = m_pressed;
}

void CSkinBtn::OnEnable(bool enable) {
    // Disabling ends any press and repeat.
    if (!enable) AbandonPress();
    Default();
    // RDW_UPDATENOW paints at once, so the disabled picture shows and its texts are told
    // immediately.
    RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
