// The Basic page of the document sheet: its page procedure. The page's own controls and rules are not built yet; it runs the
// framework's skeleton (relabelling, hint line, stop icons, Default button, help).
#include "dproc/exports.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/sheet/common_ids.h"
#include "dproc/sheet/page_frame.h"

namespace {

HWND g_toolWnd = nullptr;

const PageDef kPage = {IDD_BASIC_PAGE, PageChain::DocViewFirst, DT_Property_1, 1000, kDocPageHelpMap, kDocPageLockList,
                       FALSE,          IDC_PAGE_PREVIEW,        &g_toolWnd};

}  // namespace

INT_PTR WINAPI Prc_DocPaper1Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &SkeletonPageSwitch);
}
