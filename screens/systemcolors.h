#pragma once
// The colours a screen or control is drawn in: the desktop theme's, or fixed ones.

#include <cstdint>

class QWidget;

namespace mtbe {

// A control on system colour 5 (the window background) and 8 (the window text) follows the
// desktop's theme: in Qt's palette those are the Base and Text of a text box.
void UseSystemColors(QWidget& widget);

// A control on a fixed background (0x00BBGGRR) takes a fixed text colour with it: the theme's
// text colour can be as light as the background (a dark theme's on white).
void UseFixedColors(QWidget& widget, std::uint32_t back, std::uint32_t text);

} // namespace mtbe
