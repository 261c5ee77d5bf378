// Helpers of the commands that use the platform's store (printer, user); defined in
// cmd_printer.cpp.
#pragma once

#include <string>

#include "winplat/store_control.h"
#include "winplat/windows.h"

namespace zuntar {

// 0 when the state database can be used, else the failing exit status (the reason printed).
int CheckStore();
// A Windows error code as words.
std::string ErrorText(DWORD code);

}  // namespace zuntar
