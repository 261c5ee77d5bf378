// Helpers of the commands that use the platform's store (printer, user); defined in
// cmd_printer.cpp.
#pragma once

#include <string>
#include <vector>

#include "platctl/store_control.h"
#include "winplat/windows.h"

namespace zuntar {

// 0 when the state database can be used, else the failing exit status (the reason printed).
int CheckStore();
// A Windows error code as words.
std::string ErrorText(DWORD code);

// The DEVMODE of an open printer (every private field with `all`), and its answers to the DC_*
// capability queries, as an application gets them through the spooler; defined in
// cmd_printer_settings.cpp. The exit status.
int ShowPrinterDefaults(HANDLE printer, const std::u16string& name, bool all);
int ShowPrinterCaps(HANDLE printer, const std::u16string& name);
// Every private setting of a printer opened for administration, or with `sets` ("FIELD=VALUE") those
// settings changed and stored as the printer's DEVMODE. The exit status.
int ChangePrinterSettings(HANDLE printer, const std::u16string& name, const std::vector<std::string>& sets);

}  // namespace zuntar
