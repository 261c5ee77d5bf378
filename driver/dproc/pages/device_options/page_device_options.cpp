// The Device Options page of the device sheet: its page procedure. The page's own controls and rules are not built yet; it runs the
// framework's skeleton (relabelling, hint line, stop icons, Default button, help).
#include "dproc/exports.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/sheet/common_ids.h"
#include "dproc/sheet/page_frame.h"

namespace {

HWND g_toolWnd = nullptr;

const PageDef kPage = {IDD_DEVICE_OPTIONS_PAGE,
                       PageChain::DeviceOptions,
                       DT_Property_10,
                       7000,
                       kDevicePageHelpMap,
                       kNoLockList,
                       TRUE,
                       IDC_PAGE_PRINTER_PREVIEW,
                       &g_toolWnd};

}  // namespace

INT_PTR WINAPI Prc_PrnDeviceOptionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &SkeletonPageSwitch);
}
