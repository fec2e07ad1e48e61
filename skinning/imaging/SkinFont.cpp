/*
 * Turns a skin's font description into a CSkinFont. The em size is converted to pixels, and the
 * family is looked up in a private collection or among the installed families. When no family is
 * found, the generic sans-serif family stands in and a note goes to the skin checker. CSkinFont
 * later builds a QFont for a given device from the stored pixel size.
 */
#include "skinning/imaging/SkinFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QPaintDevice>

#include "skinning/imaging/PrivateFontCollection.h"
#include "skinning/resources/SkinArchive.h"
#include "skinning/resources/SkinNotes.h"

namespace {

constexpr double kDotsPerInch = 96.0;

// A family name no system has: what the font configuration picks for it is its choice
// for an unknown name, which tells an alias from a mere fallback.
const char kUnknownFamily[] = "fitscout-unknown-family-7f3a";

QString ResolvedFamily(const QString& family) {
    QFont font(family);
    // Without font merging, QFontInfo reports the single family actually matched.
    font.setStyleStrategy(QFont::NoFontMerging);
    return QFontInfo(font).family();
}

void NoteFamilyNotFound(const QString& family, bool fromFile) {
    // Messages are built only when something listens for skin notes.
    if (!SkinListening()) return;
    QString message;
    if (family.isEmpty())
        message = QStringLiteral("the font names no family");
    else if (fromFile)
        message = QStringLiteral("font family \"%1\" is not in the font's file").arg(family);
    else
        message = QStringLiteral("font family \"%1\" is not installed").arg(family);
    NoteSkin({}, message + QStringLiteral(": the system's sans-serif font is used"));
}

}  // namespace

const QSet<QString>& InstalledFontFamilies() {
    // Built once, on the first call, and lower-cased for case-insensitive lookups; later calls
    // return the same set.
    static const QSet<QString> families = [] {
        QSet<QString> set;
        for (const QString& f : QFontDatabase::families()) set.insert(f.toLower());
        return set;
    }();
    return families;
}

QString GenericSansSerifFamily() {
    static const QString family = [] {
        QFont font(QStringLiteral("sans-serif"));
        font.setStyleHint(QFont::SansSerif);
        return QFontInfo(font).family();
    }();
    return family;
}

QString FindInstalledFamily(const QString& family) {
    if (family.isEmpty()) return {};
    const QSet<QString>& installed = InstalledFontFamilies();
    // An installed name is returned in the caller's spelling.
    if (installed.contains(family.toLower())) return family;
    // Names come from skins, so the answers kept are bounded; asking again costs a lookup.
    constexpr qsizetype kMaxAliases = 256;
    static QHash<QString, QString> aliases;
    const QString key = family.toLower();
    auto it = aliases.constFind(key);
    if (it != aliases.constEnd()) return *it;
    // A full cache is emptied all at once. Empty answers are cached too, so an unknown name is
    // resolved only once until the next clearing.
    if (aliases.size() >= kMaxAliases) aliases.clear();
    static const QString fallback = ResolvedFamily(QString::fromLatin1(kUnknownFamily));
    const QString resolved = ResolvedFamily(family);
    QString found;
    // A resolved family counts only when it differs from what the unknown name resolves to, which
    // is the plain fallback, and when it is in the installed set, which holds no private fonts.
    if (resolved.compare(fallback, Qt::CaseInsensitive) != 0 &&
        installed.contains(resolved.toLower()))
        found = resolved;
    aliases.insert(key, found);
    return found;
}

bool AddSkinFontFile(CPrivateFontCollection* collection, const QString& file) {
    const std::optional<QByteArray> bytes = ReadSkinFileBytes(file);
    if (!bytes) {
        NoteSkin({}, QStringLiteral("font file \"%1\" is not in the skin").arg(file));
        return false;
    }
    // A file that exists but is no font is noted and still gives true, since the skin does have
    // the file.
    if (!collection->AddMemoryFont(*bytes))
        NoteSkinFile(file, QStringLiteral("cannot be read as a font"));
    return true;
}

double EmSizeInPixels(double emSize, int unit) {
    switch (unit) {
        case UnitWorld:
        case UnitPixel:
            return emSize;
        case UnitPoint:
            // At 96 dots per inch, 12 points are 16 pixels.
            return emSize * kDotsPerInch / 72.0;
        case UnitInch:
            return emSize * kDotsPerInch;
        case UnitDocument:
            return emSize * kDotsPerInch / 300.0;
        case UnitMillimeter:
            return emSize * kDotsPerInch / 25.4;
        // UnitDisplay lands here, so it gives an unusable font.
        default:
            return -1.0;
    }
}

CSkinFont::CSkinFont(const QString& family, double emPixels, int style)
    : m_usable(true), m_family(family), m_emPixels(emPixels), m_style(style) {}

QFont CSkinFont::ForDevice(const QPaintDevice* device) const {
    QFont font(m_family);
    // A null device, or one without a positive DPI, is taken as 96 dpi. 16 em pixels become 12
    // points at 96 dpi and 6 points at 192 dpi.
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : int(kDotsPerInch);
    font.setPointSizeF(m_emPixels * 72.0 / dpi);
    font.setBold((m_style & FontStyleBold) != 0);
    font.setItalic((m_style & FontStyleItalic) != 0);
    font.setUnderline((m_style & FontStyleUnderline) != 0);
    font.setStrikeOut((m_style & FontStyleStrikeout) != 0);
    font.setKerning(false);
    return font;
}

CSkinFont CreateSkinFont(const CPrivateFontCollection* collection, const QString& family,
                         double emSize, int style, int unit) {
    const double pixels = EmSizeInPixels(emSize, unit);
    // NaN fails this test too.
    if (!(pixels > 0.0) || pixels > 32767.0) return {};
    QString found = collection ? collection->FindFamily(family) : FindInstalledFamily(family);
    if (found.isEmpty()) {
        // A collection without families had a file that is no font; that is noted already.
        if (!collection || !collection->Families().isEmpty())
            NoteFamilyNotFound(family, collection != nullptr);
        found = GenericSansSerifFamily();
    }
    // Only the four known style bits are kept; any other bits are dropped.
    return CSkinFont(
        found, pixels,
        style & (FontStyleBold | FontStyleItalic | FontStyleUnderline | FontStyleStrikeout));
}
