// The Watermarks/Forms page of the document sheet: its page procedure. The page's own controls and rules are not built yet; it runs the
// framework's skeleton (relabelling, hint line, stop icons, Default button, help).
#include "dproc/exports.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/sheet/common_ids.h"
#include "dproc/sheet/page_frame.h"

namespace {

HWND g_toolWnd = nullptr;

const PageDef kPage = {IDD_WATERMARKS_FORMS_PAGE,
                       PageChain::DocPaperFirst,
                       DT_Property_4,
                       4000,
                       kDocPageHelpMap,
                       kDocPageLockList,
                       FALSE,
                       IDC_PAGE_PREVIEW,
                       &g_toolWnd};

}  // namespace

INT_PTR WINAPI Prc_DocWOProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &SkeletonPageSwitch);
}
