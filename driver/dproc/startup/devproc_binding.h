// The device-dependent library ZUNTAR_D, bound by name when a slot is first asked for (a command that
// calls none of its exports never loads it).
//
// Each slot holds the export of that name, or null when the library or the export is missing;
// every caller tests its slot and falls back when it is empty.
#pragma once

#include "winplat/windows.h"

enum DevProcSlot {
    DPS_DrawPrinterView,
    DPS_MIB_IsAccessOK,
    DPS_MIB_IsModelOK,
    DPS_MIB_OptionRequest,
    DPS_MIB_MrkSupRequest,
    DPS_MIB_OverlayRequest,
    DPS_MIB_FreeOverlayInfo,
    DPS_MIB_ProfileRequest,
    DPS_MIB_FreeProfileInfo,
    DPS_GET_MrkSupItemList,
    DPS_DrawLogoImage,
    DPS_DrawLogoVersionTab,
    DPS_DDProc_DeviceCapabilities,
    DPS_DDProc_DlgProc,
    DPS_DDProc_FeatureNameItemTable,
    DPS_DDProc_FeatureNameValuePtr,
    DPS_DDProc_GetPrinterIPAddress,
    DPS_DDProc_OptionRequest,
    DPS_DDProc_InputTrayStatus,
    DPS_DDProc_IsEnableQdcLib,
    DPS_DDProc_IsCommunicateDevice,
    DPS_Count
};
static_assert(DPS_Count == 21);

// The export name of a slot.
LPCSTR DevProcSlotName(DevProcSlot slot);

// Has the first GetDevProcSlot or GetDevProcModule load ZUNTAR_D.DLL (this module's path with its
// last 12 characters replaced) and take each of the 21 exports by name, in slot order; the module
// handle is stored last. Nothing when the library is bound already; an empty table when it cannot be
// loaded.
void BindDevProcLib(HMODULE self);
// Frees ZUNTAR_D when bound and empties the table.
void UnbindDevProcLib();

HMODULE GetDevProcModule();
// The export of a slot, or null.
FARPROC GetDevProcSlot(DevProcSlot slot);
// The same, as the caller's function type.
template <class Fn>
Fn GetDevProcFn(DevProcSlot slot)
{
    return reinterpret_cast<Fn>(GetDevProcSlot(slot));
}
