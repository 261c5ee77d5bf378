// SHA-256, with which the device-interface stand-in checks a password against the digest its
// fixture holds (it never keeps a password itself).
#pragma once

#include <string>

// The digest of `text` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& text);
