#include "duicore/devmode/devmode_bundle.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "common/settings/settings_accept.h"
#include "common/system/heap_block.h"
#include "common/system/host_info.h"
#include "common/system/printer_info.h"
#include "dproc/exports.h"
#include "duicore/devmode/bundle_cache.h"
#include "duicore/exports.h"
#include "duicore/startup/uicore_startup.h"

namespace {

constexpr DWORD kGdiError = 0xFFFFFFFF;
constexpr size_t kHostNameOffset = offsetof(DOCDMODE, oemDev) + offsetof(OEMDEV, szHostExeName);
static_assert(kHostNameOffset == 7990);
constexpr DWORD kHostNameChars = 16;

const BYTE* ChunkOf(const SELFDMODE* b, DWORD i)
{
    return reinterpret_cast<const BYTE*>(&b->devDMode) + i * kDevDModeChunkSize;
}

// The Excel rule of the dmFields rule for one call: in EXCEL.EXE a user's "ExcelJobCtrl" of exactly 1
// (else the model's default) drops DM_DUPLEX. The user's value is read at the first question and
// kept for the rest of the call only.
class ExcelRule {
public:
    explicit ExcelRule(HANDLE printer) : printer_(printer) {}
    bool DropsDuplex() const
    {
        if (!asked_) {
            asked_ = true;
            const MODELINFO* mi = GetUiCoreModel();
            drops_ = IsHostExcel() && GetExcelJobCtrl(printer_, GetUiCoreVendorName(),
                                                      mi ? static_cast<DWORD>(mi->nExcelJobCtrl) : 0) == 1;
        }
        return drops_;
    }

private:
    HANDLE printer_;
    mutable bool asked_ = false;
    mutable bool drops_ = false;
};

// Steps 2 and 3 of the dmFields rule: collate for a single-copy model, no duplex under the Excel
// rule.
void ApplyFieldsAdjustments(DEVMODEW& dm, const ExcelRule& excel)
{
    const MODELINFO* mi = GetUiCoreModel();
    if (mi && mi->nCopiesMax == 1) {
        dm.dmFields |= DM_COLLATE;
        dm.dmCollate = 0;
    }
    if (excel.DropsDuplex()) {
        dm.dmFields &= ~static_cast<DWORD>(DM_DUPLEX);
    }
}

// The public header as a reset writes it (the rest of the public part is left).
void SetPublicHeader(DEVMODEW& dm, const ExcelRule& excel)
{
    dm.dmSpecVersion = kDmSpecVersion;
    dm.dmDriverVersion = UdcGetDriverVersion();
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = kDModeDriverExtra;
    dm.dmFields = kDmFieldsBase;
    ApplyFieldsAdjustments(dm, excel);
}

void PutPrinter(SELFDMODE* b, HANDLE printer) { SetSettingsPrinter(&b->docDMode.oemDev, printer); }

// The printer's DEVMODE (PRINTER_INFO_2 pDevMode) into the zeroed first 8,032 bytes: at most
// dmSize + dmDriverExtra bytes. False when there is none.
bool ReadPrinterDevMode(HANDLE printer, SELFDMODE* b)
{
    std::memset(&b->docDMode, 0, sizeof b->docDMode);
    bool found = false;
    UseSpoolerRecord([&](BYTE* buf, DWORD n, DWORD* need) { return GetPrinterW(printer, 2, buf, n, need); },
                     [&](const BYTE* rec) {
                         const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(rec);
                         if (!info->pDevMode) {
                             return;
                         }
                         DWORD size = static_cast<DWORD>(info->pDevMode->dmSize) + info->pDevMode->dmDriverExtra;
                         if (size > kDocDModeSize) {
                             size = kDocDModeSize;
                         }
                         std::memcpy(&b->docDMode, info->pDevMode, size);
                         found = true;
                     });
    return found;
}

}  // namespace

ULONG_PTR BundleContext(const SELFDMODE* bundle)
{
    ULONG_PTR c = 0;
    std::memcpy(&c, reinterpret_cast<const BYTE*>(bundle) + kSelfDModeSize - sizeof c, sizeof c);
    return c;
}

WORD UdcGetDriverVersion()
{
    auto fn = BindUiProc<PfnPrc_GetDriverVersion>("Prc_GetDriverVersion");
    return fn ? fn() : 0;
}

namespace {

int ResetBundle(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName, const ExcelRule& excel)
{
    const ULONG_PTR context = BundleContext(bundle);
    std::memset(&bundle->docDMode.dmPublic, 0, sizeof(DEVMODEW));
    SetPublicHeader(bundle->docDMode.dmPublic, excel);
    PutPrinter(bundle, printer);
    auto resetDoc = BindUiProc<PfnPrc_ResetDocDMode>("Prc_ResetDocDMode");
    auto resetDev = BindUiProc<PfnPrc_ResetDevDMode>("Prc_ResetDevDMode");
    if (!resetDoc) {
        return 0;
    }
    const int r = resetDoc(&bundle->docDMode.dmPublic, &bundle->docDMode.oemDev, context, printerName);
    if (r && resetDev) {
        return resetDev(&bundle->devDMode);
    }
    return r;
}

int LoadBundle(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName, const ExcelRule& excel)
{
    if (ReadPrinterDevMode(printer, bundle) && UdcIsValidDocDMode(&bundle->docDMode.dmPublic) &&
        ReadStoredDevDMode(printer, &bundle->devDMode)) {
        return 1;
    }
    ResetBundle(bundle, printer, printerName, excel);
    bundle->docDMode.dwDModeSignature = DMODE_SIGNATURE;
    return 1;
}

void NormalizeBundle(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName, const ExcelRule& excel)
{
    if (auto fn = BindUiProc<PfnPrc_NormalizeDMode>("Prc_NormalizeDMode")) {
        PutPrinter(bundle, printer);
        fn(&bundle->docDMode.dmPublic, &bundle->docDMode.oemDev, BundleContext(bundle), printerName);
    }
    ApplyFieldsAdjustments(bundle->docDMode.dmPublic, excel);
}

}  // namespace

int UdcResetSelfDMode(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName)
{
    return ResetBundle(bundle, printer, printerName, ExcelRule(printer));
}

bool UdcIsValidDocDMode(const DEVMODEW* dm)
{
    if (!dm || dm->dmSpecVersion != kDmSpecVersion || dm->dmSize != sizeof(DEVMODEW) ||
        dm->dmDriverExtra != kDModeDriverExtra) {
        return false;
    }
    const WORD version = UdcGetDriverVersion();
    if (version == 0 || dm->dmDriverVersion != version) {
        return false;
    }
    const auto* doc = reinterpret_cast<const DOCDMODE*>(dm);
    DWORD signature = 0;
    std::memcpy(&signature, &doc->dwDModeSignature, sizeof signature);
    return signature == DMODE_SIGNATURE && IsAcceptedSettingsBlock(&doc->oemDev);
}

int UdcLoadSelfDMode(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName)
{
    return LoadBundle(bundle, printer, printerName, ExcelRule(printer));
}

BOOL SaveDevDMode(const SELFDMODE* bundle, HANDLE printer, LPCWSTR)
{
    // The first chunk as it stands, to put back when the second cannot be written.
    BYTE old[kDevDModeChunkSize];
    DWORD type = 0;
    DWORD oldSize = 0;
    const DWORD oldStatus =
        GetPrinterDataW(printer, const_cast<LPWSTR>(DevDModeChunkName(0)), &type, old, sizeof old, &oldSize);
    DWORD status = ERROR_SUCCESS;
    for (DWORD i = 0; i < kDevDModeChunkCount && status == ERROR_SUCCESS; ++i) {
        status = SetPrinterDataW(printer, const_cast<LPWSTR>(DevDModeChunkName(i)), REG_BINARY,
                                 const_cast<BYTE*>(ChunkOf(bundle, i)), DevDModeChunkSize(i));
        if (status != ERROR_SUCCESS && i > 0) {
            if (oldStatus == ERROR_SUCCESS) {
                SetPrinterDataW(printer, const_cast<LPWSTR>(DevDModeChunkName(0)), type, old, oldSize);
            } else {
                DeletePrinterDataW(printer, const_cast<LPWSTR>(DevDModeChunkName(0)));
            }
        }
    }
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    return TRUE;
}

void UdcNormalizeDMode(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName)
{
    NormalizeBundle(bundle, printer, printerName, ExcelRule(printer));
}

void UdcMergeDMode(SELFDMODE* bundle, const DEVMODEW* src, HANDLE printer, LPCWSTR printerName)
{
    const ULONG_PTR context = BundleContext(bundle);
    PutPrinter(bundle, printer);
    if (auto fn = BindUiProc<PfnPrc_MergeDMode>("Prc_MergeDMode")) {
        fn(&bundle->docDMode.dmPublic, &bundle->docDMode.oemDev, context, src, printerName,
           &bundle->devDMode.DevOption);
    }
}

void UdcUpdateCmnDModeArea(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName)
{
    if (!bundle) {
        return;
    }
    SetPublicHeader(bundle->docDMode.dmPublic, ExcelRule(printer));
    PutPrinter(bundle, printer);
    if (auto fn = BindUiProc<PfnPrc_UpdateCmnDModeArea>("Prc_UpdateCmnDModeArea")) {
        fn(&bundle->docDMode.dmPublic, &bundle->docDMode.oemDev, &bundle->devDMode, BundleContext(bundle), printerName);
    }
}

void UdcSetHostExeName(LPWSTR dst, DWORD count)
{
    if (!dst || count == 0) {
        return;
    }
    std::memset(dst, 0, count * sizeof(WCHAR));
    WCHAR path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD start = 0;
    for (DWORD i = 0; i < n && i < MAX_PATH; ++i) {
        if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':') {
            start = i + 1;
        }
    }
    for (DWORD i = 0; i + 1 < count && start + i < n && path[start + i]; ++i) {
        dst[i] = path[start + i];
    }
}

namespace {

// The bundle from the printer (and the input with kBuildModify) into `b`, which comes zero-filled.
// False when the input is not this driver's DEVMODE: only its public part was merged.
// The Excel rule is asked once for the whole build.
bool BuildBundle(SELFDMODE* b, const DEVMODEW* in, HANDLE printer, LPCWSTR printerName, DWORD flags)
{
    const ExcelRule excel(printer);
    LoadBundle(b, printer, printerName, excel);
    bool valid = true;
    if ((flags & (kBuildModify | kBuildModifyAlt)) && in) {
        valid = UdcIsValidDocDMode(in);
        if (valid) {
            const auto* doc = reinterpret_cast<const DOCDMODE*>(in);
            std::memcpy(&b->docDMode.oemDev, &doc->oemDev, sizeof(OEMDEV) + sizeof(DWORD));
        }
        NormalizeBundle(b, printer, printerName, excel);
        UdcMergeDMode(b, in, printer, printerName);
    } else {
        NormalizeBundle(b, printer, printerName, excel);
    }
    return valid;
}

// The host name into the private block at `dst`.
void PutHostExeName(BYTE* dst)
{
    WCHAR name[kHostNameChars];
    UdcSetHostExeName(name, kHostNameChars);
    std::memcpy(dst + kHostNameOffset, name, sizeof name);
}

}  // namespace

int UdcBuildSelfDMode(void* out, const DEVMODEW* in, HANDLE printer, LPCWSTR printerName, DWORD flags)
{
    if (flags == 0) {
        return kSelfDModeSize;
    }
    GlobalBlock<SELFDMODE> work;
    if (!work.Allocate(1)) {
        return 0;
    }
    SELFDMODE* b = work.Get();
    const bool valid = BuildBundle(b, in, printer, printerName, flags);
    BYTE* dst = static_cast<BYTE*>(out);
    if ((flags & kBuildCopy) && dst) {
        std::memcpy(dst, &b->docDMode.dmPublic, sizeof(DEVMODEW));
        if (valid) {
            std::memcpy(dst + sizeof(DEVMODEW), &b->docDMode.oemDev, sizeof(OEMDEV) + sizeof(DWORD));
        }
    }
    if ((flags & kBuildWholeBundle) && dst) {
        std::memcpy(dst, b, kSelfDModeSize);
    }
    // The host name goes only into a private block of this driver: a caller's foreign private part
    // is left as it was.
    if (dst && (valid || (flags & kBuildWholeBundle))) {
        PutHostExeName(dst);
    }
    return 1;
}

// ---------------------------------------------------------------- exports

int WINAPI _UdcResetSelfDMode(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName)
{
    return bundle ? UdcResetSelfDMode(bundle, printer, printerName) : 0;
}

namespace {

// "EasySetFirstOEMDev" of 7,808 bytes becomes one zero byte: the first default has been handed out.
void ConsumeFirstDefault(LPCWSTR printerName)
{
    std::u16string name = printerName;
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, &admin)) {
        return;
    }
    WCHAR value[] = u"EasySetFirstOEMDev";
    DWORD type = 0;
    DWORD needed = 0;
    LocalBlock<BYTE> buf;
    if (buf.Allocate(kOemDevSize) &&
        GetPrinterDataW(printer, value, &type, buf.Get(), kOemDevSize, &needed) == ERROR_SUCCESS &&
        needed == kOemDevSize) {
        BYTE zero = 0;
        SetPrinterDataW(printer, value, REG_BINARY, &zero, 1);
    }
    ClosePrinter(printer);
}

// Installs the presets through ZUNTAR_U unless the printer data "SetEasySetPreset" is a DWORD
// other than 0 (a value of another size reads as not installed).
void InstallPresetsOnce(HANDLE printer, LPCWSTR printerName)
{
    WCHAR value[] = u"SetEasySetPreset";
    DWORD type = 0;
    DWORD done = 0;
    DWORD needed = 0;
    if (GetPrinterDataW(printer, value, &type, reinterpret_cast<BYTE*>(&done), sizeof done, &needed) == ERROR_SUCCESS &&
        needed == sizeof done && done != 0) {
        return;
    }
    if (auto fn = BindUiProc<BOOL(WINAPI*)(LPCWSTR)>("SetEasySetPreset")) {
        fn(printerName);
    }
}

}  // namespace

BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded, DWORD fMode)
{
    HANDLE printer = nullptr;
    if (fMode == CDM_CONVERT) {
        if (!pdmIn || !pdmOut || !pcbNeeded) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (*pcbNeeded < static_cast<LONG>(kDocDModeSize)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        if (!OpenPrinterByKind(pPrinterName, kOpenDefault, &printer)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        UdcBuildSelfDMode(pdmOut, pdmIn, printer, pPrinterName, kBuildCopy | kBuildModify);
        ClosePrinterHandle(printer);
        *pcbNeeded = kDocDModeSize;
        return TRUE;
    }
    if (fMode == CDM_DRIVER_DEFAULT) {
        if (!pcbNeeded) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (*pcbNeeded < static_cast<LONG>(kDocDModeSize) || !pdmOut) {
            *pcbNeeded = kDocDModeSize;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        if (!OpenPrinterByKind(pPrinterName, kOpenDefault, &printer)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        InstallPresetsOnce(printer, pPrinterName);
        UdcBuildSelfDMode(pdmOut, nullptr, printer, pPrinterName, kBuildCopy);
        ConsumeFirstDefault(pPrinterName);
        ClosePrinterHandle(printer);
        *pcbNeeded = kDocDModeSize;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput, PDEVMODEW pDevMode)
{
    // The whole bundle is built where it is used (what UdcBuildSelfDMode with kBuildWholeBundle
    // copies out), or copied from the one an earlier call built from the same settings; the
    // capability query is given a copy of its own, as it may write into it.
    // ZUNTAR_U first: once loaded it stays until this module goes, so every bundle kept was built
    // by the one that answers.
    auto fn = BindUiProc<PfnPrc_DeviceCapabilities>("Prc_DeviceCapabilities");
    if (!fn) {
        return kGdiError;
    }
    GlobalBlock<SELFDMODE> bundle;
    if (!bundle.Allocate(1)) {
        return kGdiError;
    }
    SELFDMODE* b = bundle.Get();
    BundleKey key;
    const bool keep = key.Make(hPrinter, pDeviceName, pDevMode);
    if (keep && FindCachedBundle(key, b)) {
        PutPrinter(b, hPrinter);
    } else {
        BuildBundle(b, pDevMode, hPrinter, pDeviceName, kBuildWholeBundle | kBuildModify);
        if (keep) {
            KeepBundle(key, *b);
        }
    }
    PutHostExeName(reinterpret_cast<BYTE*>(b));
    return fn(&b->docDMode.dmPublic, &b->docDMode.oemDev, &b->devDMode, BundleContext(b), iDevCap, pvOutput);
}
