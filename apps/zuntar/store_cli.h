// Helpers of the commands that use the platform's store (printer, user); defined in
// cmd_printer.cpp.
#pragma once

#include <string>

#include "platctl/store_control.h"
#include "winplat/windows.h"

namespace zuntar {

// 0 when the state database can be used, else the failing exit status (the reason printed).
int CheckStore();
// A Windows error code as words.
std::string ErrorText(DWORD code);

// The default DEVMODE of an open printer (every private field with `all`), and its answers to the
// DC_* capability queries, through the driver folder's ZUNTAR_U.DLL; defined in
// cmd_printer_settings.cpp. The exit status.
int ShowPrinterDefaults(HANDLE printer, const std::u16string& name, bool all);
int ShowPrinterCaps(HANDLE printer, const std::u16string& name);

}  // namespace zuntar
