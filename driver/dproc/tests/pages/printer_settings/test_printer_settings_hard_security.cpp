// The hard security switch (1863) of the Printer Settings page on a model that has the feature:
// a driver folder whose model file is the sample's with "HardSecurityMode" enabled. The switch is
// shown, the user clicks it and presses OK, and the device settings the sheet stores hold it. The
// switch is a printer setting only: no job carries it.
#include <string>

#include "common/settings/devmode_records.h"
#include "dproc/pages/printer_settings/printer_settings_ids.h"
#include "dproc/tests/pages/device_options/device_sheet_kit.h"
#include "testkit/ui.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

// The model variant: the feature flag of the switch set.
const sampletest::Edits kHardSecurityModel = {
    {"section FeatureSetting table KeyValueTable64\n",
     "section FeatureSetting table KeyValueTable64\n    HardSecurityMode        \"Enable\"\n"},
};

class HardSecuritySwitchTest : public sheettest::SheetSessionTest {
protected:
    // The sheet session's printer, on a driver folder of the variant.
    void SetUp() override
    {
        SetUpOnModel("hard_security_driver",
                     [](const std::string& vpd) { sampletest::WriteSampleModel(kHardSecurityModel, vpd); });
    }
};

// One user action per step: {click the switch?, button that ends the sheet, the switch stored}.
TEST_F(HardSecuritySwitchTest, ShownClickedAndStored)
{
    const struct {
        int clicks;
        int end;
        SHORT stored;
    } cases[] = {
        {0, PSBTN_OK, 0},      // untouched: off, as the model's default
        {1, PSBTN_CANCEL, 0},  // clicked, then Cancel: nothing stored
        {1, PSBTN_OK, 1},      // clicked, OK: on
        {1, PSBTN_OK, 0},      // clicked again (it shows the stored 1), OK: off
    };
    bool pictured = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clicks << " click(s), end " << c.end);
        const auto r = RunSheet(
            SheetKind::Device,
            [&](SheetSession& s) {
                HWND page = s.Page(IDD_PRINTER_SETTINGS_PAGE);
                ASSERT_NE(page, nullptr);
                HWND box = GetDlgItem(page, IDC_PRNSET_HARD_SECURITY);
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(IsWindowVisible(box));
                EXPECT_TRUE(IsWindowEnabled(box));
                for (int i = 0; i < c.clicks; ++i) {
                    ASSERT_TRUE(s.Ui().Click(page, IDC_PRNSET_HARD_SECURITY));
                }
                if (!pictured && c.end == PSBTN_OK && c.stored == 1) {
                    EXPECT_EQ(IsDlgButtonChecked(page, IDC_PRNSET_HARD_SECURITY), BST_CHECKED);
                    EXPECT_FALSE(
                        testkit::SaveWindowPicture(GetParent(page), "printer_settings", "hard_security_on").empty());
                    pictured = true;
                }
            },
            c.end);
        ASSERT_TRUE(r.shown);
        EXPECT_EQ(devsheettest::StoredDevOption(r).HardSecurityMode, c.stored);
    }
}

}  // namespace
