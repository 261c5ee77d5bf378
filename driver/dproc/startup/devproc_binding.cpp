#include "dproc/startup/devproc_binding.h"

#include <iterator>

#include "common/system/module_path.h"

namespace {

const char* const kSlotNames[DPS_Count] = {
    "DrawPrinterView",
    "MIB_IsAccessOK",
    "MIB_IsModelOK",
    "MIB_OptionRequest",
    "MIB_MrkSupRequest",
    "MIB_OverlayRequest",
    "MIB_FreeOverlayInfo",
    "MIB_ProfileRequest",
    "MIB_FreeProfileInfo",
    "GET_MrkSupItemList",
    "DrawLogoImage",
    "DrawLogoVersionTab",
    "DDProc_DeviceCapabilities",
    "DDProc_DlgProc",
    "DDProc_FeatureNameItemTable",
    "DDProc_FeatureNameValuePtr",
    "DDProc_GetPrinterIPAddress",
    "DDProc_OptionRequest",
    "DDProc_InputTrayStatus",
    "DDProc_IsEnableQdcLib",
    "DDProc_IsCommunicateDevice",
};

struct DEVPROCLIB {
    HMODULE hModule;
    FARPROC apfn[DPS_Count];
};

DEVPROCLIB g_lib = {};

bool Valid(DevProcSlot slot) { return slot >= 0 && slot < DPS_Count; }

}  // namespace

LPCSTR DevProcSlotName(DevProcSlot slot) { return Valid(slot) ? kSlotNames[slot] : ""; }

void BindDevProcLib(HMODULE self)
{
    if (g_lib.hModule) {
        return;
    }
    WCHAR path[MAX_PATH];
    if (!BuildSiblingPath(self, u"ZUNTAR_D.DLL", path, MAX_PATH)) {
        return;
    }
    HMODULE lib = LoadLibraryW(path);
    if (!lib) {
        return;
    }
    for (int i = 0; i < DPS_Count; ++i) {
        g_lib.apfn[i] = GetProcAddress(lib, kSlotNames[i]);
    }
    g_lib.hModule = lib;
}

void UnbindDevProcLib()
{
    HMODULE lib = g_lib.hModule;
    g_lib = DEVPROCLIB{};
    if (lib) {
        FreeLibrary(lib);
    }
}

HMODULE GetDevProcModule() { return g_lib.hModule; }

FARPROC GetDevProcSlot(DevProcSlot slot) { return Valid(slot) ? g_lib.apfn[slot] : nullptr; }
