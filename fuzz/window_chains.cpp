// A whole window build, painted, from a skin made of the input's choices: controls of every
// kind and textures and fonts, each inheriting another of its kind so that the chains run
// deep (each the next), fan out (all the first) or come back on themselves, with sizes
// from nothing to far beyond any picture. A build whose work grows with the square of the
// chains shows as a slow input; a capture too large to make shows as a crash.
//
// Input: control count - 1, texture count - 1, font count, window size; then 4 bytes per
// control (kind, inherit, size and place, texture), 2 per texture (inherit, size) and 1 per
// font (inherit). Missing bytes are 0.
#include <QString>

#include "fuzz/FuzzDialog.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Messages.h"
#include "skinning/controls/SkinDialog.h"

namespace {

struct Kind {
    const char* name;
    const char* state;        // of its first texture
    const char* secondState;  // of a second texture that inherits the first by its state
    bool sized;               // reads width and height
    bool text;                // has a font and a text
};

constexpr Kind kKinds[] = {
    {"button", "up", "hover", false, false},
    {"static", "0", "1", true, true},
    {"edit", "0", "1", true, true},
    {"slider", "channelempty", "channelfull", false, false},
    {"progressbar", "empty", "full", false, false},
    {"listbox", "0", "1", true, true},
    {"combobox", "normal", "hover", true, true},
    {"frame", "0", "0", true, false},
};

constexpr const char* kExtents[] = {"0",    "1",      "7",        "40",
                                    "1000", "200000", "16777215", "4294967295"};
constexpr const char* kTextureExtents[] = {"0", "1", "7", "40", "300"};
constexpr const char* kWindowSides[] = {"1", "60", "300", "587"};

// The element `i` of `count` inherits: none, the next one (a deep chain), the first (a
// fan), itself (a loop), or one further on (which may close a longer loop).
int InheritTarget(std::uint8_t choice, int i, int count) {
    switch (choice) {
        case 0:
            return -1;
        case 1:
            return i + 1 < count ? i + 1 : -1;
        case 2:
            return 0;
        case 3:
            return i;
        default:
            return (i + choice) % count;
    }
}

QString Inherit(const char* prefix, int target) {
    return target < 0 ? QString() : QStringLiteral(" inherit=\"%1%2\"").arg(prefix).arg(target);
}

QString MakeSkin(CFuzzChoices& in) {
    const int controls = 1 + in.Next();
    const int textures = 1 + in.Next();
    const int fonts = in.Next() % 64;
    const std::uint8_t window = in.Next();
    QString skin = QStringLiteral(
                       "<xml><window id=\"main\"><texture><width>%1</width>"
                       "<height>%2</height></texture>")
                       .arg(kWindowSides[window & 3], kWindowSides[(window >> 2) & 3]);
    for (int i = 0; i < controls; ++i) {
        const Kind& kind = in.Pick(kKinds);
        const int base = InheritTarget(in.Next(), i, controls);
        const std::uint8_t size = in.Next();
        const std::uint8_t texture = in.Next();
        QString inside = QStringLiteral("<offsetx>%1</offsetx>").arg(kExtents[(size >> 6) * 2]);
        if (kind.sized)
            inside += QStringLiteral("<width>%1</width><height>%2</height>")
                          .arg(kExtents[size & 7], kExtents[(size >> 3) & 7]);
        if (kind.text && fonts > 0)
            inside += QStringLiteral("<text>Ab</text><font inherit=\"f%1\"/>").arg(i % fonts);
        if (texture & 0x7F) {
            inside += QStringLiteral("<texture state=\"%1\" inherit=\"t%2\"/>")
                          .arg(QLatin1String(kind.state))
                          .arg((texture & 0x7F) % textures);
            if (texture & 0x80)
                inside += QStringLiteral("<texture state=\"%1\" inherit=\"%2\"/>")
                              .arg(QLatin1String(kind.secondState), QLatin1String(kind.state));
        }
        if (std::string_view(kind.name) == "frame")
            inside += QStringLiteral("<visible>1</visible>");
        // Every control has the name of its place, so kinds that differ never find each
        // other: an inherit of another kind simply finds nothing.
        skin += QStringLiteral("<%1 name=\"c%2\"%3>%4</%1>")
                    .arg(QLatin1String(kind.name))
                    .arg(i)
                    .arg(Inherit("c", base), inside);
    }
    skin += QStringLiteral("</window>");
    for (int i = 0; i < textures; ++i) {
        const int base = InheritTarget(in.Next(), i, textures);
        const std::uint8_t size = in.Next();
        skin += QStringLiteral(
                    "<texture name=\"t%1\"%2><width>%3</width><height>%4</height>"
                    "</texture>")
                    .arg(i)
                    .arg(Inherit("t", base), kTextureExtents[size % 5],
                         kTextureExtents[(size / 5) % 5]);
    }
    for (int i = 0; i < fonts; ++i) {
        const int base = InheritTarget(in.Next(), i, fonts);
        skin += QStringLiteral("<font name=\"f%1\"%2><size unit=\"pixels\">%3</size></font>")
                    .arg(i)
                    .arg(Inherit("f", base))
                    .arg(8 + i % 5);
    }
    return skin + QStringLiteral("</xml>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitFuzzEnvironment();
    OpenBuiltInSkinOnce();
    if (size > kMaxFuzzInput) return 0;
    CFuzzChoices choices(data, size);
    const QString text = MakeSkin(choices);
    CFuzzDialog dialog;
    if (!dialog.Create()) return 0;
    dialog.BuildFromSkin(text, QStringLiteral("main"));
    // Painting captures each control's part of what lies under it.
    dialog.ShowWindow(SW_SHOWNORMAL);
    (void)dialog.PrintWindow(0xFF000000u);
    dialog.DestroyWindow();
    DeleteDestroyedWindows();
    return 0;
}
