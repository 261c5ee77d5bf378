// Text forms written into model files: UTF-16LE for what users see, code page 1252 for keys and
// 8-bit values.
#pragma once

#include <string>

namespace vpdc {

// UTF-8 source text to UTF-16. False with a reason for bytes that are not UTF-8.
bool Utf8ToUtf16(const std::string& utf8, std::u16string* out, std::string* reason);
// UTF-8 source text to code page 1252. False with a reason for a character that has no form there.
bool Utf8ToCp1252(const std::string& utf8, std::string* out, std::string* reason);

}  // namespace vpdc
