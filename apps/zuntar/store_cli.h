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

// An error of a printer operation as one line, with the store's reason when it has one; the exit
// status.
int PrinterFail(const std::string& what, DWORD code);
// Makes the default printer when the state has no printer (the first use of a printer command): 0,
// or the failing exit status (the reason printed).
int EnsurePrinter();
// The default printer's name; empty when there is none.
std::u16string DefaultPrinter();

// Keeps the printer's configuration DLL loaded while a command asks it several questions: the
// spooler loads it for each call and frees it after, and with this reference held those loads only
// count up, so the DLL attaches (and loads its model) once per command instead of once per call.
// Holding nothing when the driver or its DLL cannot be had: the calls then fail as they would.
class ConfigDllHold {
public:
    explicit ConfigDllHold(HANDLE printer);
    ~ConfigDllHold();
    ConfigDllHold(const ConfigDllHold&) = delete;
    ConfigDllHold& operator=(const ConfigDllHold&) = delete;

private:
    HMODULE dll_ = nullptr;
};

// The printer's DEVMODE as an application gets it (DocumentPropertiesW with DM_COPY, merged with
// `in` when given, through the printer interface's merge and normalisation): 0, or the failing
// exit status (the reason printed).
int FetchDevMode(HANDLE printer, const std::u16string& name, const BYTE* in, std::vector<BYTE>& dm);
// A DEVMODE of this driver: the public part, the private settings block and the signature.
constexpr size_t kDriverDevModeSize = 8032;

// The DEVMODE of an open printer (every private field with `all`), and its answers to the DC_*
// capability queries, as an application gets them through the spooler; defined in
// cmd_printer_settings.cpp. The exit status.
int ShowPrinterDefaults(HANDLE printer, const std::u16string& name, bool all);
int ShowPrinterCaps(HANDLE printer, const std::u16string& name);
// Every private setting of a printer opened for administration, or with `sets` ("FIELD=VALUE") those
// settings changed and stored as the printer's DEVMODE. The exit status.
int ChangePrinterSettings(HANDLE printer, const std::u16string& name, const std::vector<std::string>& sets);

// zuntar printer sheet (cmd_printer_sheet.cpp), with the arguments after "sheet". The exit status.
int RunPrinterSheet(const std::vector<std::string>& args);

}  // namespace zuntar
