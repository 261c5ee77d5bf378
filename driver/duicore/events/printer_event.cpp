#include "duicore/events/printer_event.h"

#include <cstring>
#include <string>

#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/key_compare.h"
#include "common/system/port_address.h"
#include "dproc/auth/vlnt_records.h"
#include "duicore/devmode/devmode_bundle.h"
#include "duicore/exports.h"
#include "duicore/startup/uicore_startup.h"

namespace {

WCHAR kInitializeData[] = u"InitializeData";
constexpr DWORD kPassphraseBytes = 73;
constexpr DWORD kPassphraseMax = 20;
constexpr DWORD kDevAddressChars = 260;

// The position of `key` among the list's keys (without regard to case), or -1.
int FindKey(const OPTIONROW* rows, const char* key)
{
    if (!rows || !key[0]) {
        return -1;
    }
    for (int i = 0; rows[i].hd.szKey[0]; ++i) {
        if (SameKeyNoCase(rows[i].hd.szKey, key)) {
            return i;
        }
    }
    return -1;
}

// The automatic tray's id, or -1 when the model has none.
LONG AutoTrayId(const INTRAYROW* trays)
{
    for (int i = 0; trays && trays[i].hd.szKey[0]; ++i) {
        if (SameKeyNoCase(trays[i].hd.szKey, "InTrayAuto")) {
            return trays[i].hd.nId;
        }
    }
    return -1;
}

void WriteTrayMedia(SOURCETRAY& tray, int which, LONG id)
{
    switch (which) {
    case 0:
        tray.PaperSize = static_cast<SHORT>(id);
        break;
    case 1:
        tray.PaperDir = static_cast<SHORT>(id);
        break;
    case 2:
        tray.PaperType = static_cast<SHORT>(id);
        break;
    case 3:
        tray.PaperWeight = static_cast<SHORT>(id);
        break;
    case 4:
        tray.PaperColor = static_cast<SHORT>(id);
        break;
    default:
        tray.PaperPrePunched = static_cast<BYTE>(id);
        break;
    }
}

// The options of `req` that device communication left without a value, asked again by SNMP when
// ZUNTAR_D has its SNMP queries and the device answers its access check; an option that SNMP does
// not answer either stays empty.
void AskSnmpForUnanswered(HMODULE zuntarD, const char* address, OPTIONREQITEM* req, DWORD n)
{
    auto accessOk = reinterpret_cast<PfnMibIsAccessOK>(GetProcAddress(zuntarD, "MIB_IsAccessOK"));
    auto optionRequest = reinterpret_cast<PfnOptionRequest>(GetProcAddress(zuntarD, "MIB_OptionRequest"));
    if (!accessOk || !optionRequest) {
        return;
    }
    LocalBlock<OPTIONREQITEM> ask;
    LocalBlock<DWORD> from;
    if (!ask.Allocate(n) || !from.Allocate(n)) {
        return;
    }
    DWORD m = 0;
    for (DWORD i = 0; i < n; ++i) {
        if (!req[i].szValueKey[0]) {
            std::memcpy(ask[m].szOptionKey, req[i].szOptionKey, sizeof ask[m].szOptionKey);
            from[m++] = i;
        }
    }
    if (m == 0 || !accessOk(address) || !optionRequest(address, m, ask.Get())) {
        return;
    }
    for (DWORD k = 0; k < m; ++k) {
        CopyTextCut(req[from[k]].szValueKey, sizeof req[from[k]].szValueKey, ask[k].szValueKey,
                    sizeof ask[k].szValueKey);
    }
}

void RunUiProcStep(const char* exportName, LPCWSTR printerName)
{
    if (auto fn = BindUiProc<LONG(WINAPI*)(LPCWSTR)>(exportName)) {
        fn(printerName);
    }
}

}  // namespace

bool AcquireDeviceOptions(HMODULE zuntarD, LPCWSTR printerName, const DEVOPTIONDEF* options, const MODELINFO* model,
                          const MEDIALISTSET* media, DEVOPTION* devOption, LONG* changed)
{
    if (!zuntarD || !printerName || !options || !model || !media || !devOption) {
        return false;
    }
    auto getAddress = reinterpret_cast<PfnGetPrinterIPAddress>(GetProcAddress(zuntarD, "DDProc_GetPrinterIPAddress"));
    auto optionRequest = reinterpret_cast<PfnOptionRequest>(GetProcAddress(zuntarD, "DDProc_OptionRequest"));
    auto trayStatus = reinterpret_cast<PfnInputTrayStatus>(GetProcAddress(zuntarD, "DDProc_InputTrayStatus"));
    if (!getAddress || !optionRequest || !trayStatus) {
        return false;
    }
    DEVOPTION work = *devOption;
    char address[64] = {};
    DWORD needed = 0;
    if (!getAddress(printerName, &work, address, sizeof address, &needed)) {
        return false;
    }
    address[sizeof address - 1] = 0;
    LONG flag = 0;

    DWORD n = 0;
    while (options[n].hd.szKey[0]) {
        ++n;
    }
    if (n > 0) {
        LocalBlock<OPTIONREQITEM> req;
        if (!req.Allocate(n)) {
            return false;
        }
        for (DWORD i = 0; i < n; ++i) {
            CopyTextCut(req[i].szOptionKey, sizeof req[i].szOptionKey, options[i].hd.szKey, sizeof options[i].hd.szKey);
        }
        if (!optionRequest(address, n, req.Get())) {
            return false;
        }
        for (DWORD i = 0; i < n; ++i) {
            req[i].szValueKey[sizeof req[i].szValueKey - 1] = 0;
        }
        AskSnmpForUnanswered(zuntarD, address, req.Get(), n);
        for (DWORD i = 0; i < n && i < static_cast<DWORD>(kDevOptionValues); ++i) {
            const int j = FindKey(options[i].pValues, req[i].szValueKey);
            if (j >= 0 && static_cast<DWORD>(j) != work.OptionValue[i]) {
                work.OptionValue[i] = static_cast<DWORD>(j);
                flag = 1;
            }
        }
    }

    TRAYSTATUSITEM trays[kSourceTrayRows] = {};
    DWORD count = 0;
    const LONG autoId = AutoTrayId(model->pInTray);
    for (int i = 0; model->pInTray && model->pInTray[i].hd.szKey[0] && count < kSourceTrayRows; ++i) {
        const INTRAYROW& row = model->pInTray[i];
        if (row.hd.nId == autoId) {
            continue;
        }
        CopyTextCut(trays[count].szTrayKey, sizeof trays[count].szTrayKey, row.hd.szKey, sizeof row.hd.szKey);
        CopyTextCut(work.SourceTray[count].szKey, sizeof work.SourceTray[count].szKey, row.hd.szKey,
                    sizeof row.hd.szKey);
        work.SourceTray[count].nTrayId = row.hd.nId;
        ++count;
    }
    if (count > 0 && trayStatus(address, count, trays)) {
        const OPTIONROW* lists[6] = {media->pSizes,   media->pOrientations, media->pTypes,
                                     media->pWeights, media->pColors,       media->pPrePunched};
        for (DWORD k = 0; k < count; ++k) {
            for (int m = 0; m < 6; ++m) {
                trays[k].szMedia[m][sizeof trays[k].szMedia[m] - 1] = 0;
                const int j = FindKey(lists[m], trays[k].szMedia[m]);
                if (j >= 0) {
                    WriteTrayMedia(work.SourceTray[k], m, lists[m][j].hd.nId);
                    flag = 1;
                }
            }
        }
    }
    if (changed) {
        *changed = flag;
    }
    *devOption = work;
    return true;
}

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
        while (n < kPassphraseMax && n + 1 < room && n < sizeof record.szPassphrase && record.szPassphrase[n]) {
            out[n] = static_cast<BYTE>(record.szPassphrase[n]);
            ++n;
        }
        *len = n;
    }
    WipeSecret(&record, sizeof record);
    return ok;
}

int StoreDevicePassphrase(HANDLE printer, const BYTE* text, DWORD len, LONG keyState, DEVOPTION* devOption)
{
    if (!devOption) {
        return 0;
    }
    char buf[kPassphraseBytes] = {};
    for (DWORD i = 0; text && i < len && i + 1 < kPassphraseBytes && text[i]; ++i) {
        buf[i] = static_cast<char>(text[i]);
    }
    const int stored = EncryptDModePassword(printer, buf, kPassphraseBytes);
    if (stored > 0) {
        std::memcpy(devOption->szDevPassphrase, buf, kPassphraseBytes);
        devOption->wDevPassphraseLen = static_cast<WORD>(stored);
    }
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
    DWORD len = kPassphraseBytes;
    LONG keyState = 0;
    if (FetchDevicePassphrase(LoadUiProcLibrary(), printer, &opt, &bundle->docDMode.oemDev, passphrase, &len,
                              &keyState)) {
        StoreDevicePassphrase(printer, passphrase, len, keyState, &opt);
    }
}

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
        b->docDMode.dwDModeSignature = DMODE_SIGNATURE;
        DEVOPTION& opt = b->devDMode.DevOption;
        if (zuntarD && opt.AutoAcquisition) {
            AcquireDeviceOptions(zuntarD, printerName, GetUiCoreDevOptions(), GetUiCoreModel(), GetUiCoreMediaLists(),
                                 &opt, nullptr);
        }
        if (zuntarD) {
            FreeLibrary(zuntarD);
        }
        if (opt.AutoAcquisition) {
            UpdateDevicePassphrase(printer, b);
        }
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
