/*
 * Writes a new printer's default settings and reads installed options, tray media and a passphrase
 * from the device itself. DrvPrinterEvent leads to InitializePrinter, which fills a settings
 * bundle, lets the device's answers change it in memory and then saves it. Helper functions are
 * bound by name at run time, and a missing one skips its step or ends that query. Whether a
 * printer has been initialized is kept as a separate value in its printer data, which
 * InitializePrinter leaves to its caller to set.
 */
#include "duicore/events/printer_event.h"

#include <cstring>
#include <string>

#include "common/auth/vlnt_records.h"
#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/key_compare.h"
#include "common/system/port_address.h"
#include "duicore/devmode/devmode_bundle.h"
#include "duicore/exports.h"
#include "duicore/startup/uicore_startup.h"

namespace {

// Not const, because the printer data functions take the value name as a writable string pointer.
WCHAR kInitializeData[] = u"InitializeData";
constexpr DWORD kPassphraseBytes = 73;
constexpr DWORD kPassphraseMax = 20;
constexpr DWORD kDevAddressChars = 260;

// The printer's default device options, as the device sheet's Default takes them: its stored
// "DefaultDevOption" when the model offers its values, else those of the printer's default settings
// (_UdcResetSelfDMode).
void LoadDefaultDevOption(LPCWSTR printerName, const DEVOPTIONDEF* options, const MODELINFO* model,
                          const MEDIALISTSET* media, DEVOPTION* out)
{
    HANDLE printer = nullptr;
    OpenPrinterByKind(printerName, kOpenDefault, &printer);
    if (!ReadPrinterDefaultDevOption(printer, options, model, media, out)) {
        GlobalBlock<SELFDMODE> bundle;
        // If the bundle cannot be allocated, nothing is copied from it and the caller's block
        // stays as it was after the failed read.
        if (bundle.Allocate(1)) {
            UdcResetSelfDMode(bundle.Get(), printer, printerName);
            *out = bundle.Get()->devDMode.DevOption;
        }
    }
    if (printer) {
        ClosePrinterHandle(printer);
    }
}

void RunUiProcStep(const char* exportName, LPCWSTR printerName)
{
    if (auto fn = BindUiProc<LONG(WINAPI*)(LPCWSTR)>(exportName)) {
        fn(printerName);
    }
}

}  // namespace

// Works on a copy of the options and writes devOption and changed only after the whole acquisition
// succeeded, so each early return leaves both untouched.
DeviceAnswer AcquireDeviceAnswers(HMODULE zuntarD, LPCWSTR printerName, const DEVOPTIONDEF* options,
                                  const MODELINFO* model, const MEDIALISTSET* media, DEVOPTION* devOption,
                                  LONG* changed, char (&address)[kDeviceAddressBytes])
{
    std::memset(address, 0, sizeof address);
    if (!zuntarD || !printerName || !options || !model || !media || !devOption) {
        return DeviceAnswer::NoQueries;
    }
    auto getAddress = reinterpret_cast<PfnGetPrinterIPAddress>(GetProcAddress(zuntarD, "DDProc_GetPrinterIPAddress"));
    DeviceQueries queries{};
    queries.optionRequest = reinterpret_cast<PfnDeviceOptionRequest>(GetProcAddress(zuntarD, "DDProc_OptionRequest"));
    queries.trayStatus = reinterpret_cast<PfnDeviceTrayStatus>(GetProcAddress(zuntarD, "DDProc_InputTrayStatus"));
    queries.snmpAccess = reinterpret_cast<PfnDeviceAccessCheck>(GetProcAddress(zuntarD, "MIB_IsAccessOK"));
    queries.snmpOptions = reinterpret_cast<PfnDeviceOptionRequest>(GetProcAddress(zuntarD, "MIB_OptionRequest"));
    // The two SNMP exports are not tested here, because they are optional; the address, option and
    // tray queries are required.
    if (!getAddress || !queries.optionRequest || !queries.trayStatus) {
        return DeviceAnswer::NoQueries;
    }
    DEVOPTION work = *devOption;
    DWORD needed = 0;
    if (!getAddress(printerName, &work, address, sizeof address, &needed) || !address[0]) {
        // The query may have written part of the buffer before it failed, and callers are promised
        // an empty address with NoAddress.
        std::memset(address, 0, sizeof address);
        return DeviceAnswer::NoAddress;
    }
    // The text comes from another library, so its end is forced before it is used as a string.
    address[sizeof address - 1] = 0;
    DEVOPTION defaults{};
    LoadDefaultDevOption(printerName, options, model, media, &defaults);
    const DeviceModel device{options, model, media, &defaults};
    const DeviceAcquisition got = AcquireDeviceSettings(queries, address, device, &work, ResetWhenAutomatic, &work);
    if (!got.taken) {
        // optionsAnswered tells how far the acquisition got: set, the options came and the trays
        // failed; clear, the options themselves failed.
        return got.optionsAnswered ? DeviceAnswer::NoTrays : DeviceAnswer::NoOptions;
    }
    // The pointer may be null; InitializePrinter passes none.
    if (changed) {
        *changed = got.optionsChanged || got.trayMediaTaken ? 1 : 0;
    }
    *devOption = work;
    return DeviceAnswer::Taken;
}

bool AcquireDeviceOptions(HMODULE zuntarD, LPCWSTR printerName, const DEVOPTIONDEF* options, const MODELINFO* model,
                          const MEDIALISTSET* media, DEVOPTION* devOption, LONG* changed)
{
    char address[kDeviceAddressBytes];
    return AcquireDeviceAnswers(zuntarD, printerName, options, model, media, devOption, changed, address) ==
           DeviceAnswer::Taken;
}

// On entry *len is the room in out; after an answer it is the length of the passphrase. When the
// device gives no answer, out, *len and *keyState are left as they were.
int FetchDevicePassphrase(HMODULE zuntarU, HANDLE printer, DEVOPTION* devOption, OEMDEV* oem, BYTE* out, DWORD* len,
                          LONG* keyState)
{
    auto getEncryption =
        zuntarU ? reinterpret_cast<PfnVlntGetEncryption>(GetProcAddress(zuntarU, "VLNT_GetEncryption")) : nullptr;
    if (!getEncryption || !out || !len || !keyState) {
        return 0;
    }
    char address[kDevAddressChars] = {};
    if (!GetDevAddressForPrinter(printer, devOption, address, sizeof address) || !address[0]) {
        return 0;
    }
    VLNTENCSETTING record = {};
    int ok = 0;
    getEncryption(nullptr, printer, address, devOption, oem, &ok, &record);
    if (ok) {
        char state[sizeof record.szKeyState];
        CopyTextCut(state, sizeof state, record.szKeyState, sizeof record.szKeyState);
        *keyState = SameKeyNoCase(state, "FactoryDefault") ? 1
                    : SameKeyNoCase(state, "UserDefined")  ? 2
                    : SameKeyNoCase(state, "Unidentified") ? 3
                                                           : 0;
        const DWORD room = *len;
        std::memset(out, 0, room);
        DWORD n = 0;
        // n + 1 < room keeps a zero after the text: with room 73 the limit of 20 applies, with
        // room 8 at most 7 bytes are copied, and with room 0 none.
        while (n < kPassphraseMax && n + 1 < room && n < sizeof record.szPassphrase && record.szPassphrase[n]) {
            out[n] = static_cast<BYTE>(record.szPassphrase[n]);
            ++n;
        }
        *len = n;
    }
    // Done without regard to ok, since the query may have filled part of the record before it
    // failed.
    WipeSecret(&record, sizeof record);
    return ok;
}

int StoreDevicePassphrase(HANDLE printer, const BYTE* text, DWORD len, LONG keyState, DEVOPTION* devOption)
{
    if (!devOption) {
        return 0;
    }
    char buf[kPassphraseBytes] = {};
    // Copies up to len bytes, a zero byte or 72 bytes, whichever comes first, so buf ends in a
    // zero. A null text leaves buf empty.
    for (DWORD i = 0; text && i < len && i + 1 < kPassphraseBytes && text[i]; ++i) {
        buf[i] = static_cast<char>(text[i]);
    }
    // The protection is applied in place: buf holds the form to store afterwards, and a positive
    // result is its length.
    const int stored = EncryptDModePassword(printer, buf, kPassphraseBytes);
    if (stored > 0) {
        std::memcpy(devOption->szDevPassphrase, buf, kPassphraseBytes);
        devOption->wDevPassphraseLen = static_cast<WORD>(stored);
    }
    // The key state alone is not enough: a user-defined passphrase (2) that could not be stored
    // still gives 0.
    devOption->EncryptionKey = keyState == 2 && stored > 0 ? 1 : 0;
    return 0;
}

void UpdateDevicePassphrase(HANDLE printer, SELFDMODE* bundle)
{
    const MODELINFO* mi = GetUiCoreModel();
    if (!bundle || !mi || !mi->aFeature[MF_EncryptionKey]) {
        return;
    }
    DEVOPTION& opt = bundle->devDMode.DevOption;
    BYTE passphrase[kPassphraseBytes] = {};
    // Passes the room in and receives the passphrase length, which goes on to
    // StoreDevicePassphrase.
    DWORD len = kPassphraseBytes;
    LONG keyState = 0;
    // The ZUNTAR_U handle is not freed here, because it is cached until process detach.
    if (FetchDevicePassphrase(LoadUiProcLibrary(), printer, &opt, &bundle->docDMode.oemDev, passphrase, &len,
                              &keyState)) {
        StoreDevicePassphrase(printer, passphrase, len, keyState, &opt);
    }
}

// Has a side effect: a missing value is created, which is why the printer is opened with full
// access. Any doubt answers true, so a caller that initializes on false does not start over a
// printer it cannot read.
bool IsPrinterInitialized(LPCWSTR printerName)
{
    HANDLE printer = nullptr;
    if (!OpenPrinterByKind(printerName, kOpenAllAccess, &printer)) {
        return true;
    }
    DWORD value = 0;
    DWORD type = 0;
    DWORD needed = 0;
    bool answer = true;
    DWORD status =
        GetPrinterDataW(printer, kInitializeData, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
    if (status == ERROR_SUCCESS) {
        answer = value != 0;
    } else if (status == ERROR_FILE_NOT_FOUND) {
        // The zero is read back rather than assumed; only a successful write and read turn the
        // answer into false.
        DWORD zero = 0;
        if (SetPrinterDataW(printer, kInitializeData, REG_DWORD, reinterpret_cast<BYTE*>(&zero), sizeof zero) ==
                ERROR_SUCCESS &&
            GetPrinterDataW(printer, kInitializeData, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed) ==
                ERROR_SUCCESS) {
            answer = value != 0;
        }
    }
    ClosePrinterHandle(printer);
    return answer;
}

bool SetPrinterInitialized(LPCWSTR printerName, bool initialized)
{
    HANDLE printer = nullptr;
    if (!OpenPrinterByKind(printerName, kOpenAllAccess, &printer)) {
        return false;
    }
    DWORD value = initialized ? 1 : 0;
    const bool ok = SetPrinterDataW(printer, kInitializeData, REG_DWORD, reinterpret_cast<BYTE*>(&value),
                                    sizeof value) == ERROR_SUCCESS;
    ClosePrinterHandle(printer);
    return ok;
}

int InitializePrinter(LPCWSTR printerName)
{
    HMODULE zuntarU = LoadUiProcLibrary();
    if (zuntarU) {
        RunUiProcStep("Prc_RegDefWMarkW", printerName);
        RunUiProcStep("SetEasySetPreset", printerName);
        // This step gets its own printer handle, closed again before the one for the settings is
        // opened.
        if (auto keyInfo = BindUiProc<DWORD(WINAPI*)(HANDLE)>("SetUIAesKeyInfo")) {
            HANDLE p = nullptr;
            if (OpenPrinterByKind(printerName, kOpenAllAccess, &p)) {
                keyInfo(p);
                ClosePrinterHandle(p);
            }
        }
    }
    HANDLE printer = nullptr;
    if (!OpenPrinterByKind(printerName, kOpenAllAccess, &printer)) {
        return 1;
    }
    GlobalBlock<SELFDMODE> bundle;
    if (bundle.Allocate(1)) {
        SELFDMODE* b = bundle.Get();
        HMODULE zuntarD = LoadDevProcLibrary();
        UdcResetSelfDMode(b, printer, printerName);
        // The reset leaves the signature to its caller, so it is written after the reset and
        // before the save.
        b->docDMode.dwDModeSignature = DMODE_SIGNATURE;
        DEVOPTION& opt = b->devDMode.DevOption;
        if (zuntarD && opt.AutoAcquisition) {
            AcquireDeviceOptions(zuntarD, printerName, GetUiCoreDevOptions(), GetUiCoreModel(), GetUiCoreMediaLists(),
                                 &opt, nullptr);
        }
        if (zuntarD) {
            FreeLibrary(zuntarD);
        }
        // Comes after the acquisition, which may reset the option block to the printer's defaults
        // and would then drop a passphrase stored earlier. The flag is read again because opt
        // refers to the block the acquisition may have replaced.
        if (opt.AutoAcquisition) {
            UpdateDevicePassphrase(printer, b);
        }
        // Saved last, so that the stored settings include what the device answered; if the device
        // gave nothing, the defaults are saved.
        SaveDevDMode(b, printer, printerName);
    }
    if (GetOsVersionClass() == kOsNt4) {
        WCHAR name[] = u"SPLUserModePrinterDriver";
        WCHAR value[] = u"ZUNTAR_Y";
        SetPrinterDataW(printer, name, REG_SZ, reinterpret_cast<BYTE*>(value), 16);
    }
    ClosePrinterHandle(printer);
    return 1;
}

BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, int iDriverEvent, DWORD, LPARAM)
{
    switch (iDriverEvent) {
    case PRINTER_EVENT_ADD_CONNECTION:
    case PRINTER_EVENT_DELETE_CONNECTION:
    case PRINTER_EVENT_CACHE_REFRESH:
    case PRINTER_EVENT_CACHE_DELETE:
        return TRUE;
    case PRINTER_EVENT_INITIALIZE: {
        const int r = InitializePrinter(pPrinterName);
        // The mark is set after the work, and a failure to write it does not change the answer.
        // InitializePrinter returns 1 in every case, so the event reports TRUE.
        SetPrinterInitialized(pPrinterName, true);
        return r;
    }
    case PRINTER_EVENT_DELETE:
        return FALSE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}
