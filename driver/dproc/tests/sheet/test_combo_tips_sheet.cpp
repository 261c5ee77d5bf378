// The combo-item tips in the real document sheet: on the Basic, Layout, Quality and Finishing pages,
// whose lists carry the address of each item's option row, the item a rule restricts shows the
// rule's tip beside it while the list is open; an item without a restriction shows none.
//
// The rules are the sample model's (the saddle stitch of the Finishing page's staple list, offered
// for booklets only, on a printer with the booklet finisher) with three added for lists the sample's
// rules leave alone in the default settings.
#include <string>
#include <vector>

#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/finishing/finishing_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/tests/combo_items.h"
#include "testkit/pictures.h"
#include "testsupport/device_options.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"
#include "vpdc/vpdc.h"
#include "winplat/commctrl.h"

namespace {

using dproctest::ComboIndexOf;
using sheettest::SheetKind;
using sheettest::SheetSession;

// ToolChipStr entry 1 of the sample model, the tip of every option rule it has.
constexpr char16_t kTip[] = u"This setting is not available with the current settings.";

// Three option rules more: the secure print (id 3), the booklet (id 3) and JPEG compression (id 4)
// restricted while nothing is stapled, which holds in the default settings (the sample's own booklet
// rule waits for a paper outside the A4 and Letter families).
constexpr char kExtraRules[] = R"(
rule option
    target OutputMethod OutputSecurePrint
    value OutputMethod OutputSecurePrint
    if Staple_op StapleOff eq
    expr 0 end
    action constraint 2
    action tip 1

rule option
    target DoubleSides Booklet
    value DoubleSides Booklet
    if Staple_op StapleOff eq
    expr 0 end
    action constraint 5
    action tip 1

rule option
    target ImageCompression Comp_JPEG
    value ImageCompression Comp_JPEG
    if Staple_op StapleOff eq
    expr 0 end
    action constraint 2
    action tip 1
)";

class ComboTipsSheetTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override
    {
        SetUpOnModel("combo_tips_driver", [](const std::string& vpd) {
            sampletest::WriteSampleModel({}, vpd);
            const std::string models = testkit::SourceDir() + "/models";
            const std::string rules = testkit::ReadFileBytes(models + "/ZUNTAR_C.vpds") + kExtraRules;
            vpdc::CompileResult r = vpdc::CompileText(rules, "ZUNTAR_C.vpds", models);
            for (const auto& e : r.errors) {
                ADD_FAILURE() << e.Text();
            }
            const std::string cvpd = vpd.substr(0, vpd.rfind('/')) + "/ZUNTAR_C.VPD";
            testkit::WriteFileBytes(cvpd, std::string(r.bytes.begin(), r.bytes.end()));
        });
    }

    // The combo-item tip the page shows: a shown tool tip (a popup, owned by the sheet) whose tracking
    // tool is the page's tool 0; its text, or "" for none.
    static std::u16string ShownTip(HWND page)
    {
        struct Find {
            HWND page;
            std::u16string text;
        } find{page, u""};
        EnumChildWindows(
            nullptr,
            [](HWND w, LPARAM l) -> BOOL {
                auto* f = reinterpret_cast<Find*>(l);
                WCHAR cls[32] = {};
                GetClassNameW(w, cls, 32);
                if (lstrcmpiW(cls, TOOLTIPS_CLASSW) != 0 || !IsWindowVisible(w)) {
                    return TRUE;
                }
                WCHAR text[512] = {};
                TTTOOLINFOW ti{};
                ti.cbSize = sizeof ti;
                ti.hwnd = f->page;
                ti.uId = 0;
                ti.lpszText = text;
                if (!SendMessageW(w, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) {
                    return TRUE;
                }
                f->text = text;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&find));
        return find.text;
    }
};

// Each page's list with its restricted item: the tip shows within one tick of the timer while that
// item is highlighted, and goes with the next item and with the list.
TEST_F(ComboTipsSheetTest, RestrictedItemsShowTheirTipOnEveryPage)
{
    struct Case {
        const char* name;
        int page;
        int combo;
        LONG restricted;  // the option id the rule greys
        int before;       // a control to click first (0: none)
    } const cases[] = {
        {"Basic output method", IDD_BASIC_PAGE, IDC_BASIC_OUTPUT_METHOD, 3, 0},
        {"Layout print type", IDD_LAYOUT_PAGE, IDC_LAYOUT_PRINT_TYPE, 3, 0},
        {"Quality compression", IDD_QUALITY_PAGE, IDC_QUALITY_COMPRESSION, 4, 0},
        {"Finishing staple position", IDD_FINISHING_PAGE, IDC_FIN_STAPLE_MODE, 8, IDC_FIN_STAPLE},
    };
    // Without the finisher the model's rules switch stapling off altogether.
    sampletest::InstallDeviceOptions(printer_, sampletest::FullFinisher());
    const auto r = RunSheet(SheetKind::Document, [&](SheetSession& s) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            HWND page = s.Page(c.page);
            ASSERT_NE(page, nullptr);
            if (c.before) {
                ASSERT_TRUE(s.Ui().Click(page, c.before));
            }
            HWND combo = GetDlgItem(page, c.combo);
            const int restricted = ComboIndexOf(page, c.combo, c.restricted);
            ASSERT_GE(restricted, 0);
            const int other = restricted == 0 ? 1 : 0;
            ASSERT_TRUE(s.Ui().OpenList(combo));
            s.Ui().Press(VK_HOME);
            for (int i = 0; i < other; ++i) {
                s.Ui().Press(VK_DOWN);
            }
            s.Ui().AdvanceClock(100);
            EXPECT_EQ(ShownTip(page), u"") << "an item without a restriction";
            s.Ui().Press(VK_HOME);
            for (int i = 0; i < restricted; ++i) {
                s.Ui().Press(VK_DOWN);
            }
            ASSERT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), restricted);
            s.Ui().AdvanceClock(100);
            EXPECT_EQ(ShownTip(page), kTip);
            s.Ui().Press(VK_ESCAPE);
            s.Ui().Pump();
            EXPECT_EQ(ShownTip(page), u"") << "the tip goes with the list";
        }
    });
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(r.result, IDCANCEL);
}

}  // namespace
