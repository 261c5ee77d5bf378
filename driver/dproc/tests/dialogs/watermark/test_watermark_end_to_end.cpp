// The watermark dialog from end to end, with the real modules of the driver folder: the document
// sheet opened as an application opens it, the watermark switched on and the dialog opened with
// the buttons of the Watermarks/Forms page, CONFIDENTIAL chosen and turned to 45 degrees, OK in the dialog and in the sheet; the
// DEVMODE handed back holds the watermark, and a three-page job draws its text at that angle on
// every page (on the first only with "first page only").
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/system/field_text.h"
#include "dproc/dialogs/watermark/watermark_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/attached_sheet.h"
#include "platctl/control.h"
#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;

constexpr int kWatermarksFormsPage = 104;

using WatermarkEndToEndTest = dproctest::AttachedSheetTest;

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(WatermarkEndToEndTest, ConfidentialAt45DegreesReachesEveryPage)
{
    for (bool firstOnly : {false, true}) {
        SCOPED_TRACE(firstOnly ? "first page only" : "every page");
        const sheettest::SheetResult result = RunSheet(
            SheetKind::Document,
            [&](sheettest::SheetSession& s) {
                HWND page = s.Page(kWatermarksFormsPage);
                ASSERT_NE(page, nullptr);
                const UICONTEXT* ctx = GetDlgUIContext(page);
                ASSERT_NE(ctx, nullptr);
                if (IsDlgButtonChecked(page, IDC_WO_WATERMARK) != BST_CHECKED) {
                    EXPECT_TRUE(ui_->Click(page, IDC_WO_WATERMARK));
                }
                EXPECT_EQ(GetSheetOEMDev(ctx)->bWmk, 1);
                ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
                    HWND list = GetDlgItem(d, IDC_WATERMARK_LIST);
                    ASSERT_GE(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
                    EXPECT_TRUE(ui_->Select(list, 0));
                    WCHAR name[32] = {};
                    GetDlgItemTextW(d, IDC_WATERMARK_NAME, name, 32);
                    EXPECT_EQ(std::u16string(name), u"CONFIDENTIAL");
                    EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_ANGLE, u"45"));
                    if ((IsDlgButtonChecked(d, IDC_WATERMARK_FIRST_PAGE) == BST_CHECKED) != firstOnly) {
                        EXPECT_TRUE(ui_->Click(d, IDC_WATERMARK_FIRST_PAGE));
                    }
                    EXPECT_TRUE(ui_->Click(d, IDOK));
                });
                EXPECT_TRUE(ui_->Click(page, IDC_WO_WMARK_EDIT));
            },
            PSBTN_OK);
        ASSERT_EQ(result.result, IDOK);
        std::vector<BYTE> dm = result.devMode;
        ASSERT_GE(dm.size(), sizeof(DOCDMODE));
        const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(dm.data())->oemDev;
        EXPECT_EQ(oem.bWmk, 1);
        EXPECT_TRUE(FieldTextEqualsW(oem.WmkInfo.szWmkTitle, sizeof oem.WmkInfo.szWmkTitle, u"CONFIDENTIAL"));
        EXPECT_TRUE(FieldTextEqualsW(oem.WmkInfo.szWmkStr, sizeof oem.WmkInfo.szWmkStr, u"Confidential"));
        EXPECT_EQ(+oem.WmkInfo.nAngle, 45);
        EXPECT_EQ(oem.WmkInfo.bFstPg, firstOnly ? 1 : 0);

        // A three-page job printed with those settings.
        const std::string listing =
            PrintText(std::move(dm), "page one\fpage two\fpage three\n", "three_pages", ZUNTAR_EXE, PXLDUMP_EXE);
        EXPECT_EQ(Count(listing, "BeginPage"), 3u) << listing;
        // The watermark's text is drawn turned by 45 degrees: once per page, or on the first only.
        EXPECT_EQ(Count(listing, "CharAngle=sint16(45)"), firstOnly ? 1u : 3u) << listing;
        EXPECT_EQ(Count(listing, "TextData=ubyte_array(\"Confidential\")"), firstOnly ? 1u : 3u);
        const size_t turned = listing.find("CharAngle=sint16(45)");
        ASSERT_NE(turned, std::string::npos);
        EXPECT_EQ(listing.find("Text ", turned), listing.find("TextData=ubyte_array(\"Confidential\")", turned) - 5)
            << "the text drawn right after the turn is the watermark's";
    }
}

// Settings whose watermark names a face the system lacks (made on another system): the job prints
// the watermark in the model's default watermark face on every page, and the log says so once.
TEST_F(WatermarkEndToEndTest, AFaceTheSystemLacksPrintsInTheDefaultFace)
{
    const sheettest::SheetResult result = RunSheet(
        SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(kWatermarksFormsPage);
            ASSERT_NE(page, nullptr);
            if (IsDlgButtonChecked(page, IDC_WO_WATERMARK) != BST_CHECKED) {
                EXPECT_TRUE(ui_->Click(page, IDC_WO_WATERMARK));
            }
        },
        PSBTN_OK);
    ASSERT_EQ(result.result, IDOK);
    std::vector<BYTE> dm = result.devMode;
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    OEMDEV& oem = reinterpret_cast<DOCDMODE*>(dm.data())->oemDev;
    ASSERT_EQ(oem.bWmk, 1);
    ASSERT_TRUE(FieldTextEqualsW(oem.WmkInfo.szWmkStr, sizeof oem.WmkInfo.szWmkStr, u"Confidential"));
    SetFieldTextW(oem.WmkInfo.szFontName, sizeof oem.WmkInfo.szFontName, u"Face Of Another System");

    const std::string listing =
        PrintText(std::move(dm), "page one\fpage two\fpage three\n", "three_pages", ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_EQ(Count(listing, "BeginPage"), 3u) << listing;
    EXPECT_EQ(Count(listing, "TextData=ubyte_array(\"Confidential\")"), 3u) << listing;
    const std::string note = "ZUNTAR_C: the system has no watermark face \"Face Of Another System\": the watermark is "
                             "printed in the model's default face \"Arial\"";
    EXPECT_EQ(Count(testkit::ReadFileBytes(StateDir() + "/zuntar.log"), note), 1u);
    EXPECT_NE(testkit::ReadFileBytes(StateDir() + "/print.out").find(note), std::string::npos)
        << "the command shows the note";
}

}  // namespace
