// The colour profile settings dialog: the user-interface library's share. ZUNTAR_D's hook owns the
// fields; here are help, the profile download manager (1393) and the profile manager (1528), whose
// OK is announced to the hook with message 1124 so that it refills its profile choices.
#include <algorithm>

#include "common/model/model_info.h"
#include "common/sheet/color_setting_dlg_ids.h"
#include "dproc/dialogs/colour/colour_launchers.h"
#include "dproc/dialogs/colour/colour_procs.h"
#include "dproc/dialogs/colour/dl_manager.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/msg_tables.h"

namespace {

constexpr DWORD kNone = 0xFFFFFFFF;
// clang-format off
const DWORD kHelpMap[] = {
    1501, 15010,  1502, 15020,  1503, 15020,  1504, 15020,  1468, 15030,  1402, 15030,  1354, 15030,
    1469, 15040,  1403, 15040,  1335, 15040,  1471, 15050,  1505, 15050,  1332, 15050,  1506, 15060,
    1507, 15070,  1508, 15070,  1509, 15070,  1465, 15080,  1400, 15080,  1353, 15080,  1466, 15090,
    1401, 15090,  1334, 15090,  1467, 15100,  1510, 15100,  1330, 15100,  1473, 15110,  1477, 15120,
    1475, 15130,  1069, kNone,  1032, 9510,   1632, 15140,  1636, 15140,  1634, 15140,  1597, 15150,
    1601, 15150,  1599, 15150,  1589, 15160,  1594, 15160,  1592, 15160,  1511, 15170,  1512, 15170,
    1513, 15170,  1514, 15180,  1515, 15180,  1516, 15180,  1517, 15190,  1518, 15190,  1519, 15190,
    1582, 15200,  1587, 15200,  1584, 15200,  1520, 15210,  1521, 15210,  1522, 15210,  1523, 15220,
    1398, 15230,  1482, 15230,  1524, 15230,  1526, 15240,  1527, 15240,  1625, 15250,  1629, 15250,
    1627, 15250,  1630, 15260,  1408, 15260,  1486, 15260,  1525, 15260,  1529, 15270,  1528, 15270,
    1530, 15280,  1393, 15280,  0, 0,
};
// clang-format on
static_assert(std::size(kHelpMap) == 2 * 72 + 2);

const UICONTEXT* Context(HWND dialog) { return GetDlgUIContext(dialog); }

// The warning when the download manager cannot be started: every backslash of the text starts a
// new line, the character after it becomes a blank.
void ShowDLManagerFailure(HWND dialog)
{
    WCHAR text[512] = {};
    WCHAR caption[128] = {};
    GetMsgText(MSGT_MessageStr, 241, text, static_cast<DWORD>(std::size(text)));
    GetMsgText(MSGT_MessageStr, 244, caption, static_cast<DWORD>(std::size(caption)));
    for (size_t i = 0; text[i]; ++i) {
        if (text[i] == u'\\') {
            text[i] = u'\n';
            if (text[i + 1]) {
                text[++i] = u' ';
            }
        }
    }
    MessageBoxW(dialog, text, caption, MB_OK | MB_ICONWARNING);
}

// Clicks only (notification 0); the Help button answers 0 as the hook's dialogs do.
BOOL OnCommand(HWND dialog, WORD id, WORD code)
{
    const UICONTEXT* ctx = Context(dialog);
    if (!ctx) {
        return 0;
    }
    switch (MAKEWPARAM(id, code)) {
    case 9:
        ShowDriverHelp(dialog, HELP_CONTEXT, IDH_COLOR_SETTING);
        return 0;
    case IDC_COLSET_DL_MANAGER:
        if (!RunDLManager()) {
            ShowDLManagerFailure(dialog);
        }
        return 1;
    case IDC_COLSET_MANAGE_PROFILE:
        if (PopupManageProfileDlg(dialog, reinterpret_cast<LPARAM>(ctx)) == IDOK) {
            SendMessageW(dialog, WM_COLSET_PROFILES_CHANGED, 0, 0);
        }
        return 1;
    case IDOK:
    case IDCANCEL:
        // The hook did not end the dialog: nothing was written, so it ends as Cancel.
        CancelSubDlg(dialog);
        return 1;
    default:
        return 0;
    }
}

// The hook keeps no backup of the settings: this dialog keeps one for its Cancel.
BOOL OnInit(HWND dialog, LPARAM lParam)
{
    PushSubDlgBackup(dialog, reinterpret_cast<const UICONTEXT*>(lParam));
    return TRUE;
}

// Help through the map, answered 0.
BOOL OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    if (message != WM_HELP && message != WM_CONTEXTMENU) {
        return FALSE;
    }
    AnswerSubDlgHelp(kHelpMap, message, wParam, lParam);
    *result = 0;
    return TRUE;
}

UINT HookTemplate()
{
    const MODELINFO* mi = GetModelInfo();
    return ColorSettingHookId(mi ? mi->aFeature[MF_ColorSetting] : 0);
}

// The hook owns the fields: it reads the context and sees the combo tips' work first, its template
// follows the model's colour class; commands are taken whenever they come.
const SubDlgClass kDialog{
    .frame = {.comboTips = true,
              .onDestroy = DropSubDlgBackup,
              .keepsOwnBackup = true,
              .ownReadyState = true,
              .stepsBeforeHook = true,
              .hookTemplate = HookTemplate},
    .onInitParam = OnInit,
    .onCommand = OnCommand,
    .helpMap = kHelpMap,
    .ownHelpButton = true,
    .onMessage = OnMessage,
};

}  // namespace

UINT ColorSettingHookId(int colourClass) { return colourClass == 1 || colourClass == 3 ? 123 : 125; }

INT_PTR CALLBACK Prc_DlgColorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunSubDlgProc(kDialog, dialog, message, wParam, lParam);
}
