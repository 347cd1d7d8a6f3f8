#pragma once

class QWidget;

namespace mtbe {

// A control on system colour 5 (the window background) and 8 (the window text) follows the
// desktop's theme: in Qt's palette those are the Base and Text of a text box.
void UseSystemColors(QWidget& widget);

} // namespace mtbe
