// DDProc_DlgProc: the hook that ZUNTAR_U's pages and dialogs offer their messages to, dispatched
// by template id: the Device Options page's button 1847 opens the paper-source-tray setting
// dialog; hook ids 122-125 and 128 run the colour-setting dialog's procedures.
#include <iterator>

#include "ddproc/dialogs/colour/colour_setting_dlg.h"
#include "ddproc/dialogs/tray/paper_source_tray_dlg.h"
#include "ddproc/exports.h"
#include "ddproc/startup/dd_startup.h"

namespace {

using DlgHookFn = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);

// Template ids of the hooked dialogs.
enum : UINT {
    kTplColorSetting122 = 122,
    kTplColorSetting123 = 123,
    kTplColorSetting124 = 124,
    kTplColorSetting125 = 125,
    kTplColorSetting128 = 128,
    kTplPaperSourceTray = 156,
};
constexpr INT kColorClass3 = 3;

struct DlgHookRow {
    UINT templateId;
    DlgHookFn handler;
    DlgHookFn class3Handler;  // template 123 on a model of colour class 3
};

// clang-format off
const DlgHookRow kDlgHooks[] = {
    {kTplColorSetting122, &ColorSettingDlgProc122, nullptr},
    {kTplColorSetting123, &ColorSettingDlgProc123, &ColorSettingDlgProc123Class3},
    {kTplColorSetting124, &ColorSettingDlgProc124, nullptr},
    {kTplColorSetting125, &ColorSettingDlgProc125, nullptr},
    {kTplColorSetting128, &ColorSettingDlgProc128, nullptr},
    {kTplPaperSourceTray, &DevOptionPageHook, nullptr},
};
// clang-format on

}  // namespace

INT_PTR WINAPI DDProc_DlgProc(UINT templateId, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled)
{
    for (const DlgHookRow& row : kDlgHooks) {
        if (row.templateId != templateId) {
            continue;
        }
        const MODELINFO* model = GetDDProcModelInfo();
        const bool class3 = row.class3Handler && model && model->aFeature[MF_ColorSetting] == kColorClass3;
        return (class3 ? row.class3Handler : row.handler)(dialog, message, wParam, lParam, handled);
    }
    return 0;
}

OPTIONHEAD* WINAPI DDProc_FeatureNameItemTable(LPCWSTR) { return nullptr; }

void* WINAPI DDProc_FeatureNameValuePtr(LPCWSTR, OEMDEV*, DEVOPTION*, LONG*) { return nullptr; }
