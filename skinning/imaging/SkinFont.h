// Fonts made from a family name, an em size, a style and a unit, looked up in a private
// collection or among the installed fonts, with the generic sans-serif family as the
// fallback. A font that cannot be made is unusable: text drawn with it does not appear.
#pragma once

#include <QFont>
#include <QSet>
#include <QString>

class CPrivateFontCollection;
class QPaintDevice;

// Units of an em size. Sizes in points are taken at 96 dots per inch whatever the device.
constexpr int UnitWorld = 0;
constexpr int UnitDisplay = 1;
constexpr int UnitPixel = 2;
constexpr int UnitPoint = 3;
constexpr int UnitInch = 4;
constexpr int UnitDocument = 5;
constexpr int UnitMillimeter = 6;

// Style bits.
constexpr int FontStyleRegular = 0;
constexpr int FontStyleBold = 1;
constexpr int FontStyleItalic = 2;
constexpr int FontStyleUnderline = 4;
constexpr int FontStyleStrikeout = 8;

class CSkinFont {
public:
    // An unusable font.
    CSkinFont() = default;
    CSkinFont(const QString& family, double emPixels, int style);

    bool IsUsable() const { return m_usable; }
    QString Family() const { return m_family; }
    double EmPixels() const { return m_emPixels; }
    int Style() const { return m_style; }
    // The font sized so that its em is EmPixels() device pixels on `device`.
    QFont ForDevice(const QPaintDevice* device) const;

private:
    bool m_usable = false;
    QString m_family;
    double m_emPixels = 0;
    int m_style = 0;
};

// `collection` null: the family is looked up among the installed fonts; otherwise only in
// that collection. A family not found becomes the generic sans-serif family. A size that
// is not positive, or a unit that does not measure length, gives an unusable font.
CSkinFont CreateSkinFont(const CPrivateFontCollection* collection, const QString& family,
                         double emSize, int style, int unit);

// The em size in pixels of `emSize` in `unit`, or a negative value for an unknown unit.
double EmSizeInPixels(double emSize, int unit);

// Adds the skin's font file `file` (the loose file, then the archive member) to
// `collection`. False when the skin has no such file; a file that is missing or no font is
// noted for the skin checker.
bool AddSkinFontFile(CPrivateFontCollection* collection, const QString& file);

// The family the generic sans-serif family stands for on this system.
QString GenericSansSerifFamily();

// The families installed on the system, lower-cased, taken once before any private
// collection adds its fonts to the process.
const QSet<QString>& InstalledFontFamilies();

// The installed family `family` stands for: itself, or the family the system's font
// configuration substitutes for it by name (a metric alias); empty when neither exists.
QString FindInstalledFamily(const QString& family);
