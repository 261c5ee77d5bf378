// ZUNTAR_U on the sample model: every table the loader fills gets its texts, and the values of
// the sample's settings and lists arrive.
#include <string>

#include "dproc/sheet/edit_limits.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/tests/dproc_fixture.h"
#include "dproc/texts/auth_result_msgs.h"
#include "dproc/texts/color_lists.h"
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
        if (id == OT_PerPageListName) {
            continue;  // names of the user's lists, no texts of the model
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
    EXPECT_EQ(U8(text), "The value is out of range. Enter a value from %d to %d.");
    GetMsgText(MSGT_HintStr, 2, text, kMsgEntryChars);
    EXPECT_EQ(U8(text), "Stapling needs the staple finisher (Device Options page).");
    EXPECT_NE(FindAuthResultMsg(0, nullptr), nullptr);
    EXPECT_STREQ(GetSprinstErrMsgText(12), "The operation failed.");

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
    EXPECT_EQ(GetModelInfo()->pStaple[3].aPicture[5], 112);  // TwoStaplesLeft's right mark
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

}  // namespace
