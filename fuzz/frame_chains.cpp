// Frames and their chains: a window holding frames that inherit from a row of template
// frames, each template inheriting another (the next, deep enough to outgrow any stack; the
// first; itself; one further on), with controls, sizes and frames of their own. Each frame
// must hold the controls of its chain, the deepest frame's first, each chain element once,
// in the order the document gives them; then the window is painted.
//
// Input: template count - 1 (two bytes), window frames; then 3 bytes per template
// (inherit, children, size), 3 per window frame (template, children, size). Missing bytes
// are 0, so a short input makes one deep chain.
#include <QString>
#include <set>
#include <vector>

#include "fuzz/FuzzDialog.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Messages.h"
#include "skinning/controls/SkinDialog.h"
#include "skinning/controls/SkinFrame.h"
#include "skinning/resources/ControlIdMap.h"

namespace {

constexpr int kIds = 16;
constexpr int kMaxControls = 2000;  // in all the frames' own children, so a run stays quick
constexpr const char* kExtents[] = {"0", "3", "40", "200000", "16777215", "4294967295"};

// A frame element's children: up to three, each a button, a static or an edit (which
// become controls) or a frame (which does not); each control with the next id.
struct FrameModel {
    int base = -1;          // the template it inherits, -1 for none
    std::vector<UINT> ids;  // of the controls its own children make, in order
    QString children;
};

QString Children(std::uint8_t choice, int& made, FrameModel& model) {
    static const char* const kKinds[] = {"button", "static", "edit", "frame"};
    QString xml;
    for (int n = 0; n < (choice & 3) && made < kMaxControls; ++n) {
        const char* kind = kKinds[(choice >> (2 + 2 * n)) & 3];
        const int id = made++ % kIds;
        xml += QStringLiteral("<%1 id=\"ID_FUZZ_%2\"><width>5</width><height>5</height></%1>")
                   .arg(QLatin1String(kind))
                   .arg(id);
        if (std::string_view(kind) != "frame") model.ids.push_back(UINT(1000 + id));
    }
    return xml;
}

QString Size(std::uint8_t choice) {
    return QStringLiteral("<width>%1</width><height>%2</height>")
        .arg(kExtents[choice % 6], kExtents[(choice / 6) % 6]);
}

// The controls a frame of the window holds: its chain's, deepest first, each template once.
std::vector<UINT> Expected(const std::vector<FrameModel>& templates, const FrameModel& frame) {
    std::vector<const FrameModel*> chain{&frame};
    std::set<int> visited;
    for (int next = frame.base; next >= 0 && visited.insert(next).second;
         next = templates[size_t(next)].base)
        chain.push_back(&templates[size_t(next)]);
    std::vector<UINT> ids;
    for (size_t i = chain.size(); i-- > 0;)
        ids.insert(ids.end(), chain[i]->ids.begin(), chain[i]->ids.end());
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    static const bool ids = [] {
        for (int i = 0; i < kIds; ++i)
            RegisterControlId(QStringLiteral("ID_FUZZ_%1").arg(i), UINT(1000 + i));
        return true;
    }();
    (void)ids;
    if (size > kMaxFuzzInput) return 0;
    CFuzzChoices in(data, size);
    const int count = 1 + ((int(in.Next()) << 8) | in.Next());
    const int windowFrames = 1 + in.Next() % 4;
    int made = 0;
    std::vector<FrameModel> templates(static_cast<size_t>(count));
    QString skin = QStringLiteral("<xml>");
    for (int i = 0; i < count; ++i) {
        FrameModel& model = templates[size_t(i)];
        const std::uint8_t inherit = in.Next();
        // 0, the default, continues the chain.
        model.base = inherit == 0   ? (i + 1 < count ? i + 1 : -1)
                     : inherit == 1 ? -1
                     : inherit == 2 ? 0
                     : inherit == 3 ? i
                                    : (i + inherit) % count;
        const QString children = Children(in.Next(), made, model);
        const std::uint8_t sizeChoice = in.Next();
        skin += QStringLiteral("<frame name=\"f%1\"%2>%3%4</frame>")
                    .arg(i)
                    .arg(model.base < 0 ? QString()
                                        : QStringLiteral(" inherit=\"f%1\"").arg(model.base),
                         sizeChoice ? Size(sizeChoice) : QString(), children);
    }
    std::vector<FrameModel> frames(static_cast<size_t>(windowFrames));
    skin += QStringLiteral(
        "<window id=\"main\"><texture><width>300</width><height>200</height>"
        "</texture>");
    for (FrameModel& frame : frames) {
        frame.base = in.Next() % count;
        const QString children = Children(in.Next(), made, frame);
        skin += QStringLiteral("<frame inherit=\"f%1\"><visible>1</visible>%2%3</frame>")
                    .arg(frame.base)
                    .arg(Size(in.Next()), children);
    }
    skin += QStringLiteral("</window></xml>");

    CFuzzDialog dialog;
    if (!dialog.Create()) return 0;
    dialog.BuildFromSkin(skin, QStringLiteral("main"));
    if (dialog.Controls().size() != frames.size()) __builtin_trap();
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto* frame = dynamic_cast<const CSkinFrame*>(dialog.Controls()[i].get());
        if (!frame) __builtin_trap();
        std::vector<UINT> held;
        for (const auto& control : frame->Controls()) held.push_back(control->GetDlgCtrlID());
        if (held != Expected(templates, frames[i])) __builtin_trap();
    }
    dialog.ShowWindow(SW_SHOWNORMAL);
    (void)dialog.PrintWindow(0xFF000000u);
    dialog.DestroyWindow();
    DeleteDestroyedWindows();
    return 0;
}
