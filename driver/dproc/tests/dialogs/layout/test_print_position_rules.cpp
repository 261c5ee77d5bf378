// The print position dialog under rules of the model: a centre position the rules refuse is answered
// with the rule's warning and undone (the radios and the picture show the position before), while
// the other positions, and the centre once the rule no longer holds, are taken.
#include <cstring>
#include <string>

#include "dproc/dialogs/layout/layout_launchers.h"
#include "dproc/dialogs/layout/print_position_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"

namespace {

class PrintPositionRulesTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The centre is refused while a single copy is printed.
        StartPages(DDHOOK_DIR, {},
                   CompileRules("rule option\n"
                                "    target PrintPosition PrnPos_Center\n"
                                "    value PrintPosition PrnPos_Center\n"
                                "    if Copies 1 eq\n"
                                "    expr 0 end\n"
                                "    action constraint 5\n"));
        page_ = OpenPage(IDD_LAYOUT_PAGE, Prc_DocPaper2Proc);
        ASSERT_NE(page_, nullptr);
    }
    LPARAM Ctx() { return reinterpret_cast<LPARAM>(&ctx_); }
    static bool Checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
    testkit::Picture PositionPicture(HWND d)
    {
        ui_->Pump();
        return testkit::SnapshotWindow(GetDlgItem(d, IDC_PRNPOS_PICTURE));
    }
    HWND page_ = nullptr;
};

TEST_F(PrintPositionRulesTest, RefusedCentreIsUndoneInTheRadiosAndThePicture)
{
    struct Case {
        const char* what;
        WORD copies;
        bool refused;
    };
    const Case cases[] = {{"one copy: the centre is refused", 1, true}, {"two copies: the centre is taken", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Oem().nCopies = c.copies;
        Oem().nPrintPosition = 0;
        const OEMDEV opened = Oem();
        ui_->AnswerDialog(IDD_PRINT_POSITION, [&](HWND d) {
            EXPECT_EQ(GetWindowLongPtrW(d, GWLP_ID), IDD_PRINT_POSITION);
            const testkit::Picture topEdge = PositionPicture(d);
            ui_->Forget();
            if (c.refused) {
                ui_->AnswerMessageBox(u"", IDOK);
            }
            EXPECT_TRUE(ui_->Click(d, IDC_PRNPOS_CENTER));
            const auto boxes = ui_->MessageBoxes();
            ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u);
            if (c.refused) {
                EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
                testkit::SaveWindowPicture(d, "layout_dialogs", "print_position_refused");
            }
            EXPECT_EQ(Oem().nPrintPosition, c.refused ? 0 : 1);
            EXPECT_EQ(Checked(d, IDC_PRNPOS_TOP_EDGE), c.refused);
            EXPECT_EQ(Checked(d, IDC_PRNPOS_CENTER), !c.refused);
            EXPECT_EQ(PositionPicture(d) == topEdge, c.refused) << "the picture follows the position";
            // The back edge is not refused.
            ui_->Forget();
            EXPECT_TRUE(ui_->Click(d, IDC_PRNPOS_BACK_EDGE));
            EXPECT_TRUE(ui_->MessageBoxes().empty());
            EXPECT_EQ(Oem().nPrintPosition, 2);
            EXPECT_TRUE(Checked(d, IDC_PRNPOS_BACK_EDGE));
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(PopupPrintPositionDlg(page_, Ctx()), IDCANCEL);
        EXPECT_EQ(ui_->PendingAnswers(), 0u);
        EXPECT_EQ(std::memcmp(&opened, &Oem(), sizeof(OEMDEV)), 0) << "Cancel restores the settings";
    }
}

}  // namespace
