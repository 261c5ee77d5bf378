// The launchers: those of the dialogs not built yet answer IDCANCEL (2), which the caller takes as
// "nothing changed", and leaves the settings, the public DEVMODE and the sheet as they were.
#include <cstring>
#include <iterator>

#include "dproc/dialogs/auth/auth_launchers.h"
#include "dproc/dialogs/colour/colour_launchers.h"
#include "dproc/dialogs/consumables/consumables_launchers.h"
#include "dproc/dialogs/font/font_launchers.h"
#include "dproc/dialogs/layout/layout_launchers.h"
#include "dproc/dialogs/overlay/overlay_launchers.h"
#include "dproc/dialogs/paper/paper_launchers.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/dialogs/version/version_launchers.h"
#include "dproc/dialogs/watermark/watermark_launchers.h"
#include "dproc/tests/page_fixture.h"

namespace {

class LauncherTest : public dproctest::PageTest {};

TEST_F(LauncherTest, EveryLauncherCancelsAndChangesNothing)
{
    using Launcher = INT_PTR (*)(HWND, LPARAM);
    // clang-format off
    const Launcher launchers[] = {
        PopupUserPaperDlg, PopupCustomPaperDlg,
        PopupColorAdjustDlg,
        PopupVersionDlg,
    };
    // clang-format on
    static_assert(std::size(launchers) == 4);  // the dialogs built so far are tested with their folders
    StartPages(nullptr);
    const SELFDMODE before = *bundle_;
    const SHEETWORK work = Work();
    ui_->Forget();
    for (size_t k = 0; k < std::size(launchers); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(launchers[k](sheet_, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
    }
    EXPECT_EQ(std::memcmp(&before, bundle_.get(), sizeof before), 0);
    // The work area as it was, but for what the sheet's first constraint check asked of its printer,
    // which the sheet keeps there from then on.
    SHEETWORK after = Work();
    after.nCstPrinterFacts = work.nCstPrinterFacts;
    EXPECT_EQ(std::memcmp(&work, &after, sizeof work), 0);
    // The dialogs built so far (the user paper size, the custom papers, the colour adjustment, the
    // version) came up and were left with Esc.
    ASSERT_EQ(ui_->Dialogs().size(), 4u);
    EXPECT_EQ(ui_->Dialogs()[0].templateId, 151u);
    EXPECT_EQ(ui_->Dialogs()[1].templateId, 115u);
    EXPECT_EQ(ui_->Dialogs()[2].templateId, 146u);
    EXPECT_EQ(ui_->Dialogs()[3].templateId, 186u);
}

}  // namespace
