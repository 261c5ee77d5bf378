#include "dproc/pages/device_options/device_acquisition.h"

#include <cstring>

#include "common/crypto/cipher.h"
#include "common/model/option_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "ddproc/devcomm/qdc_records.h"
#include "ddproc/snmp/mib_records.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/auth/vlnt_records.h"
#include "dproc/dialogs/paper/paper_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/device_options/device_option_rules.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/pages/device_options/device_options_page.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_loader.h"

namespace {

// MessageStr entries of the acquisition. Both captions are the model's name (entry 0): this
// model's entries 7 and 8 are the page-range message and the authentication caption.
constexpr int kMsgCaptionWarning = 0;
constexpr int kMsgCaptionQuestion = 0;
constexpr int kMsgNoQdcLib = 152;
constexpr int kMsgUnsupported = 153;
constexpr int kMsgNoAnswer = 154;
constexpr int kMsgAskDevice = 155;
constexpr int kMsgMachineDiffers = 438;

using PfnIsEnableQdcLib = BOOL(WINAPI*)();
using PfnIsCommunicateDevice = BOOL(WINAPI*)(LPCSTR, BOOL*);
using PfnInputTrayStatus = BOOL(WINAPI*)(LPCSTR, DWORD, TRAYSTATUSITEM*);
using PfnOptionRequest = BOOL(WINAPI*)(LPCSTR, DWORD, OPTIONREQITEM*);

// Whether the device can be asked: an address that is a host name or an IP literal (the printer's
// port may give anything), and a usable device-communication library.
bool QdcLibUsable(const SHEETWORK* work)
{
    auto fn = GetDevProcFn<PfnIsEnableQdcLib>(DPS_DDProc_IsEnableQdcLib);
    return work && work->szDevAddress[0] && IsValidDeviceAddress(work->szDevAddress) && fn && fn();
}

// DDProc_IsCommunicateDevice: FALSE when it cannot be asked or fails; *supported as answered.
bool AskCommunicate(LPCSTR address, BOOL* supported)
{
    *supported = FALSE;
    auto fn = GetDevProcFn<PfnIsCommunicateDevice>(DPS_DDProc_IsCommunicateDevice);
    return fn && fn(address, supported);
}

// A key of the device's answer, read only up to the end of its field.
void DeviceKey(const char* field, size_t bytes, char out[kOptionKeyBytes])
{
    CopyTextCut(out, kOptionKeyBytes, field, bytes < kOptionKeyBytes ? bytes : kOptionKeyBytes);
}

// Code of the row of `list` keyed `key` (case-insensitive); FALSE when none.
bool FindMediaCode(const OPTIONROW* list, const char* key, LONG* code)
{
    for (int i = 0; list && list[i].hd.szKey[0]; ++i) {
        if (SameKeyFieldNoCase(list[i].hd.szKey, sizeof list[i].hd.szKey, key)) {
            *code = list[i].hd.nId;
            return true;
        }
    }
    return false;
}

// The fallback key of an attribute the device did not report: the last row with the code of
// "not set" (-1, 255 for the pre-punched list), else the last row with the default code, else the
// first row.
void FallbackKey(const OPTIONROW* list, LONG unsetCode, LONG defaultCode, char out[kOptionKeyBytes])
{
    out[0] = '\0';
    int unset = -1;
    int byDefault = -1;
    for (int i = 0; list && list[i].hd.szKey[0]; ++i) {
        if (list[i].hd.nId == unsetCode) {
            unset = i;
        }
        if (list[i].hd.nId == defaultCode) {
            byDefault = i;
        }
    }
    const int pick = unset >= 0 ? unset : byDefault >= 0 ? byDefault : (list && list[0].hd.szKey[0] ? 0 : -1);
    if (pick >= 0) {
        CopyTextCut(out, kOptionKeyBytes, list[pick].hd.szKey, sizeof list[pick].hd.szKey);
    }
}

void AfterOptionChange(HWND page, const UICONTEXT* ctx)
{
    RebuildDevOptionLists(page, ctx);
    const LRESULT sel = SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETCURSEL, 0, 0);
    const LRESULT id = sel == LB_ERR ? -1 : SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETITEMDATA, sel, 0);
    DoConstraints(FALSE, page, nullptr, 0, static_cast<LONG>(id));
    DispHintControl(page, ctx, IDD_DEVICE_OPTIONS_PAGE);
    RefreshDevOptionControls(page, ctx);
}

// The full acquisition of a supported device, in its order.
void AcquireAll(HWND page, const UICONTEXT* ctx, LPCSTR address)
{
    AcquireTrayMedia(page, ctx, address);
    FillTrayMediaListOfPage(page, ctx);
    AcquireInstalledOptions(page, ctx, address, FALSE, nullptr);
    AcquireAuthAndEncryption(page, ctx);
}

void ShowAcquiredKey(HWND page, const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    if (work && dev && work->bEncInfoValid) {
        CheckDlgButton(page, IDC_DEVOPT_USER_KEY, dev->EncryptionKey ? BST_CHECKED : BST_UNCHECKED);
        ShowPassphrase(page, ctx);
    }
}

}  // namespace

BOOL IsValidDeviceAddress(LPCSTR address)
{
    if (!address) {
        return FALSE;
    }
    const size_t len = TextLengthA(address, kSheetDevAddressChars);
    if (len == 0 || len >= static_cast<size_t>(kSheetDevAddressChars)) {
        return FALSE;
    }
    size_t begin = 0;
    size_t end = len;
    const bool bracketed = address[0] == '[';
    if (bracketed) {
        if (len < 3 || address[len - 1] != ']') {
            return FALSE;
        }
        begin = 1;
        end = len - 1;
    }
    bool colon = false;
    bool nameOnly = false;
    for (size_t i = begin; i < end; ++i) {
        const char c = address[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == ':') {
            colon = true;
        } else if (c == '-') {
            nameOnly = true;
        } else if (!hex && !letter && c != '.') {
            return FALSE;
        } else if (letter && !hex) {
            nameOnly = true;
        }
    }
    if (colon && nameOnly) {
        return FALSE;  // a ":" only in an IPv6 literal (no port, no letters beyond a-f)
    }
    if (bracketed && !colon) {
        return FALSE;
    }
    return address[begin] != '.' && address[begin] != '-' && address[end - 1] != '-';
}

BOOL AcquireTrayMedia(HWND page, const UICONTEXT* ctx, LPCSTR address)
{
    (void)page;
    DEVOPTION* dev = GetSheetDevOption(ctx);
    const MODELINFO* mi = GetModelInfo();
    if (!dev || !mi) {
        return FALSE;
    }
    TRAYSTATUSITEM items[kAcquireTrays] = {};
    int count = 0;
    const LONG autoId = GetAutoTrayId();
    for (const INTRAYROW* row = mi->pInTray; row && row->hd.szKey[0] && count < kAcquireTrays; ++row) {
        if (row->hd.nId == autoId) {
            continue;
        }
        SOURCETRAY& tray = dev->SourceTray[count];
        CopyTextCut(tray.szKey, sizeof tray.szKey, row->hd.szKey, sizeof row->hd.szKey);
        tray.nTrayId = row->hd.nId;
        CopyTextCut(items[count].szTrayKey, sizeof items[count].szTrayKey, row->hd.szKey, sizeof row->hd.szKey);
        ++count;
    }
    auto fn = GetDevProcFn<PfnInputTrayStatus>(DPS_DDProc_InputTrayStatus);
    if (count == 0 || !fn || !fn(address, static_cast<DWORD>(count), items)) {
        return FALSE;
    }
    const MEDIALISTSET* lists = GetMediaListSet();
    if (!lists) {
        return FALSE;
    }
    const DEVOPTION* defaults = LoadSheetDefaultDevOption(ctx);
    const LONG mediaDlgType = mi->aFeature[MF_Dlg_MediaType];
    for (int t = 0; t < count; ++t) {
        SOURCETRAY& tray = dev->SourceTray[t];
        const SOURCETRAY* def = defaults ? &defaults->SourceTray[t] : nullptr;
        struct Attr {
            const OPTIONROW* list;
            const char* field;
            LONG defaultCode;
            LONG unsetCode;
            bool take;
        };
        const Attr attrs[] = {
            {lists->pSizes, items[t].szPaperSize, def ? def->PaperSize : 0, -1, true},
            {lists->pOrientations, items[t].szOrientation, def ? def->PaperDir : 0, -1, true},
            {lists->pTypes, items[t].szMediaType, def ? def->PaperType : 0, -1, true},
            {lists->pWeights, items[t].szWeight, def ? def->PaperWeight : 0, -1, mediaDlgType == 1},
            {lists->pColors, items[t].szColor, def ? def->PaperColor : 0, -1, mediaDlgType != 3},
            {lists->pPrePunched, items[t].szPunch, def ? def->PaperPrePunched : 0, 255, mediaDlgType != 3},
        };
        LONG codes[6] = {tray.PaperSize,   tray.PaperDir,   tray.PaperType,
                         tray.PaperWeight, tray.PaperColor, tray.PaperPrePunched};
        for (int a = 0; a < 6; ++a) {
            if (!attrs[a].take) {
                continue;
            }
            char key[kOptionKeyBytes] = {};
            DeviceKey(attrs[a].field, 32, key);
            if (!key[0]) {
                FallbackKey(attrs[a].list, attrs[a].unsetCode, attrs[a].defaultCode, key);
            }
            LONG code = 0;
            if (key[0] && FindMediaCode(attrs[a].list, key, &code)) {
                codes[a] = code;
            }
        }
        tray.PaperSize = static_cast<SHORT>(codes[0]);
        tray.PaperDir = static_cast<SHORT>(codes[1]);
        tray.PaperType = static_cast<SHORT>(codes[2]);
        tray.PaperWeight = static_cast<SHORT>(codes[3]);
        tray.PaperColor = static_cast<SHORT>(codes[4]);
        tray.PaperPrePunched = static_cast<BYTE>(codes[5]);
    }
    return TRUE;
}

BOOL AcquireInstalledOptions(HWND page, const UICONTEXT* ctx, LPCSTR address, BOOL askAllowed, BOOL* declined)
{
    if (declined) {
        *declined = FALSE;
    }
    DEVOPTION* dev = GetSheetDevOption(ctx);
    const DEVOPTIONDEF* options = GetDevOptionDefs();
    auto fn = GetDevProcFn<PfnOptionRequest>(DPS_DDProc_OptionRequest);
    if (!dev || !options || !fn) {
        return FALSE;
    }
    int count = 0;
    while (count < kDevOptionValues && options[count].hd.szKey[0]) {
        ++count;
    }
    OPTIONREQITEM items[kDevOptionValues] = {};
    int machine = -1;
    char machineKey[kOptionKeyBytes] = {};
    for (int n = 0; n < count; ++n) {
        CopyTextCut(items[n].key, sizeof items[n].key, options[n].hd.szKey, sizeof options[n].hd.szKey);
        if (SameKeyFieldNoCase(options[n].hd.szKey, sizeof options[n].hd.szKey, "OpMachine")) {
            machine = n;
            const int values = CountOptionValues(options[n]);
            if (dev->OptionValue[n] < static_cast<DWORD>(values)) {
                CopyTextCut(machineKey, sizeof machineKey, options[n].pValues[dev->OptionValue[n]].hd.szKey,
                            kOptionKeyBytes);
            }
        }
    }
    if (count == 0 || !fn(address, static_cast<DWORD>(count), items)) {
        return FALSE;
    }
    if (machine >= 0) {
        char answer[kOptionKeyBytes] = {};
        DeviceKey(items[machine].value, sizeof items[machine].value, answer);
        if (answer[0] && !SameKeyNoCase(answer, machineKey)) {
            bool reset = dev->AutoAcquisition != 0;
            if (!reset && askAllowed) {
                if (ShowMsgBoxNum(page, kMsgCaptionQuestion, kMsgMachineDiffers, 0, MB_ICONQUESTION | MB_YESNO, 0, 0) !=
                    IDYES) {
                    if (declined) {
                        *declined = TRUE;
                    }
                    return FALSE;
                }
                reset = true;
            }
            if (reset) {
                if (const DEVOPTION* defaults = LoadSheetDefaultDevOption(ctx)) {
                    const DEVOPTION keep = *defaults;
                    std::memcpy(dev->SourceTray, keep.SourceTray, sizeof dev->SourceTray);
                    dev->EncryptionKey = keep.EncryptionKey;
                    std::memcpy(dev->szDevPassphrase, keep.szDevPassphrase, sizeof dev->szDevPassphrase);
                    dev->wDevPassphraseLen = keep.wDevPassphraseLen;
                    dev->OptionCount = keep.OptionCount;
                    std::memcpy(dev->OptionValue, keep.OptionValue, sizeof dev->OptionValue);
                }
            }
        }
    }
    bool changed = false;
    for (int n = 0; n < count; ++n) {
        char answer[kOptionKeyBytes] = {};
        DeviceKey(items[n].value, sizeof items[n].value, answer);
        if (!answer[0]) {
            continue;
        }
        for (int v = 0; options[n].pValues && options[n].pValues[v].hd.szKey[0]; ++v) {
            if (SameKeyFieldNoCase(options[n].pValues[v].hd.szKey, kOptionKeyBytes, answer)) {
                if (dev->OptionValue[n] != static_cast<DWORD>(v)) {
                    dev->OptionValue[n] = static_cast<DWORD>(v);
                    changed = true;
                }
                break;
            }
        }
    }
    if (changed && page) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
    if (page) {
        AfterOptionChange(page, ctx);
    }
    return TRUE;
}

void AcquireAuthAndEncryption(HWND page, const UICONTEXT* ctx)
{
    StoreSheetDevAddress(page, ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    DEVOPTION* dev = GetSheetDevOption(ctx);
    if (!work || !dev) {
        return;
    }
    const HANDLE printer = GetSheetPrinter(ctx);
    // The device interface is asked only at an address that is a host name or an IP literal.
    const bool usable = IsValidDeviceAddress(work->szDevAddress) != FALSE;
    int authChanged = 0;
    work->bDevConnectOK = usable && VLNT_GetAuthDevOption(printer, work->szDevAddress, dev, &authChanged) ? 1 : 0;
    bool keyChanged = false;
    const MODELINFO* mi = GetModelInfo();
    if (usable && mi && mi->aFeature[MF_EncryptionKey]) {
        work->bEncInfoValid = 0;
        int got = 0;
        VLNTENCSETTING record = {};
        VLNT_GetEncryption(page, printer, work->szDevAddress, dev, GetSheetOEMDev(ctx), &got, &record);
        if (got) {
            const SHORT state = ParseEncKeyState(record.szKeyState);
            work->bEncInfoValid = 1;
            work->nEncKeyState = state;
            std::memset(work->szDevPassphrase, 0, sizeof work->szDevPassphrase);
            CopyTextCut(work->szDevPassphrase, sizeof work->szDevPassphrase, record.szPassphrase, kPassphraseChars);
            const SHORT user = state == 2 ? 1 : 0;
            if (user != dev->EncryptionKey) {
                dev->EncryptionKey = user;
                CheckDlgButton(page, IDC_DEVOPT_USER_KEY, user ? BST_CHECKED : BST_UNCHECKED);
                keyChanged = true;
            }
            CHAR stored[kPassphraseChars + 1] = {};
            LoadStoredPassphrase(printer, dev, stored, sizeof stored);
            const size_t a = TextLengthA(stored, kPassphraseChars);
            const size_t b = TextLengthA(work->szDevPassphrase, kPassphraseChars);
            if (a != b || !SameTextNoCase(stored, a, work->szDevPassphrase, b)) {
                keyChanged = true;
            }
            WipeSecret(stored, sizeof stored);
        }
        WipeSecret(&record, sizeof record);
    }
    if (work->bDevConnectOK || work->bEncInfoValid) {
        if (authChanged || keyChanged) {
            SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        }
        AfterOptionChange(page, ctx);
    } else {
        DoConstraints(FALSE, page, nullptr, IDC_DEVOPT_REFRESH, -1);
        RefreshDevOptionControls(page, ctx);
    }
}

void AutoAcquireDevice(HWND page, const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    if (!work) {
        return;
    }
    work->bDevConnectOK = 1;
    work->bEncInfoValid = 0;
    work->bQdcLibOK = QdcLibUsable(work) ? 1 : 0;
    work->bDevCommOK = 0;
    if (!dev || !dev->AutoAcquisition || !work->bQdcLibOK) {
        return;
    }
    BOOL supported = FALSE;
    if (AskCommunicate(work->szDevAddress, &supported) && supported) {
        work->bDevCommOK = 1;
        AcquireAll(page, ctx, work->szDevAddress);
    }
}

void OnRefreshOption(HWND page, const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    if (!work) {
        return;
    }
    if (ShowMsgBoxNum(page, kMsgCaptionQuestion, kMsgAskDevice, 0, MB_ICONQUESTION | MB_YESNO, 0, 0) != IDYES) {
        return;
    }
    work->bQdcLibOK = 0;
    work->bDevCommOK = 0;
    auto warn = [&](int text) { ShowMsgBoxNum(page, kMsgCaptionWarning, text, 0, MB_ICONWARNING, 0, 0); };
    if (!work->szDevAddress[0] || !IsValidDeviceAddress(work->szDevAddress)) {
        warn(kMsgNoAnswer);
        return;
    }
    if (!QdcLibUsable(work)) {
        warn(kMsgNoQdcLib);
        return;
    }
    work->bQdcLibOK = 1;
    BOOL supported = FALSE;
    if (!AskCommunicate(work->szDevAddress, &supported)) {
        warn(kMsgNoAnswer);
        return;
    }
    if (!supported) {
        warn(kMsgUnsupported);
        return;
    }
    work->bDevCommOK = 1;
    BOOL declined = FALSE;
    AcquireInstalledOptions(page, ctx, work->szDevAddress, TRUE, &declined);
    if (!declined) {
        work->bEncInfoValid = 0;
        AcquireAuthAndEncryption(page, ctx);
        ShowAcquiredKey(page, ctx);
        const LRESULT sel = SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETCURSEL, 0, 0);
        if (sel != LB_ERR) {
            DoConstraints(FALSE, page, nullptr, IDC_DEVOPT_OPTION_LIST,
                          static_cast<LONG>(SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETITEMDATA, sel, 0)));
        }
        RefreshDevOptionControls(page, ctx);
        AcquireTrayMedia(page, ctx, work->szDevAddress);
    }
    InvalidateDlgWnd(page);
    FillTrayMediaListOfPage(page, ctx);
}

void OnAcquisitionSetting(HWND page, const UICONTEXT* ctx)
{
    if (PopupAcquisitionSettingDlg(page, reinterpret_cast<LPARAM>(ctx)) != IDOK) {
        return;
    }
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    StoreSheetDevAddress(page, ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    if (!work || !dev) {
        return;
    }
    if (dev->AutoAcquisition) {
        HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        AutoAcquireDevice(page, ctx);
        ShowAcquiredKey(page, ctx);
        SetCursor(old);
    } else {
        work->bDevConnectOK = 1;
        work->bEncInfoValid = 0;
        work->bQdcLibOK = QdcLibUsable(work) ? 1 : 0;
        work->bDevCommOK = 0;
    }
    DoConstraints(FALSE, page, nullptr, IDC_DEVOPT_REFRESH, -1);
    RefreshDevOptionControls(page, ctx);
    InvalidateDlgWnd(page);
}
