/*
 * Takes the printer's installed options, tray media, authentication types and encryption setting
 * into the sheet's DEVOPTION block, and records in SHEETWORK how far the asking got. Page
 * activation, the refresh button and the settings dialog each lead to the same two steps:
 * AcquireFromDevice for options and trays, then AcquireAuthAndEncryption. Before either runs, the
 * address is checked, the communication library is probed and the device must answer as supported.
 * The status flags are set ahead of the control refresh, and changed settings are reported to the
 * property sheet with PSM_CHANGED.
 */
#include "dproc/pages/device_options/device_acquisition.h"
#include "dproc/auth/sheet_login.h"

#include <cstring>

#include "common/auth/vlnt_records.h"
#include "common/crypto/cipher.h"
#include "common/device/device_acquire.h"
#include "common/model/option_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "dproc/auth/vlnt_client.h"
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
// Serves three cases of the refresh: an address that cannot be used, a support query that fails,
// and an option answer of which nothing was taken.
constexpr int kMsgNoAnswer = 154;
constexpr int kMsgAskDevice = 155;
constexpr int kMsgMachineDiffers = 438;

using PfnIsEnableQdcLib = BOOL(WINAPI*)();
using PfnIsCommunicateDevice = BOOL(WINAPI*)(LPCSTR, BOOL*);

// Whether the device can be asked: an address that is a host name or an IP literal (the printer's
// port may give anything), and a usable device-communication library.
bool QdcLibUsable(const SHEETWORK* work)
{
    // The lookup may give null, so the pointer is tested before the call. The address tests come
    // first, so the library is not called for an empty or malformed address.
    auto fn = GetDevProcFn<PfnIsEnableQdcLib>(DPS_DDProc_IsEnableQdcLib);
    return work && work->szDevAddress[0] && IsValidDeviceAddress(work->szDevAddress) && fn && fn();
}

// DDProc_IsCommunicateDevice: FALSE when it cannot be asked or fails; *supported as answered.
bool AskCommunicate(LPCSTR address, BOOL* supported)
{
    *supported = FALSE;
    // The return value and *supported are separate answers: TRUE with *supported FALSE means the
    // query worked but the model is not supported, which OnRefreshOption reports with its own
    // message.
    auto fn = GetDevProcFn<PfnIsCommunicateDevice>(DPS_DDProc_IsCommunicateDevice);
    return fn && fn(address, supported);
}

// The main-body question of the refresh button: asked when acquisition is not automatic; any
// answer but Yes declines.
struct MainBodyAsk {
    HWND page;
    const DEVOPTION* dev;
    // TRUE only from the refresh button; the automatic path passes FALSE, so it never opens a
    // question.
    bool askAllowed;
};
// Callback of AcquireDeviceSettings, whose context is the MainBodyAsk built in AcquireFromDevice.
// AutoAcquisition is tested first, so askAllowed matters only while it is off.
MainBodyChange DecideMainBody(void* context)
{
    const auto* ask = static_cast<const MainBodyAsk*>(context);
    if (ask->dev->AutoAcquisition) {
        return MainBodyChange::Reset;
    }
    if (!ask->askAllowed) {
        return MainBodyChange::Keep;
    }
    return ShowMsgBoxNum(ask->page, kMsgCaptionQuestion, kMsgMachineDiffers, 0, MB_ICONQUESTION | MB_YESNO, 0, 0) ==
                   IDYES
               ? MainBodyChange::Reset
               : MainBodyChange::Decline;
}

// Rebuilds the lists before reading the selection, so the constraints run for the option that is
// selected in the new list. The controls are refreshed last, after the constraints.
void AfterOptionChange(HWND page, const UICONTEXT* ctx)
{
    RebuildDevOptionLists(page, ctx);
    const LRESULT sel = SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETCURSEL, 0, 0);
    // Without a selection there is no row to ask for item data, so -1 stands for "no option".
    const LRESULT id = sel == LB_ERR ? -1 : SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETITEMDATA, sel, 0);
    DoConstraints(FALSE, page, nullptr, 0, static_cast<LONG>(id));
    DispHintControl(page, ctx, IDD_DEVICE_OPTIONS_PAGE);
    RefreshDevOptionControls(page, ctx);
}

// The full acquisition of a supported device: its options and tray media, then its
// authentication and encryption settings.
void AcquireAll(HWND page, const UICONTEXT* ctx, LPCSTR address)
{
    // No question and no declined flag here. The result is ignored on purpose of flow: the
    // authentication and encryption settings are asked for even when the options were not taken.
    AcquireFromDevice(page, ctx, address, FALSE, nullptr);
    FillTrayMediaListOfPage(page, ctx);
    AcquireAuthAndEncryption(page, ctx);
}

// Leaves the check box and the passphrase edit as they are unless the encryption setting was read
// in this acquisition.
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

// One pass over the characters notes what kind of address they allow, and the combination is
// judged afterwards. "[fe80::1]" is scanned from index 1 up to 8 and has colons but no name-only
// character, so it passes. "host:80" has both a colon and letters beyond f, so it is refused.
BOOL IsValidDeviceAddress(LPCSTR address)
{
    if (!address) {
        return FALSE;
    }
    const size_t len = TextLengthA(address, kSheetDevAddressChars);
    // An accepted text is at least one character shorter than the limit; one that fills the whole
    // length is refused.
    if (len == 0 || len >= static_cast<size_t>(kSheetDevAddressChars)) {
        return FALSE;
    }
    size_t begin = 0;
    size_t end = len;
    const bool bracketed = address[0] == '[';
    if (bracketed) {
        // At least one character must stand between the brackets. With "[]" begin and end would
        // both be 1, and the last test would look at the brackets instead of the content.
        if (len < 3 || address[len - 1] != ']') {
            return FALSE;
        }
        begin = 1;
        end = len - 1;
    }
    bool colon = false;
    // Set by characters that an IPv6 literal cannot hold: "-" and letters beyond f.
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
    // A final "." is let through, as in a fully qualified "printer.local."; a leading "." or a "-"
    // at either end is not.
    return address[begin] != '.' && address[begin] != '-' && address[end - 1] != '-';
}

BOOL AcquireFromDevice(HWND page, const UICONTEXT* ctx, LPCSTR address, BOOL askAllowed, BOOL* declined)
{
    // Cleared before the first return, so a caller that gets FALSE can tell a refusal by the user
    // from a failure.
    if (declined) {
        *declined = FALSE;
    }
    DEVOPTION* dev = GetSheetDevOption(ctx);
    const MODELINFO* mi = GetModelInfo();
    DeviceQueries queries{};
    queries.optionRequest = GetDevProcFn<PfnDeviceOptionRequest>(DPS_DDProc_OptionRequest);
    queries.trayStatus = GetDevProcFn<PfnDeviceTrayStatus>(DPS_DDProc_InputTrayStatus);
    queries.snmpAccess = GetDevProcFn<PfnDeviceAccessCheck>(DPS_MIB_IsAccessOK);
    queries.snmpOptions = GetDevProcFn<PfnDeviceOptionRequest>(DPS_MIB_OptionRequest);
    // Only the option request is required. The tray and SNMP pointers are handed on as found, null
    // included.
    if (!dev || !mi || !queries.optionRequest) {
        return FALSE;
    }
    const DEVOPTION* defaults = LoadSheetDefaultDevOption(ctx);
    const DeviceModel model{GetDevOptionDefs(), mi, GetMediaListSet(), defaults};
    // Lives on this stack frame and points at the same block the acquisition fills, so
    // DecideMainBody sees its current AutoAcquisition.
    MainBodyAsk ask{page, dev, askAllowed != FALSE};
    const DeviceAcquisition got = AcquireDeviceSettings(queries, address, model, dev, DecideMainBody, &ask);
    if (got.declined) {
        if (declined) {
            *declined = TRUE;
        }
        return FALSE;
    }
    if (!got.taken) {
        return FALSE;
    }
    // The page may be null: the block is then updated without notifying the sheet or touching
    // controls.
    if (got.optionsChanged && page) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
    // Runs after every answer that was taken, even when no option changed.
    if (page) {
        AfterOptionChange(page, ctx);
    }
    return TRUE;
}

// Gets two independent results: bDevConnectOK from the authentication query and bEncInfoValid from
// the sheet's login. Either one is enough for a full rebuild of the page. The address is stored
// before SHEETWORK is read, since both results depend on szDevAddress.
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
    // An unusable address skips the query, which leaves authChanged at 0 and the connection marked
    // as failed.
    work->bDevConnectOK = usable && VLNT_GetAuthDevOption(printer, work->szDevAddress, dev, &authChanged) ? 1 : 0;
    bool keyChanged = false;
    const MODELINFO* mi = GetModelInfo();
    if (usable && mi && mi->aFeature[MF_EncryptionKey]) {
        // Cleared first so that a failed login leaves it 0. A model without MF_EncryptionKey does
        // not get here, which is why the callers in this unit clear the flag themselves
        // beforehand.
        work->bEncInfoValid = 0;
        // Read by the sheet's one login (dproc/auth/sheet_login.h): a refused one is not tried again.
        const SheetDevLogin* login = SheetDeviceLogin(page, ctx);
        const bool got = login && login->bEncRead;
        if (got) {
            // A local copy, so it can be wiped below while the login's own record stays as it is.
            VLNTENCSETTING record = login->Enc;
            const SHORT state = ParseEncKeyState(record.szKeyState);
            work->bEncInfoValid = 1;
            work->nEncKeyState = state;
            // The whole field is cleared so that a shorter passphrase leaves no tail of a longer
            // one behind it.
            std::memset(work->szDevPassphrase, 0, sizeof work->szDevPassphrase);
            CopyTextCut(work->szDevPassphrase, sizeof work->szDevPassphrase, record.szPassphrase, kPassphraseChars);
            // Only state 2 counts as a user-defined passphrase; every other state gives 0.
            const SHORT user = state == 2 ? 1 : 0;
            if (user != dev->EncryptionKey) {
                dev->EncryptionKey = user;
                CheckDlgButton(page, IDC_DEVOPT_USER_KEY, user ? BST_CHECKED : BST_UNCHECKED);
                keyChanged = true;
            }
            // The passphrase in the block is only compared here, not replaced: a difference marks
            // the sheet changed.
            CHAR stored[kPassphraseChars + 1] = {};
            LoadStoredPassphrase(printer, dev, stored, sizeof stored);
            const size_t a = TextLengthA(stored, kPassphraseChars);
            const size_t b = TextLengthA(work->szDevPassphrase, kPassphraseChars);
            if (a != b || !SameTextNoCase(stored, a, work->szDevPassphrase, b)) {
                keyChanged = true;
            }
            // Both locals hold a passphrase in clear. The copy in SHEETWORK remains for the page.
            WipeSecret(stored, sizeof stored);
            WipeSecret(&record, sizeof record);
        }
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
    // Starts at 1 so that a device that was not asked does not count as a failed connection;
    // AcquireAuthAndEncryption overwrites it when it runs.
    work->bDevConnectOK = 1;
    work->bEncInfoValid = 0;
    work->bQdcLibOK = QdcLibUsable(work) ? 1 : 0;
    work->bDevCommOK = 0;
    // Comes after the flags, so they are valid even when automatic acquisition is off.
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
    // Cleared up front, so each return with a warning leaves the steps not reached at 0.
    work->bQdcLibOK = 0;
    work->bDevCommOK = 0;
    auto warn = [&](int text) { ShowMsgBoxNum(page, kMsgCaptionWarning, text, 0, MB_ICONWARNING, 0, 0); };
    // Tested apart from QdcLibUsable, which checks the address too, so that a bad address gives
    // the no-answer message and not the one about the library.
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
    if (!AcquireFromDevice(page, ctx, work->szDevAddress, TRUE, &declined) && !declined) {
        // The device named itself but failed the rest of its answer: nothing of it was taken.
        warn(kMsgNoAnswer);
    }
    // A failed option answer still goes on to the authentication and encryption settings; only a
    // refusal by the user skips them.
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
    }
    // Also reached after a refusal. The tray list is filled here because AcquireFromDevice does
    // not fill it.
    InvalidateDlgWnd(page);
    FillTrayMediaListOfPage(page, ctx);
}

void OnAcquisitionSetting(HWND page, const UICONTEXT* ctx)
{
    if (PopupAcquisitionSettingDlg(page, reinterpret_cast<LPARAM>(ctx)) != IDOK) {
        return;
    }
    // Sent for each OK, whether or not the dialog altered a setting.
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    StoreSheetDevAddress(page, ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    if (!work || !dev) {
        return;
    }
    if (dev->AutoAcquisition) {
        // The queries block this thread, so the wait cursor stays up until they return.
        HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        AutoAcquireDevice(page, ctx);
        ShowAcquiredKey(page, ctx);
        SetCursor(old);
    } else {
        // The same flags that AutoAcquireDevice leaves when automatic acquisition is off, without
        // asking the device.
        work->bDevConnectOK = 1;
        work->bEncInfoValid = 0;
        work->bQdcLibOK = QdcLibUsable(work) ? 1 : 0;
        work->bDevCommOK = 0;
    }
    // Needed for both branches, since AutoAcquireDevice can return before it has refreshed any
    // control.
    DoConstraints(FALSE, page, nullptr, IDC_DEVOPT_REFRESH, -1);
    RefreshDevOptionControls(page, ctx);
    InvalidateDlgWnd(page);
}
