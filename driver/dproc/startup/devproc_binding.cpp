#include "dproc/startup/devproc_binding.h"

#include <atomic>
#include <iterator>
#include <mutex>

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
// The module beside which ZUNTAR_D is loaded at the first call, until then; while the binding runs,
// g_binding holds and callers on other threads wait for it on g_bindLock (the thread that binds may
// come back in, from ZUNTAR_D's attach, and then sees the table as far as it is filled).
std::atomic<HMODULE> g_bindFrom = nullptr;
std::atomic<bool> g_binding = false;
std::recursive_mutex g_bindLock;

bool Valid(DevProcSlot slot) { return slot >= 0 && slot < DPS_Count; }

// Loads ZUNTAR_D and takes its exports, once per binding (a library that cannot be loaded leaves the
// table empty and is not tried again).
void Bind()
{
    HMODULE self = g_bindFrom.exchange(nullptr);
    WCHAR path[MAX_PATH];
    if (!self || !BuildSiblingPath(self, u"ZUNTAR_D.DLL", path, MAX_PATH)) {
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

void BindWhenAsked()
{
    if (!g_bindFrom.load() && !g_binding.load()) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(g_bindLock);
    if (g_bindFrom.load()) {
        g_binding = true;
        Bind();
        g_binding = false;
    }
}

}  // namespace

LPCSTR DevProcSlotName(DevProcSlot slot) { return Valid(slot) ? kSlotNames[slot] : ""; }

void BindDevProcLib(HMODULE self)
{
    if (!g_lib.hModule) {
        g_bindFrom = self;
    }
}

void UnbindDevProcLib()
{
    HMODULE lib = g_lib.hModule;
    g_lib = DEVPROCLIB{};
    g_bindFrom = nullptr;
    if (lib) {
        FreeLibrary(lib);
    }
}

HMODULE GetDevProcModule()
{
    BindWhenAsked();
    return g_lib.hModule;
}

FARPROC GetDevProcSlot(DevProcSlot slot)
{
    BindWhenAsked();
    return Valid(slot) ? g_lib.apfn[slot] : nullptr;
}
