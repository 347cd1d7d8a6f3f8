#pragma once
// The two data files are single-byte Windows-1252; text inside the program is UTF-8.

#include <string>
#include <string_view>

namespace mtbe {

// UTF-8 to Windows-1252. A character outside Windows-1252, or a byte that is not valid
// UTF-8, becomes '?'. U+0081, U+008D, U+008F, U+0090 and U+009D map to the five bytes
// that Windows-1252 leaves undefined, so those bytes round-trip.
std::string ToWindows1252(std::string_view utf8);

// Windows-1252 to UTF-8; the five undefined bytes become the C1 controls of the same number.
std::string FromWindows1252(std::string_view bytes);

} // namespace mtbe
