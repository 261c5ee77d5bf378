// The Layout page of the document sheet: its page procedure. The page's own controls and rules are not built yet; it runs the
// framework's skeleton (relabelling, hint line, stop icons, Default button, help).
#include "dproc/exports.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/sheet/common_ids.h"
#include "dproc/sheet/page_frame.h"

namespace {

HWND g_toolWnd = nullptr;

const PageDef kPage = {IDD_LAYOUT_PAGE, PageChain::DocPaperFirst, DT_Property_2, 2000,
                       kDocPageHelpMap, kDocPageLockList,         FALSE,         IDC_PAGE_PREVIEW,
                       &g_toolWnd};

}  // namespace

INT_PTR WINAPI Prc_DocPaper2Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &SkeletonPageSwitch);
}
