#include "duicore/startup/uicore_startup.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "common/crypto/key_settings.h"
#include "common/crypto/password_protect.h"
#include "common/model/auth_result_msgs.h"
#include "common/model/model_read.h"
#include "common/system/first_use.h"
#include "common/system/host_info.h"
#include "common/system/module_path.h"

namespace {

constexpr DWORD kVendorChars = 256;

HINSTANCE g_self = nullptr;
CRITICAL_SECTION g_lock;
HMODULE g_uiProc = nullptr;
MODELINFO* g_model = nullptr;
DEVOPTIONDEF* g_devOptions = nullptr;
MEDIALISTSET* g_mediaLists = nullptr;
WCHAR g_vendor[kVendorChars] = u"VORANTHEX";
WCHAR g_watermarkFace[LF_FACESIZE] = u"Arial";

// The tables a command that shows no sheet and starts no job never reads (a device-capability or
// DEVMODE question): left to their first reader.
FirstUse g_lazyTables;
// The authentication result texts, which only a refused login shows: left to their own first reader,
// so that a job's start, which reads the device options, does not read them.
FirstUse g_authTexts;
std::recursive_mutex g_lazyLock;

// The model file beside the module, when there is a model record (null otherwise).
VPDFILE* OpenModelFile()
{
    WCHAR path[MAX_PATH];
    return g_model && BuildModuleDirPath(g_self, u"ZUNTAR_D.VPD", path, MAX_PATH) ? Vpd_Open(path) : nullptr;
}

void BuildLazyTables()
{
    if (VPDFILE* vf = OpenModelFile()) {
        g_devOptions = BuildDevOptionDefs(vf, g_model);
        g_mediaLists = BuildMediaListSet(vf, g_model);
        Vpd_Close(vf);
    }
}

void BuildAuthTexts()
{
    if (VPDFILE* vf = OpenModelFile()) {
        LoadAuthResultMsgs(vf);
        Vpd_Close(vf);
    }
}

void BuildModelTables(HINSTANCE module)
{
    WCHAR path[MAX_PATH];
    VPDFILE* vf = BuildModuleDirPath(module, u"ZUNTAR_D.VPD", path, MAX_PATH) ? Vpd_Open(path) : nullptr;
    if (!vf) {
        return;
    }
    g_model = BuildModelInfo(vf);
    if (g_model) {
        ResetDevOptionDefaultImage();
        LoadDevOptionDefaults(vf, "");
        LoadUIEncryptionSettings(vf);
        // The user's stored value alone decides, as in ZUNTAR_U (a switch that changes every Excel
        // job is for a user to turn on).
        g_model->nExcelJobCtrl = 0;
        ReadModelVendorName(vf, g_vendor, kVendorChars);
        ReadModelWatermarkFace(vf, g_watermarkFace, LF_FACESIZE);
    }
    Vpd_Close(vf);
}

void FreeModelTables()
{
    g_lazyTables.Disarm();
    g_authTexts.Disarm();
    FreeDevOptionDefs(g_devOptions);
    g_devOptions = nullptr;
    FreeModelInfo(g_model);
    g_model = nullptr;
    FreeMediaListSet(g_mediaLists);
    g_mediaLists = nullptr;
    FreeAuthResultMsgs();
    SetUIEncryptionSettings(nullptr);
}

void Attach(HINSTANCE module)
{
    g_self = module;
    InitializeCriticalSection(&g_lock);
    InitCommonControls();
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    LoadKeySettings(module);
    BuildModelTables(module);
    g_lazyTables.Arm();
    g_authTexts.Arm();
}

std::atomic<void (*)()> g_detachCleanup{nullptr};

void Detach()
{
    if (void (*cleanup)() = g_detachCleanup.load()) {
        cleanup();
    }
    FreeModelTables();
    FreeKeySettings();
    if (g_uiProc) {
        FreeLibrary(g_uiProc);
        g_uiProc = nullptr;
    }
    DeleteCriticalSection(&g_lock);
}

}  // namespace

void SetUiCoreDetachCleanup(void (*cleanup)()) { g_detachCleanup.store(cleanup); }

BOOL UiCoreDllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        Attach(module);
    } else if (reason == DLL_PROCESS_DETACH) {
        Detach();
    }
    return TRUE;
}

HINSTANCE GetUiCoreModule() { return g_self; }
void EnsureUiCoreTables() { g_lazyTables.BuildOnce(g_lazyLock, BuildLazyTables); }
void EnsureAuthResultTexts() { g_authTexts.BuildOnce(g_lazyLock, BuildAuthTexts); }

MODELINFO* GetUiCoreModel() { return g_model; }

DEVOPTIONDEF* GetUiCoreDevOptions()
{
    EnsureUiCoreTables();
    return g_devOptions;
}

MEDIALISTSET* GetUiCoreMediaLists()
{
    EnsureUiCoreTables();
    return g_mediaLists;
}
LPCWSTR GetUiCoreVendorName() { return g_vendor; }
LPCWSTR GetUiCoreWatermarkFace() { return g_watermarkFace; }

HMODULE LoadSiblingLibrary(LPCWSTR fileName)
{
    WCHAR path[MAX_PATH];
    return BuildSiblingPath(g_self, fileName, path, MAX_PATH) ? LoadLibraryW(path) : nullptr;
}

HMODULE LoadUiProcLibrary()
{
    if (!g_uiProc) {
        g_uiProc = LoadSiblingLibrary(u"ZUNTAR_U.DLL");
    }
    return g_uiProc;
}

HMODULE LoadDevProcLibrary() { return LoadSiblingLibrary(u"ZUNTAR_D.DLL"); }

int GetOsVersionClass()
{
    // GetOSVersionClass: 0 NT 4, 1 Windows 2000, 2 XP, 3 Server 2003; later versions and the 9x
    // platform (which the platform never reports) give -1 here.
    const int c = GetOSVersionClass();
    return c >= 0 && c <= 3 ? kOsNt4 + c : -1;
}

bool OpenPrinterByKind(LPCWSTR printerName, int kind, HANDLE* out)
{
    *out = nullptr;
    if (!printerName) {
        return false;
    }
    std::u16string name = printerName;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    switch (kind) {
    case 1:
    case 4:
        return OpenPrinterW(name.data(), out, &all) != FALSE;
    case 2:
    case 3:
        return OpenPrinterW(name.data(), out, nullptr) != FALSE;
    default:
        return false;
    }
}

bool ClosePrinterHandle(HANDLE printer) { return printer && ClosePrinter(printer) != FALSE; }
