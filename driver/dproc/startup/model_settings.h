// Single settings of the model files and the version texts of the data files, read at attach and
// read-only afterwards.
#pragma once

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

constexpr int kVersionChars = 32;  // 31 characters and the terminator
constexpr int kSettingChars = 256;

// The vendor word of the per-user registry key "Software\<vendor>\<driver>\<printer>"
// (RegistryKeySetting, VendorName; built-in "VORANTHEX").
LPCWSTR GetVendorName();
// The consumables order page (ConsumSetting, URL; empty when the model gives none).
LPCSTR GetConsumablesUrl();
// Whether the consumables dialog shows its order button (Trovmart, byte 16 of its record; 1).
BYTE GetOrderButtonShown();
// The profile download manager's file name (DLManagerSetting, DLFileName; empty).
LPCSTR GetDLManagerFileName();

enum VersionText {
    VT_Basic,     // ZUNTAR_D.VPD Ver_Basic ("6")
    VT_UISetup,   // ZUNTAR_D.VPD Ver_UISetup ("6")
    VT_Localize,  // ZUNTAR_D.VPD Ver_Localize ("6")
    VT_Command,   // ZUNTAR_M.VPD Ver_Command ("6")
    VT_Cst,       // ZUNTAR_C.VPD header Ver_Cst ("5")
    VT_Driver,    // ZUNTAR__.VPD Ver_driver ("1.2.6")
    VT_Count
};
LPCWSTR GetVersionText(VersionText v);
// The five data versions joined as basic.uisetup.localize.command.constraint, into `out`
// (cchOut characters, cut): its length.
int FormatDataVersion(LPWSTR out, int cchOut);

// Ver_Basic, Ver_UISetup and Ver_Localize of an open ZUNTAR_D.VPD.
void ReadModelVersions(VPDFILE* vf);
// Ver_driver of ZUNTAR__.VPD in the directory of `module`.
void ReadDriverVersion(HMODULE module);
// Ver_Command of ZUNTAR_M.VPD (short section headers) in the directory of `module`.
void ReadCommandVersion(HMODULE module);
// The same on an open ZUNTAR_M.VPD.
void ReadCommandVersionFrom(VPDFILE* vf);
// Ver_Cst from the constraint file's 240-byte header copy (version key at 48, text at 112).
void ReadCstVersion(const BYTE* header240);

// The key-value settings (RegistryKeySetting, ConsumSetting, DLManagerSetting) and Trovmart of an
// open ZUNTAR_D.VPD.
void ReadModelSettings(VPDFILE* vf);

// Puts every value back to its built-in.
void ResetModelSettings();
