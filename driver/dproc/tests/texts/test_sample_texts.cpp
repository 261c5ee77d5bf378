// ZUNTAR_U on the sample model: every table the loader fills gets its texts, and the values of
// the sample's settings and lists arrive.
#include <string>

#include "common/model/auth_result_msgs.h"
#include "common/model/color_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/settings_fixups.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/sheet/res_texts.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/edit_limits.h"
#include "dproc/tests/dproc_fixture.h"
#include "dproc/texts/disp_tables.h"
#include "dproc/texts/msg_tables.h"
#include "dproc/texts/option_texts.h"
#include "dproc/texts/sprinst_errmsg.h"
#include "dproc/texts/watermark_lists.h"

namespace {

using testkit::U8;

class SampleTextsTest : public dproctest::DriverFolderTest {
protected:
    void SetUp() override
    {
        DriverFolderTest::SetUp();
        Populate();
        Attach();
    }
};

// Every row of every display table the model fills, every row of every option table with a
// section, every caption and every handed-on text has a text.
TEST_F(SampleTextsTest, EveryTableFilled)
{
    for (int t = 0; t < DT_Count; ++t) {
        const DISPTABLEINFO& info = DispTableInfo(static_cast<DispTableId>(t));
        for (const DISPSTRING* row = info.rows; !IsDispTableEnd(*row); ++row) {
            EXPECT_EQ(row->szText[0] != 0, info.section != nullptr) << info.name << " " << row->szKey;
        }
    }
    for (int t = 0; t < OT_Count; ++t) {
        const auto id = static_cast<OptionTableId>(t);
        if (id == OT_PerPageListName || id == OT_PrintPosition || id == OT_SelectColor_RB || id == OT_ICM_Method ||
            id == OT_ICM_Intent || id == OT_ColAdj_Object || id == OT_AutoAcquisition || id == OT_DestCustomize) {
            continue;  // names of the user's lists; the values of radio buttons and check boxes: no texts of the model
        }
        for (DWORD r = 0; r < OptionTableRowCount(id); ++r) {
            EXPECT_FALSE(OptionTableText(id, r).empty()) << OptionTableInfo(id).name << " " << OptionTableKey(id, r);
        }
    }
    for (int c = 0; c < CT_Count; ++c) {
        for (const CAPTIONROW* row = GetCaptionTable(static_cast<CaptionTableId>(c)); row->szKey[0]; ++row) {
            EXPECT_NE(row->szText[0], 0) << row->szKey;
        }
    }
    for (int u = 0; u < UT_Count; ++u) {
        EXPECT_NE(GetUiText(static_cast<UiText>(u))[0], 0) << u;
    }
    for (const MEDIAROW* row = GetModelInfo()->pFolding; row && row->hd.szKey[0]; ++row) {
        EXPECT_NE(row->szText[0], 0) << row->hd.szKey;
    }
}

TEST_F(SampleTextsTest, SampleValues)
{
    EXPECT_EQ(U8(FindDispText(GetDispTable(DT_Property_0), "ViewQuality")), "Quality View");
    EXPECT_EQ(U8(GetUiText(UT_EasySetDefaults)), "Factory Defaults");
    EXPECT_EQ(U8(OptionTableText(OT_NupNoPoster, 1)), "4 in 1");
    EXPECT_EQ(U8(OptionTableText(OT_NupStyleCorner, 0)), "From Top Left, in Rows");

    WCHAR text[kMsgEntryChars];
    GetMsgText(MSGT_MessageStr, 2, text, kMsgEntryChars);
    EXPECT_EQ(U8(text), "The value is out of range.");
    GetMsgText(MSGT_HintStr, 2, text, kMsgEntryChars);
    EXPECT_EQ(U8(text), "Stapling needs the staple finisher (Device Options page).");
    EXPECT_NE(FindAuthResultMsg(0, nullptr), nullptr);
    EXPECT_STREQ(GetSprinstErrMsgText(14), "A personal information value in the file is not valid.");
    EXPECT_STREQ(GetSprinstErrMsgText(15), "The operation failed.");

    EXPECT_EQ(U8(GetVendorName()), "VORANTHEX");
    EXPECT_STREQ(GetDLManagerFileName(), "VxProfileManager.exe");
    EXPECT_EQ(GetOrderButtonShown(), 1);
    EXPECT_EQ(GetBindShiftFrontMax(), 30);
    EXPECT_EQ(GetImgShiftFrontHMin(), -2000);
    EXPECT_EQ(GetDivideFinishMax(), 999);
    EXPECT_EQ(GetCopiesMax(nullptr), 9999);

    const OPTIONROW* colors = GetColorList(CL_ColorSetting);
    EXPECT_STREQ(colors[3].hd.szKey, "Color_ICM");
    EXPECT_EQ(colors[3].hd.nId, 7);
    EXPECT_EQ(U8(GetNoWatermarkText()), "<None>");
    EXPECT_STREQ(GetDefaultWatermarks()[3].szKey, "WM_004");
    EXPECT_EQ(+GetDefaultWatermarks()[3].nAngle, -45);
    // TwoStaplesLeft's warning at a right binding.
    EXPECT_EQ(GetModelInfo()->pStaple[3].aEdge[kEdgeValues + kEdgeWarning], 112);
}

// The resource texts of ZUNTAR_R: cut to the buffer as Windows' string loading does.
TEST_F(SampleTextsTest, DuplexTexts)
{
    WCHAR buf[64];
    EXPECT_EQ(LoadDuplexSimplexText(nullptr, buf, 64), 16);
    EXPECT_EQ(U8(buf), "1-Sided Printing");
    LoadDuplexVerticalText(nullptr, buf, 64);
    EXPECT_EQ(U8(buf), "2-Sided, Flip on Long Edge");
    EXPECT_EQ(LoadDuplexHorizontalText(nullptr, buf, 8), 7);
    EXPECT_EQ(U8(buf), "2-Sided");
}

// On the sample model a staple or punch position that the binding edge does not allow becomes
// the same kind at that edge: the row's replacement (the third of its four values for the edge),
// not its warning or question number.
TEST_F(SampleTextsTest, StapleAndPunchFollowTheBindingEdge)
{
    const MODELINFO* mi = GetModelInfo();
    OEMDEV oem = *GetSettingsTemplate();
    oem.nOrientation = kPortrait;
    oem.nPaperSize = 9;  // A4
    oem.nOutPaperSize = 357;
    oem.bNup = 0;
    oem.nDuplex = 1;
    struct Case {
        BYTE binding, from, to;
    };
    // Staples: 3 one left top, 4 one right top, 5 two left, 6 two right, 7 two top, 8 saddle.
    const Case staples[] = {
        {kBindingRight, 5, 6}, {kBindingTop, 5, 7},  {kBindingLeft, 6, 5}, {kBindingTop, 6, 7}, {kBindingLeft, 7, 5},
        {kBindingRight, 3, 4}, {kBindingLeft, 4, 3}, {kBindingLeft, 5, 5}, {kBindingTop, 8, 8}, {kBindingTop, 3, 3},
    };
    for (const Case& c : staples) {
        oem.nBinding = c.binding;
        oem.nStapleMode = c.from;
        EXPECT_EQ(FixStapleOpDM(mi, &oem), c.from != c.to) << +c.binding << "/" << +c.from;
        EXPECT_EQ(+oem.nStapleMode, c.to) << +c.binding << "/" << +c.from;
    }
    // Holes: 4-6 two, 7-9 three, 10-12 four (left, right, top each).
    const Case holes[] = {
        {kBindingTop, 4, 6},   {kBindingLeft, 6, 4}, {kBindingRight, 10, 11}, {kBindingRight, 7, 8},
        {kBindingTop, 11, 12}, {kBindingLeft, 9, 7}, {kBindingLeft, 4, 4},    {kBindingTop, 0, 0},
    };
    for (const Case& c : holes) {
        oem.nBinding = c.binding;
        oem.nPunchNum = c.from;
        EXPECT_EQ(FixHolePunchOpDM(mi, &oem), c.from != c.to) << +c.binding << "/" << +c.from;
        EXPECT_EQ(+oem.nPunchNum, c.to) << +c.binding << "/" << +c.from;
    }
}

}  // namespace
