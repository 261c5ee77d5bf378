// The Version page (no page table of the driver set lists it; it is offered alone): the driver's
// name and version, the versions of the program's parts and model files and the notice lines, as
// the version dialog shows them. The framework's skeleton does the rest (relabelling, help, the
// painting that centres the texts under the logo tab).
#include "common/sheet/common_ids.h"
#include "dproc/dialogs/version/version_info.h"
#include "dproc/exports.h"
#include "dproc/pages/version/version_page_ids.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"

namespace {

HWND g_toolWnd = nullptr;

const PageDef kPage = {IDD_VERSION_PAGE,    PageChain::Version, DT_Prop_Version, 9000,
                       kVersionPageHelpMap, kNoLockList,        FALSE,           0,
                       &g_toolWnd};

void FillVersionPage(HWND page, const UICONTEXT*) { FillVersionInfo(page, GetDispTable(DT_Prop_Version)); }

const PageHooks kHooks = {.init = &FillVersionPage};

}  // namespace

INT_PTR WINAPI Prc_DocVersionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
