#pragma once

namespace mtbe {

// Message boxes, dialogs and every control that sets no font take the desktop's default face,
// unless that face is monospaced (fontconfig's sans-serif where fonts-liberation is the only
// font package is Liberation Mono): then Liberation Sans at the same size. Faces that a
// control sets are its own either way. Call once, after the application object exists.
void UseProportionalDefaultFace();

} // namespace mtbe
