#include "dproc/dialogs/consumables/consumables_dialog.h"

#include <cstdio>
#include <cstring>

#include "common/device/mib_records.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"
#include "common/system/port_address.h"
#include "common/system/printer_info.h"
#include "ddproc/exports.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/consumables/consumables_ids.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_settings.h"
#include "winplat/commctrl.h"

namespace {

// At most this many rows of ZUNTAR_D's supply table are read (it ends with a row of type 999).
constexpr int kMaxSupplyRows = 256;
constexpr WCHAR kModelNotSupported[] = u"The printer is not a supported model: its supplies cannot be shown.";

const DWORD kHelpMap[] = {
    // The four controls of each slot.
    1784, 7150,       1785, 7150,       1786, 7150,       1787, 7150, 1788, 7160, 1789, 7160, 1790, 7160, 1791, 7160,
    1792, 7170,       1793, 7170,       1794, 7170,       1795, 7170, 1796, 7180, 1797, 7180, 1798, 7180, 1799, 7180,
    1800, 7190,       1801, 7190,       1802, 7190,       1803, 7190, 1804, 7191, 1805, 7191, 1806, 7191, 1807, 7191,
    1808, 7192,       1809, 7192,       1810, 7192,       1811, 7192, 1812, 7193, 1813, 7193, 1814, 7193, 1815, 7193,
    1816, 7194,       1817, 7194,       1818, 7194,       1819, 7194, 1820, 7195, 1821, 7195, 1822, 7195, 1823, 7195,
    1824, 7200,       1825, 7200,       1826, 7200,       1827, 7200, 1828, 7196, 1829, 7196, 1830, 7196, 1831, 7196,
    1015, 0xFFFFFFFF, 1016, 0xFFFFFFFF, 1069, 0xFFFFFFFF, 1783, 7240, 1782, 7250, 0,    0};

const UICONTEXT* ContextOfDialog(HWND dialog)
{
    return GetWindowLongPtrW(dialog, DWLP_USER) ? GetDlgUIContext(dialog) : nullptr;
}

// Whether the supply table marks the item keyed `key` (type 0-3) as indented.
bool IsIndented(const MRKSUPROW* rows, LPCSTR key)
{
    for (int i = 0; rows && i < kMaxSupplyRows && rows[i].type != kMrkSupEnd; ++i) {
        if (rows[i].type >= kMrkSupLabel && rows[i].type <= kMrkSupHidden &&
            SameKeyFieldNoCase(rows[i].name, sizeof rows[i].name, key)) {
            return rows[i].indent != 0;
        }
    }
    return false;
}

LPCWSTR StatusText(const DISPSTRING* table, INT value)
{
    static const char* const kKeys[] = {"ConsumEmpty", "ConsumNearEmpty", "ConsumNearFull", "ConsumFull",
                                        "ConsumReady"};
    if (value < kMrkSupEmpty || value > kMrkSupReady) {
        return u"";
    }
    LPCWSTR text = FindDispText(table, kKeys[value - 1]);
    return text ? text : u"";
}

void ShowSlot(HWND dialog, int k, const MRKSUPITEM& item, const DISPSTRING* table)
{
    switch (item.type) {
    case kMrkSupLabel:
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_STATUS(k), FALSE);
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_BAR(k), FALSE);
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_PERCENT(k), FALSE);
        break;
    case kMrkSupLevel: {
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_STATUS(k), FALSE);
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_BAR(k), TRUE);
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_PERCENT(k), TRUE);
        const INT value = item.value < 0 ? 0 : item.value > 100 ? 100 : item.value;
        SendDlgItemMessageW(dialog, IDC_CONSUM_BAR(k), PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        SendDlgItemMessageW(dialog, IDC_CONSUM_BAR(k), PBM_SETBARCOLOR, 0, static_cast<LPARAM>(item.color));
        SendDlgItemMessageW(dialog, IDC_CONSUM_BAR(k), PBM_SETPOS, static_cast<WPARAM>(value), 0);
        WCHAR text[16] = {};
        wsprintfW(text, u"%d%%", value);
        SetDlgItemTextW(dialog, IDC_CONSUM_PERCENT(k), text);
        break;
    }
    case kMrkSupStatus:
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_STATUS(k), TRUE);
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_BAR(k), FALSE);
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_PERCENT(k), FALSE);
        SetDlgItemTextW(dialog, IDC_CONSUM_STATUS(k), StatusText(table, item.value));
        break;
    case kMrkSupHidden:
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_LABEL(k), FALSE);
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_STATUS(k), FALSE);
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_BAR(k), FALSE);
        ShowAndEnableDlgItem(dialog, IDC_CONSUM_PERCENT(k), FALSE);
        break;
    default:
        break;
    }
}

void OpenSuppliesPage(HWND dialog)
{
    LPCSTR url = GetConsumablesUrl();
    if (!url || !url[0]) {
        url = kDefaultSuppliesUrl;
    }
    WCHAR wide[257] = {};
    MultiByteToWideChar(CP_ACP, 0, url, static_cast<int>(TextLengthA(url, 256)), wide, 256);
    ShellOpen(dialog, wide);
}

}  // namespace

void LabelConsumableSlots(HWND dialog, const DISPSTRING* table)
{
    auto list = GetDevProcFn<PfnGET_MrkSupItemList>(DPS_GET_MrkSupItemList);
    const MRKSUPROW* rows = list ? list() : nullptr;
    for (int r = 0; table && !IsDispTableEnd(table[r]); ++r) {
        const DISPSTRING& row = table[r];
        if (!row.szText[0]) {
            continue;
        }
        if (r == 0) {
            SetWindowTextW(dialog, row.szText);
            continue;
        }
        WCHAR text[4 + kDispTextChars] = {};
        if (IsIndented(rows, row.szKey)) {
            std::memcpy(text, u"    ", 4 * sizeof(WCHAR));
            CopyWideCut(text + 4, kDispTextChars, row.szText);
        } else {
            CopyWideCut(text, kDispTextChars, row.szText);
        }
        for (int c = 0; c < kDispCtrlIds && row.anCtrlId[c] != 0; ++c) {
            if (row.anCtrlId[c] != kDispTextOnly) {
                SetDlgItemTextW(dialog, row.anCtrlId[c], text);
            }
        }
    }
}

BOOL RefreshConsumables(HWND dialog, const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    if (!work || !work->szDevAddress[0] || !IsValidDeviceAddress(work->szDevAddress)) {
        return FALSE;
    }
    auto isModelOk = GetDevProcFn<PfnMIB_IsModelOK>(DPS_MIB_IsModelOK);
    auto request = GetDevProcFn<PfnMIB_MrkSupRequest>(DPS_MIB_MrkSupRequest);
    if (!isModelOk || !request) {
        return FALSE;
    }
    if (!isModelOk(work->szDevAddress)) {
        WCHAR caption[MAX_PATH] = {};
        GetPrinterNameByHandle(GetSheetPrinter(ctx), caption, MAX_PATH);
        MessageBoxW(dialog, kModelNotSupported, caption, MB_ICONWARNING);
        return TRUE;
    }
    MRKSUPITEM items[IDC_CONSUM_SLOTS] = {};
    for (int k = 0; k < IDC_CONSUM_SLOTS; ++k) {
        std::snprintf(items[k].name, sizeof items[k].name, "Consumable%d", k + 1);
    }
    if (!request(work->szDevAddress, IDC_CONSUM_SLOTS, items)) {
        return FALSE;
    }
    const DISPSTRING* table = GetDispTable(DT_Dlg_Consumables);
    for (int k = 0; k < IDC_CONSUM_SLOTS; ++k) {
        ShowSlot(dialog, k + 1, items[k], table);
    }
    return TRUE;
}

namespace {

BOOL OnInit(HWND dialog, LPARAM lParam)
{
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const auto* ctx = reinterpret_cast<const UICONTEXT*>(lParam);
    ReplaceDlgDispStringCmnItem(dialog, GetDispTable(DT_Property_0));
    LabelConsumableSlots(dialog, GetDispTable(DT_Dlg_Consumables));
    RefreshConsumables(dialog, ctx);
    DoConstraints(FALSE, dialog, nullptr, 0, -1);
    DispHintControl(dialog, ctx, IDD_CONSUMABLES);
    if (!GetOrderButtonShown()) {
        HWND button = GetDlgItem(dialog, IDC_CONSUM_SUPPLIES);
        MoveWindow(button, 0, 0, 0, 0, FALSE);
        EnableWindow(button, FALSE);
        ShowWindow(button, SW_HIDE);
    }
    return FALSE;
}

BOOL OnCommand(HWND dialog, WORD id, WORD)
{
    const UICONTEXT* ctx = ContextOfDialog(dialog);
    if (!ctx) {
        return FALSE;
    }
    switch (id) {
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_CONSUM_REFRESH:
        RefreshConsumables(dialog, ctx);
        return TRUE;
    case IDC_CONSUM_SUPPLIES:
        OpenSuppliesPage(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// F1 without a HELPINFO: the dialog's help.
BOOL OnMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam, INT_PTR* result)
{
    if (message != WM_HELP || lParam != 0) {
        return FALSE;
    }
    ShowDriverHelp(dialog, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kHelpMap));
    *result = TRUE;
    return TRUE;
}

// The device's data, not the settings: no backup; Close ends it.
const SubDlgClass kDialog{
    .frame = {.templateId = IDD_CONSUMABLES, .editsNoSettings = true},
    .onInitParam = OnInit,
    .onCommand = OnCommand,
    .helpMap = kHelpMap,
    .ownHelpButton = true,
    .onMessage = OnMessage,
};

}  // namespace

INT_PTR CALLBACK Prc_DlgConsumablesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
