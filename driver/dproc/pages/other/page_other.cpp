// The Other page of the document sheet: its page procedure. The page's own controls and rules are not built yet; it runs the
// framework's skeleton (relabelling, hint line, stop icons, Default button, help).
#include "dproc/exports.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/sheet/common_ids.h"
#include "dproc/sheet/page_frame.h"

namespace {

HWND g_toolWnd = nullptr;

const PageDef kPage = {IDD_OTHER_PAGE, PageChain::DocViewFirst, DT_Property_Other,
                       9200,           kDocPageHelpMap,         kDocPageLockList,
                       FALSE,          IDC_PAGE_PREVIEW,        &g_toolWnd};

}  // namespace

INT_PTR WINAPI Prc_DocOtherProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &SkeletonPageSwitch);
}
