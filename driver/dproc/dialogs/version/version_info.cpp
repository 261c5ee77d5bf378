// The version texts of the version dialog and the Version page, and the dialog's procedure.
#include "dproc/dialogs/version/version_info.h"

#include <algorithm>
#include <iterator>

#include "common/sheet/sheet_instance.h"
#include "common/system/printer_info.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/version/version_ids.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/startup/model_settings.h"
#include "dproc/texts/disp_tables.h"

namespace {

// clang-format off
const DWORD kHelpMap[] = {
    IDC_VERSION_ICON, kNoHelpTopic, IDC_VERSION_DRIVER_NAME, kNoHelpTopic, 1226, kNoHelpTopic,
    IDC_VERSION_DRIVER_VERSION, kNoHelpTopic, IDC_VERSION_NOTICE1, kNoHelpTopic, IDC_VERSION_NOTICE2, kNoHelpTopic,
    IDC_VERSION_NOTICE3, kNoHelpTopic, IDC_VERSION_CLOSE, 9110, 0, 0,
};
// clang-format on

// The dialog paints as the Version page does: the logo tab over the driver name, its texts centred.
const PageDef kPaint = {IDD_VERSION_INFO, PageChain::Version, DT_Dlg_VersionInfo, 0, kHelpMap, kNoLockList, FALSE, 0,
                        nullptr};

BOOL OnInit(HWND dialog, LPARAM param)
{
    SetWindowLongPtrW(dialog, DWLP_USER, param);
    DISPSTRING* table = GetDispTable(DT_Dlg_VersionInfo);
    ReplaceDlgDispString(dialog, table);
    FillVersionInfo(dialog, table);
    return TRUE;
}

void EndOk(HWND dialog, WORD) { EndDialog(dialog, IDOK); }

const DlgCommandRow kCommands[] = {
    {IDOK, kAnyNotification, EndOk},
    {IDC_VERSION_CLOSE, kAnyNotification, EndOk},
    {IDCANCEL, kAnyNotification, EndDlgCancel},
};

// The logo painted as on the Version page, and help answered as the page does.
BOOL OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    switch (message) {
    case WM_PAINT:
        *result = PaintPageLogo(kPaint, dialog);
        return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU:
        ShowPageHelp(kPaint, message, wParam, lParam);
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

// A dialog of no settings: its buttons only close it; every other command is left to the system.
const SubDlgClass kVersion = {
    .frame = {.templateId = IDD_VERSION_INFO, .editsNoSettings = true},
    .onInitParam = OnInit,
    .commands = kCommands,
    .commandCount = std::size(kCommands),
    .ownHelpButton = true,
    .onMessage = OnMessage,
};

}  // namespace

void FillVersionInfo(HWND window, const DISPSTRING* table)
{
    const UICONTEXT* ctx = GetWindowLongPtrW(window, DWLP_USER) ? GetDlgUIContext(window) : nullptr;
    WCHAR name[MAX_PATH] = {};
    if (ctx) {
        GetDriverNameByHandle(GetSheetPrinter(ctx), name, MAX_PATH);
    }
    SetDlgItemTextW(window, IDC_VERSION_DRIVER_NAME, name);

    WCHAR caption[kVersionCaptionChars] = {};
    wnsprintfW(caption, kVersionCaptionChars, u"%s %s", GetUiText(UT_VersionDriver), GetVersionText(VT_Driver));
    SetDlgItemTextW(window, IDC_VERSION_DRIVER_VERSION, caption);

    WCHAR data[kVersionChars * 5 + 8] = {};
    FormatDataVersion(data, static_cast<int>(std::size(data)));
    struct Part {
        LPCSTR key;
        LPCWSTR value;
    };
    const Part parts[] = {{"Version_Core", kCoreVersion}, {"Version_Sub", kSubVersion}, {"Version_VPD", data}};
    WCHAR text[kVersionPartsChars] = {};
    int longest = 0;
    for (const Part& p : parts) {
        LPCWSTR label = FindDispText(table, p.key);
        if (!label) {
            continue;
        }
        longest = std::max(longest, lstrlenW(label));
        WCHAR line[kVersionPartsChars] = {};
        wnsprintfW(line, kVersionPartsChars, u"%s\t: %s", label, p.value);
        AppendMsgLine(text, kVersionPartsChars, line);
    }
    int stop = 4 * longest + 4;
    SendDlgItemMessageW(window, IDC_VERSION_PARTS, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    SetDlgItemTextW(window, IDC_VERSION_PARTS, text);

    SetDlgItemTextW(window, IDC_VERSION_NOTICE1, GetUiText(UT_Copyright1));
    SetDlgItemTextW(window, IDC_VERSION_NOTICE2, GetUiText(UT_Copyright2));
    SetDlgItemTextW(window, IDC_VERSION_NOTICE3, GetUiText(UT_Copyright3));
}

INT_PTR CALLBACK Prc_DlgVersionInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kVersion, dialog, message, wParam, lParam);
}
