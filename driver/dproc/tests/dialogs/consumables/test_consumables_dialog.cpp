// The consumables dialog (152) through its launcher, with a device of another model: the model
// check fails, the dialog says so in plain words with the printer's name as caption, and no supply
// is asked for.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/dialogs/consumables/consumables_ids.h"
#include "dproc/dialogs/consumables/consumables_launchers.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"

namespace {

using ConsumablesDialogTest = dproctest::PageTest;

TEST_F(ConsumablesDialogTest, AnotherModelIsNamedInPlainWords)
{
    StartPages(DDOTHERMODEL_DIR);
    std::strcpy(Work().szDevAddress, "127.0.0.1");
    std::vector<testkit::MessageBoxRecord> boxes;
    ui_->AnswerDialog(IDD_CONSUMABLES, [&](HWND dlg) {
        boxes = ui_->MessageBoxes();
        ui_->Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(PopupConsumablesDlg(sheet_, reinterpret_cast<LPARAM>(&ctx_)), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"The printer is not a supported model: its supplies cannot be shown.");
    EXPECT_EQ(boxes[0].caption, kPrinter);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    using CallsFn = int(WINAPI*)();
    auto calls = reinterpret_cast<CallsFn>(GetProcAddress(GetDevProcModule(), "DdOther_SupplyCalls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 0);
}

}  // namespace
