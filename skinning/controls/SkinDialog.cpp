#include "skinning/controls/SkinDialog.h"

#include <QPainter>

#include "platform/Dc.h"
#include "platform/WinApp.h"
#include "skinning/controls/ControlStates.h"
#include "skinning/controls/LatePicture.h"
#include "skinning/controls/SkinControlFactory.h"
#include "skinning/controls/SkinCtrlBase.h"
#include "skinning/imaging/AdjustOperation.h"
#include "skinning/imaging/AlphaRegion.h"
#include "skinning/imaging/FocusRing.h"
#include "skinning/imaging/PictureOps.h"
#include "skinning/imaging/Texture.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinError.h"
#include "skinning/resources/SkinLoadCache.h"
#include "skinning/resources/SkinMessage.h"
#include "skinning/resources/SkinXml.h"

CSkinDialog::CSkinDialog(DialogTemplate dialogTemplate, CWnd* parent)
    : CDialog(std::move(dialogTemplate), parent), m_focusColour(kDefaultFocusColour) {}

CSkinDialog::~CSkinDialog() {
    m_background.reset();
    m_transparentPart.reset();
    DestroyControls();
}

void CSkinDialog::DestroyControls() {
    for (auto& control : m_controls) control.reset();  // first to last
    m_controls.clear();
}

void CSkinDialog::BuildFromSkin(QString skinText, QString windowId) {
    DestroyControls();
    m_skinText = std::move(skinText);
    m_windowId = std::move(windowId);
    const auto document = std::make_shared<CSkinDocument>();
    if (!document->LoadXml(m_skinText)) return;
    {
        const CLatePictureScope late(document);
        BuildFromDocument(*document, m_windowId);
    }
    AfterFirstFrame([this] { MakeLatePictures(); });
}

void CSkinDialog::MakeLatePictures() {
    // Every control first: a message box the making shows runs events that may destroy
    // controls, or the whole window.
    std::vector<std::pair<CSkinCtrlBase*, CWndWatch>> controls;
    const std::function<void(const CWnd&)> collect = [&](const CWnd& parent) {
        for (CWnd* child : parent.GetChildrenInCreationOrder()) {
            if (auto* control = dynamic_cast<CSkinCtrlBase*>(child))
                controls.emplace_back(control, CWndWatch(control));
            collect(*child);
        }
    };
    collect(*this);
    for (auto& [control, watch] : controls)
        if (watch.Alive()) control->MakeLateStateBitmaps();
}

void CSkinDialog::RebuildKeepingState() {
    if (m_skinText.isEmpty()) return;
    const CControlStates states = CControlStates::Take(*this);
    BuildFromSkin(m_skinText, m_windowId);
    states.Restore(*this);
    UpdateData(false);  // bindings to the controls of the new build
    Invalidate();
}

void CSkinDialog::OnDpiChanged(UINT) {
    Default();
    // A window drawn for a density of its own (by the skin tool) keeps it.
    if (!m_background || m_pictureRatio > 0) return;
    if (qFuzzyCompare(PictureRatioOfWindow(), m_background->devicePixelRatio())) return;
    RebuildKeepingState();
}

bool CSkinDialog::BuildFromDocument(const CSkinDocument& document, const QString& windowId) {
    DestroyControls();
    // Each element is loaded once in the build, however many others build on it.
    const CSkinLoadScope loads(document.Root());
    // Pictures are made for the screen the window shows on.
    const CPictureRatioScope ratio(PictureRatioOfWindow());
    pugi::xml_node window;
    try {
        window = XmlSelectSingleNode(document.Root(), "//window[@id=$id]", {{"id", windowId}});
        if (!window) {
            // No place holds the window: the detail points at the document's root.
            SkinMessageBox(
                QStringLiteral("Could not find window definition in XML for: ") + windowId,
                document.DocumentElement());
            return false;
        }
        return BuildWindow(window);
    } catch (const CSkinError& error) {
        // Outside every control the window's own reading failed.
        SkinMessageBox(error.Message(), error.Element() ? error.Element() : window);
        return false;
    }
}

bool CSkinDialog::BuildWindow(pugi::xml_node window) {
    int width = 0;
    int height = 0;
    XmlReadExtent(window, "width", width);
    XmlReadExtent(window, "height", height);
    const pugi::xml_node focusColour = XmlSelectSingleNode(window, "focuscolor");
    m_focusColour = focusColour ? ReadColor(focusColour) : kDefaultFocusColour;

    QImage picture;
    DrawnTexts texts;
    // Only the first texture counts.
    if (const pugi::xml_node texture = XmlSelectSingleNode(window, "texture"))
        picture = LoadTexture(texture, &texts);
    // Without a picture of its own (none given, or it could not be read) a window with a
    // size shows the placeholder; one built before keeps its background.
    if (picture.isNull() && !m_background && width != 0 && height != 0)
        picture = MakeWindowPlaceholder(width, height);
    const QSize base = !picture.isNull() ? LogicalSize(picture)
                       : m_background    ? BackgroundSize()
                                         : QSize();
    // A window can be no larger than a picture: it is painted through one.
    if (base.isEmpty() ||
        !FitsInPicture(width ? width : base.width(), height ? height : base.height())) {
        SkinMessageBox(QStringLiteral("Could not create window. No texture or window size given."),
                       window);
        return false;
    }
    if (!picture.isNull()) {
        SetBackground(std::move(picture));
        m_drawnTexts = std::move(texts);  // the placeholder draws none
    }

    for (pugi::xml_node child = window.first_child(); child; child = child.next_sibling()) {
        // Comments and other non-element nodes describe nothing.
        if (child.type() != pugi::node_element || child.attribute("variant")) continue;
        if (std::unique_ptr<CWnd> control = CreateSkinControl(child, this))
            m_controls.push_back(std::move(control));
    }

    if (width != 0 || height != 0) {
        // Only the window's rectangle changes; its shape and picture keep the picture's size.
        CRect rect;
        GetWindowRect(&rect);
        if (width != 0) rect.right = rect.left + width;
        if (height != 0) rect.bottom = rect.top + height;
        MoveWindow(rect, true);
    }
    return true;
}

void CSkinDialog::SetBackground(QImage picture) {
    m_background.reset();

    // The region has the picture's pixels: on a denser screen it is that much finer.
    QRegion region;
    BuildAlphaRegion(picture, &region);
    SetWindowRgn(region, false, picture.devicePixelRatio());

    CRect rect;
    GetWindowRect(&rect);
    const QSize size = LogicalSize(picture);
    MoveWindow(rect.left, rect.top, size.width(), size.height(), false);

    m_transparentPart.reset();
    m_transparentPart = std::make_unique<CTransparentPartOfDlg>();
    GetWindowRect(&rect);
    m_transparentPart->CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT,
                                QStringLiteral("TransparentPartOfDlg"), QString(), WS_CLIPSIBLINGS,
                                rect, this, 0);
    SetOverlayPicture(picture, m_transparentPart.get());
    // Where the region is the whole picture, no pixel is left to the companion: it stays
    // hidden, which spares the window system a translucent window and its paints.
    const bool translucent = region != QRegion(picture.rect());
    m_transparentPart->ShowWindow(translucent ? SW_SHOWNORMAL : SW_HIDE);
    // Last, as the picture is made ready for the screen in place when nothing else holds it.
    m_background = QPixmap::fromImage(std::move(picture));
}

int CSkinDialog::OnCreate() {
    if (Default() == -1) return -1;
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, WS_CLIPCHILDREN);
    ModifyStyleEx(WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME, 0);
    return 0;
}

void CSkinDialog::OnLButtonDown(UINT, CPoint point) {
    // A press on the dialog's own surface drags the window.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CSkinDialog::OnPaint() {
    CPaintDC dc(this);
    if (!m_background) return;
    if (m_transparentPart && m_transparentPart->IsWindowVisible())
        UpdateOverlay(&dc, m_transparentPart.get());
    dc.Painter()->drawPixmap(0, 0, *m_background);
}

bool CSkinDialog::OnEraseBkgnd(CDC* dc) {
    return m_background ? true : CDialog::OnEraseBkgnd(dc);
}

void CSkinDialog::OnMove(int, int) {
    Default();
    if (!m_transparentPart) return;
    CRect rect;
    GetWindowRect(&rect);
    m_transparentPart->MoveWindow(rect, true);
}

LRESULT CSkinDialog::OnPrint(CDC* dc, UINT) {
    if (!m_background || !dc || !dc->Painter()) return 0;
    CRect client;
    GetClientRect(&client);
    QPainter* painter = dc->Painter();
    painter->save();
    painter->setClipRect(client.ToQRect(), Qt::IntersectClip);
    painter->drawPixmap(0, 0, *m_background);
    painter->restore();
    return 0;
}

QImage CSkinDialog::GrabWindowPicture() {
    CRect rect;
    GetWindowRect(&rect);
    if (rect.IsRectEmpty() || !m_background) return {};
    // The picture's edge pixels with alpha 253 and 254 lie within the shape and are drawn
    // over what the window holds before its first paint: black, as on the screen.
    // In the pixels of the window's pictures, which its shape has too.
    QImage picture = PrintWindow(0xFF000000u, m_background->devicePixelRatio())
                         .convertToFormat(QImage::Format_ARGB32);
    const QImage overlay = m_transparentPart ? m_transparentPart->OverlayPicture() : QImage();
    const std::optional<QRegion> shape = GetWindowRgn();
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (!shape || shape->contains(QPoint(x, y)))
                row[x] |= 0xFF000000u;  // the window is opaque within its shape
            else
                row[x] = overlay.valid(x, y) ? overlay.pixel(x, y) : 0u;
        }
    }
    return picture;
}

QSize CSkinDialog::BackgroundSize() const {
    if (!m_background) return {};
    const qreal ratio = m_background->devicePixelRatio();
    return QSize(qRound(m_background->width() / ratio), qRound(m_background->height() / ratio));
}

qreal CSkinDialog::PictureRatioOfWindow() const {
    if (m_pictureRatio > 0) return m_pictureRatio;
    return Widget() ? Widget()->devicePixelRatioF() : 1.0;
}

QImage MakeWindowPlaceholder(int width, int height) {
    return MakeHatchPicture(width, height, 0xFFFF0000u, 0xFF808080u);
}
