// The Version page (no page table of the driver set lists it; it is offered alone): its page procedure. The page's own controls and rules are not built yet; it runs the
// framework's skeleton (relabelling, hint line, stop icons, Default button, help).
#include "dproc/exports.h"
#include "dproc/pages/version/version_page_ids.h"
#include "dproc/sheet/common_ids.h"
#include "dproc/sheet/page_frame.h"

namespace {

HWND g_toolWnd = nullptr;

const PageDef kPage = {IDD_VERSION_PAGE,    PageChain::Version, DT_Prop_Version, 9000,
                       kVersionPageHelpMap, kNoLockList,        FALSE,           0,
                       &g_toolWnd};

}  // namespace

INT_PTR WINAPI Prc_DocVersionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &SkeletonPageSwitch);
}
