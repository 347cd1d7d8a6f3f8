#pragma once

namespace mtbe {

// The screens name the fonts "MS Sans Serif" and "Times New Roman"; where they are not
// installed, this maps them to the metric-friendly Liberation faces on Linux (fontconfig's own
// pick for "MS Sans Serif", DejaVu Sans, is too wide for the result boxes), and on Windows,
// where "MS Sans Serif" is a bitmap face, that one to "Microsoft Sans Serif". Call once, after
// the application object exists.
void InstallFontSubstitutions();

} // namespace mtbe
