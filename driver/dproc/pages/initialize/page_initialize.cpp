// The Initialize page (no page table of the driver set lists it; it is offered alone): its page procedure. The page's own controls and rules are not built yet; it runs the
// framework's skeleton (relabelling, hint line, stop icons, Default button, help).
#include "dproc/exports.h"
#include "dproc/pages/initialize/initialize_ids.h"
#include "dproc/sheet/common_ids.h"
#include "dproc/sheet/page_frame.h"

namespace {

HWND g_toolWnd = nullptr;

const PageDef kPage = {IDD_INITIALIZE_PAGE, PageChain::Initialize,   DT_Property_13, 13000,
                       kDocPageHelpMap,     kInitializePageLockList, FALSE,          IDC_PAGE_PREVIEW,
                       &g_toolWnd};

}  // namespace

INT_PTR WINAPI Prc_DocInitializeProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &SkeletonPageSwitch);
}
