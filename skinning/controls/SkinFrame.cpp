/*
 * Loads a frame's record through its inherit chain, creates the frame window from it, then builds
 * the controls of every frame in that chain inside it. The frame owns those controls in creation
 * order. It draws one picture and passes presses on its surface, and its controls' commands, to
 * its parent by SendMessage. The parent may destroy the frame while it handles them, so each
 * forwarder watches the frame and skips its own default handling once the frame is gone. The frame
 * is shown only after its controls exist, so they appear together.
 */
#include "skinning/controls/SkinFrame.h"

#include <QPainter>

#include "platform/Dc.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/InheritRule.h"
#include "skinning/resources/SkinXml.h"

namespace {

constexpr WORD kFrameState = 0;

// Reads one element of the chain; LoadRecordWithInherit calls it for each element, bases first. A
// texture that fails to load is skipped and keeps the earlier picture and texts, while each one
// that loads replaces both. Width and height come from a picture only while they are still 0, so a
// size set earlier in the chain or by this element wins.
void LoadOwnFrame(pugi::xml_node element, SkinFrameRecord& record) {
    ApplyIdRule(element, record.id);
    LoadCommonControlItems(element, record);
    ReadPlaceAndSize(element, record);
    XmlReadInt(element, "visible", record.visible);
    ReadTabStopFlag(element, record);
    for (const pugi::xml_node texture : XmlChildElements(element, "texture")) {
        DrawnTexts texts;
        QImage picture = LoadTexture(texture, &texts);
        if (picture.isNull()) continue;
        if (record.width == 0) record.width = static_cast<UINT>(LogicalWidth(picture));
        if (record.height == 0) record.height = static_cast<UINT>(LogicalHeight(picture));
        record.StorePicture(kFrameState, std::move(picture));
        record.drawnTexts = std::move(texts);
    }
}

}  // namespace

void LoadFrameRecord(pugi::xml_node element, SkinFrameRecord& record) {
    LoadRecordWithInherit(element, "frame", record, LoadOwnFrame);
}

void CreateFrameChildren(pugi::xml_node element, CSkinFrame* frame) {
    if (!frame) return;
    // The chain as the record loader walks it, without recursion: a chain of any length
    // costs no stack.
    CInheritChainGuards guards("frame children");
    // The last entry is the deepest base and the first is the element itself, which is why the
    // loop below walks backwards.
    const std::vector<pugi::xml_node> chain = CollectInheritChain(
        element, guards, [](pugi::xml_node e) { return FindInheritBase(e, "frame"); });
    for (size_t i = chain.size(); i-- > 0;) {
        for (pugi::xml_node child = chain[i].first_child(); child; child = child.next_sibling()) {
            // Elements that make no control give null, and nothing is added for them.
            if (std::unique_ptr<CWnd> control = CreateFrameControl(child, frame))
                frame->AddControl(std::move(control));
        }
        guards.LeaveLast();
    }
}

CSkinFrame::CSkinFrame() : CSkinCtrlBase(QStringLiteral("SkinFrame")) {}

CSkinFrame::~CSkinFrame() {
    // Each child is released while the frame's own window still exists, first to last; the frame's
    // window is destroyed only after all of them.
    for (auto& control : m_controls) control.reset();
    m_controls.clear();
    DestroyWindow();
}

std::unique_ptr<CSkinFrame> CSkinFrame::CreateFromSkin(pugi::xml_node element, CWnd* parent) {
    SkinFrameRecord record;
    LoadFrameRecord(element, record);
    auto frame = std::make_unique<CSkinFrame>();
    const DWORD tabStop = record.tabStop ? WS_TABSTOP : 0;
    if (!CreateControlFromRecord(*frame, record, parent, WS_CHILD | WS_CLIPCHILDREN | tabStop))
        return nullptr;
    frame->SetDrawnTexts(record.drawnTexts);
    CreateFrameChildren(element, frame.get());
    // Without a non-zero visible the frame and the controls inside it stay hidden.
    if (record.visible != 0) frame->ShowWindow(SW_SHOWNORMAL);
    return frame;
}

void CSkinFrame::AddControl(std::unique_ptr<CWnd> control) {
    if (control) m_controls.push_back(std::move(control));
}

void CSkinFrame::DrawControl(CDC* dc, const CRect& rect) {
    const QImage* picture = StateBitmap(kFrameState);
    if (!picture || !dc || !dc->Painter()) return;
    const QRect area = rect.ToQRect();
    // Only the part of the picture under the painted rectangle is drawn, at the same place and
    // unscaled.
    DrawPicturePart(dc->Painter(), area.topLeft(), *picture, area);
}

void CSkinFrame::OnMouseMove(UINT, CPoint) {}

// The parent may destroy the frame while it handles what the frame passes on (a dialog
// rebuilding itself on a command): the frame then returns at once.
void CSkinFrame::OnLButtonDown(UINT flags, CPoint point) {
    const CWndWatch self(this);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
    // Default is reached only if the frame survived what its parent did with the press.
    if (self.Exists()) Default();
}

bool CSkinFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    const CWndWatch self(this);
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, wParam, lParam);
    // Reports the command as handled once the frame is gone, so the base handler never runs on a
    // destroyed object.
    return self.Exists() ? CSkinCtrlBase::OnCommand(wParam, lParam) : true;
}
