#pragma once

#include <string>

namespace uaprobe {

// UTF-8 to Windows-1252, the 8-bit code page of the configuration's texts. Characters the code
// page lacks become '?'; the result says whether the conversion was exact.
bool utf8ToWindows1252(const std::string &utf8, std::string &out);
// Windows-1252 to UTF-8 (the five unassigned bytes pass as the C1 controls of the same value).
std::string windows1252ToUtf8(const std::string &text);

} // namespace uaprobe
