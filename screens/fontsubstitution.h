#pragma once

namespace mtbe {

// The screens name the fonts "MS Sans Serif" and "Times New Roman"; where they are not
// installed, this maps them to the metric-friendly Liberation faces. fontconfig's own pick for
// "MS Sans Serif" (DejaVu Sans) is too wide for the result boxes. Call once, after the
// application object exists.
void InstallFontSubstitutions();

// Message boxes and every control that sets no font take the desktop's default face, unless
// that face is monospaced (fontconfig's sans-serif where fonts-liberation is the only font
// package is Liberation Mono): then Liberation Sans at the same size. The faces the screens
// set are theirs either way. Call once, after the application object exists.
void UseProportionalDefaultFace();

} // namespace mtbe
