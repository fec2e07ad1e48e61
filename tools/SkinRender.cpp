#include "tools/SkinRender.h"

#include <QCoreApplication>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "app/GraphicsCheck.h"
#include "app/TileLayout.h"
#include "platform/Messages.h"
#include "skinning/controls/SkinCtrlBase.h"
#include "skinning/resources/ControlIdMap.h"
#include "skinning/resources/LocalizedStrings.h"
#include "skinning/resources/SkinDocument.h"
#include "skinning/resources/SkinNotes.h"
#include "skinning/resources/SkinXml.h"
#include "tools/SkinWindow.h"

namespace {

// The first window below `parent`, depth first in creation order, with control id `id`.
CWnd* FindControl(const CWnd& parent, UINT id) {
    for (CWnd* child : parent.GetChildren()) {
        if (child->GetDlgCtrlID() == id) return child;
        if (CWnd* inner = FindControl(*child, id)) return inner;
    }
    return nullptr;
}

// The controls the factory makes while it listens, by the element each was made of.
class CControlsMade : public CSkinListener {
public:
    void OnNote(const SkinNote&) override {}
    void OnControlMade(pugi::xml_node element, CWnd* control) override {
        m_controls[element] = control;
    }

    // The control made of the first element below `window`, in document order, whose id
    // attribute is `id`.
    CWnd* WithIdText(pugi::xml_node window, const QString& id) const {
        const QByteArray text = id.toUtf8();
        const pugi::xml_node element = window.find_node([&](pugi::xml_node node) {
            return m_controls.contains(node) && text == node.attribute("id").value();
        });
        return element ? m_controls.at(element) : nullptr;
    }

private:
    std::map<pugi::xml_node, CWnd*> m_controls;
};

// The control `hoverId` names: a registered name or a number is the control id; any
// other text is the id attribute the skin gives the control (which then has id 0).
CWnd* FindHoverControl(CSkinWindow& window, pugi::xml_node windowElement, const CControlsMade& made,
                       const QString& hoverId) {
    UINT id = LookupControlId(hoverId);
    if (id == 0) {
        const QByteArray digits = hoverId.toUtf8();
        id = XmlParseUIntIfNumber(std::string_view(digits.constData(), size_t(digits.size())))
                 .value_or(0);
    }
    if (CWnd* control = id != 0 ? FindControl(window, id) : nullptr) return control;
    return made.WithIdText(windowElement, hoverId);
}

// The point of the control nearest its middle that takes the pointer (a button's opaque
// pixels); its middle when none does or it is no skinned control.
CPoint HoverPoint(CWnd& control) {
    CRect client;
    control.GetClientRect(&client);
    CPoint best(client.Width() / 2, client.Height() / 2);
    auto* skinned = dynamic_cast<CSkinCtrlBase*>(&control);
    if (!skinned) return best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int y = 0; y < client.Height(); ++y) {
        for (int x = 0; x < client.Width(); ++x) {
            const double distance = std::hypot(x - client.Width() / 2.0, y - client.Height() / 2.0);
            if (distance < bestDistance && skinned->HitTest(x, y)) {
                bestDistance = distance;
                best = CPoint(x, y);
            }
        }
    }
    return best;
}

// Puts the pointer over `control`, as a mouse move there would.
void Hover(CWnd& control) {
    // A disabled window gets no mouse input: the program shows it as it is.
    if (!control.IsWindowEnabled()) return;
    const CPoint point = HoverPoint(control);
    control.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

// The window element the dialog builds for `id`: the first in document order.
pugi::xml_node WindowElement(const CSkinDocument& document, const QString& id) {
    const QByteArray text = id.toUtf8();
    return document.Root().find_node([&text](pugi::xml_node node) {
        return std::strcmp(node.name(), "window") == 0 && text == node.attribute("id").value();
    });
}

SkinRenderResult Render(const QString& skinText, const SkinRenderOptions& options) {
    SkinRenderResult result;
    CSkinDocument document;
    QString reason;
    if (!document.Parse(skinText, &reason)) {
        result.error = QStringLiteral("Failed to load DOM. %1").arg(reason);
        return result;
    }
    CSkinWindow window;
    const CControlsMade made;
    if (!window.Build(document, options.windowId)) {
        result.error = window.Messages().join(QLatin1Char('\n'));
        return result;
    }
    result.messages = window.Messages();
    if (options.windowId == QLatin1String("main"))
        PlaceTiles(window, PlanTileLayout(BuildAdapterIdList()));
    if (!options.hoverId.isEmpty()) {
        CWnd* control = FindHoverControl(window, WindowElement(document, options.windowId), made,
                                         options.hoverId);
        if (!control) {
            result.error =
                QStringLiteral("no control with the id \"%1\" in this window").arg(options.hoverId);
            return result;
        }
        Hover(*control);
    }
    result.picture = window.GrabWindowPicture();
    return result;
}

}  // namespace

SkinRenderResult RenderSkinWindow(const QString& skinText, const SkinRenderOptions& options) {
    if (QString error = UnknownLanguageError(options.language); !error.isEmpty()) {
        SkinRenderResult unknown;
        unknown.error = std::move(error);
        return unknown;
    }
    RegisterTileControlIds();
    // Without a language asked for, the choice in force stays.
    const QString choice =
        options.language.isEmpty() ? QString() : SetLanguageChoice(options.language);
    SkinRenderResult result = Render(skinText, options);
    if (!options.language.isEmpty()) SetLanguageChoice(choice);
    return result;
}

QString UnknownLanguageError(const QString& language) {
    if (language.isEmpty() || LanguageNames().contains(language)) return {};
    return QStringLiteral("no language \"%1\"; the languages are %2")
        .arg(language, LanguageNames().join(QStringLiteral(", ")));
}
