// The Printer Settings page of the device sheet: its page procedure. The page's own controls and rules are not built yet; it runs the
// framework's skeleton (relabelling, hint line, stop icons, Default button, help).
#include "dproc/exports.h"
#include "dproc/pages/printer_settings/printer_settings_ids.h"
#include "dproc/sheet/common_ids.h"
#include "dproc/sheet/page_frame.h"

namespace {

HWND g_toolWnd = nullptr;

const PageDef kPage = {IDD_PRINTER_SETTINGS_PAGE,
                       PageChain::PrinterSettings,
                       DT_Property_11,
                       8000,
                       kDevicePageHelpMap,
                       kNoLockList,
                       TRUE,
                       IDC_PAGE_PRINTER_PREVIEW,
                       &g_toolWnd};

}  // namespace

INT_PTR WINAPI Prc_PrnSettingsProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &SkeletonPageSwitch);
}
