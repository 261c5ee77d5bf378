// ZUNTAR_C's start-up and the process-wide services its entry points share: the model tables built
// at attach, the libraries of the set found beside this module, the OS version class and printer
// opening.
#pragma once

#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "winplat/windows.h"

// Process attach and detach (DllMain): the key setting beside the module (key_settings.h), and the
// model record from ZUNTAR_D.VPD beside the module; the device options and the media lists of the
// same file wait for their first reader (EnsureUiCoreTables), the authentication result texts
// (common/model/auth_result_msgs.h) for theirs (EnsureAuthResultTexts). All of it is freed again at
// detach. Always TRUE.
BOOL UiCoreDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
// The clean-up that runs first at detach, set by the owner of a process-wide store above the
// start-up (the settings bundle cache sets it when it first keeps a bundle); the last one set runs.
void SetUiCoreDetachCleanup(void (*cleanup)());

// Reads the device options and the media lists of ZUNTAR_D.VPD beside the module when the attach
// left them to their first reader and they have not been read yet (nothing without a model record);
// first readers on several threads share one read. GetUiCoreDevOptions and GetUiCoreMediaLists call
// it.
void EnsureUiCoreTables();
// The same for the authentication result texts: their readers call it before FindAuthResultMsg.
void EnsureAuthResultTexts();

// This module, and the model tables built from ZUNTAR_D.VPD (null when the file could not be read).
HINSTANCE GetUiCoreModule();
MODELINFO* GetUiCoreModel();
DEVOPTIONDEF* GetUiCoreDevOptions();
MEDIALISTSET* GetUiCoreMediaLists();
// The vendor word of the model description ("VORANTHEX" when the file names none).
LPCWSTR GetUiCoreVendorName();
// The model's default watermark face ("Arial" when the file names none).
LPCWSTR GetUiCoreWatermarkFace();

// ZUNTAR_U beside this module, loaded on first use and kept until detach (a failed load is tried
// again on the next call).
HMODULE LoadUiProcLibrary();
// ZUNTAR_D beside this module; the caller frees it.
HMODULE LoadDevProcLibrary();
// A sibling module of this one by file name; null when the path cannot be built or the load fails.
HMODULE LoadSiblingLibrary(LPCWSTR fileName);

// An export of the cached ZUNTAR_U, or null.
template <class Fn>
Fn BindUiProc(const char* name)
{
    HMODULE u = LoadUiProcLibrary();
    return u ? reinterpret_cast<Fn>(GetProcAddress(u, name)) : nullptr;
}

// 102 Windows NT 4.0, 103 Windows 2000, 104 XP, 105 Server 2003; -1 for every other version.
int GetOsVersionClass();
constexpr int kOsNt4 = 102;
constexpr int kOsWin2000 = 103;

// Kinds of printer opening: 1 and 4 with PRINTER_ALL_ACCESS, 2 and 3 with the default access.
constexpr int kOpenAllAccess = 1;
constexpr int kOpenDefault = 2;
// False with a null handle for any other kind or when the printer cannot be opened.
bool OpenPrinterByKind(LPCWSTR printerName, int kind, HANDLE* out);
bool ClosePrinterHandle(HANDLE printer);
