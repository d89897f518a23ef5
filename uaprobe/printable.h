#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace uaprobe {

// How much of one server text a message shows; a reason of 60,000 bytes stays a short line.
constexpr size_t kShownTextBytes = 200;

// A text from the server made safe to print or show: control characters (C0, DEL, C1, the Unicode
// line and paragraph separators and the bidirectional overrides) and bytes that are not UTF-8 become
// visible escapes such as \x1B or \u202E, so nothing the server sends can move a terminal's cursor,
// ring its bell or reorder a line. Longer texts are cut at maxBytes (on a character boundary) and
// end in "... (N bytes)".
std::string printable(std::string_view text, size_t maxBytes = kShownTextBytes);

} // namespace uaprobe
