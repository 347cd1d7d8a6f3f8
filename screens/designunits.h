#pragma once
// The screens are laid out in twips, coloured with 0x00BBGGRR numbers and set in fonts of
// fractional point sizes; these turn all three into what Qt takes.

#include <QColor>
#include <QFont>
#include <QRect>

#include <cmath>
#include <cstdint>

namespace mtbe {

// 15 twips make one device-independent pixel; Qt's high-DPI scaling does the rest.
inline int Pixels(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Pixels(left), Pixels(top), Pixels(width), Pixels(height));
}

inline QColor ColorFromBgr(std::uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline constexpr std::uint32_t White = 0x00FFFFFF;
inline constexpr std::uint32_t Black = 0x00000000;

enum class FontStyle { Regular, Bold, BoldItalic };

// The stand-in when the face is missing (see InstallFontSubstitutions): asking Qt for a missing
// face makes it fetch fontconfig's whole fallback list before it tries the substitute
// (docs/architecture.md has the figures).
inline QFont DesignFont(const QString& family, double points, FontStyle style) {
    QFont font(QFont::substitute(family));
    font.setPointSizeF(points);
    font.setBold(style != FontStyle::Regular);
    font.setItalic(style == FontStyle::BoldItalic);
    return font;
}

} // namespace mtbe
