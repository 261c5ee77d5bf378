// The Quality page in the real document sheet (DocumentPropertiesW through the spooler): the user
// chooses greyscale and the fast 600 dpi resolution and presses OK; the DEVMODE handed back holds
// both, and a job printed with it draws in the gray colour space at 600 dpi and tells the printer
// so in its job header. The ICM dialog opened from the page stores its method and intent on OK.
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/dialogs/colour/icm_ids.h"
#include "dproc/dialogs/font/font_setting_ids.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/tests/combo_items.h"
#include "testkit/ui.h"
#include "testsupport/sheet_session.h"

namespace {

using dproctest::ComboIndexOf;
using sheettest::SheetKind;
using sheettest::SheetSession;

class QualityPageSheetTest : public sheettest::SheetSessionTest {
protected:
    static const OEMDEV& Oem(const std::vector<BYTE>& dm)
    {
        return reinterpret_cast<const DOCDMODE*>(dm.data())->oemDev;
    }
    // The item of the colour-setting list whose row has option id `id`.
    static int ColorMatchIndexOf(HWND page, LONG id)
    {
        const LRESULT n = SendDlgItemMessageW(page, IDC_QUALITY_COLOR_MATCH, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            const auto* row = reinterpret_cast<const OPTIONHEAD*>(
                SendDlgItemMessageW(page, IDC_QUALITY_COLOR_MATCH, LB_GETITEMDATA, i, 0));
            if (row && row->nId == id) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(QualityPageSheetTest, GreyscaleAt600DpiReachesThePrintedJob)
{
    const auto r = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_QUALITY_PAGE);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(s.Ui().Click(page, IDC_QUALITY_GRAYSCALE));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_QUALITY_RESOLUTION, ComboIndexOf(page, IDC_QUALITY_RESOLUTION, 2)));
            ASSERT_TRUE(s.Ui().Choose(page, IDC_QUALITY_RESOLUTION, ComboIndexOf(page, IDC_QUALITY_RESOLUTION, 1)));
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "quality-greyscale-600");
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    ASSERT_GE(r.devMode.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = Oem(r.devMode);
    EXPECT_EQ(oem.nColorMode, 1);
    EXPECT_EQ(oem.byResolution, 1);
    EXPECT_EQ(oem.nResoH, 600);
    EXPECT_EQ(oem.nResoV, 600);
    EXPECT_EQ(oem.nResoBit, 1);

    const std::string listing = PrintTwoPages(r.devMode, ZUNTAR_EXE, PXLDUMP_EXE);
    // eGray is colour space 1, eRGB 2.
    EXPECT_NE(listing.find("SetColorSpace ColorSpace=ubyte(1)"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("SetColorSpace ColorSpace=ubyte(2)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("BeginSession UnitsPerMeasure=uint16_xy(600,600)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("@PJL SET RENDERMODE=GRAYSCALE"), std::string::npos) << listing;
    EXPECT_NE(listing.find("@PJL SET RESOLUTION=600\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("@PJL SET BITSPERPIXEL=1\n"), std::string::npos) << listing;
}

// Glossy mode, a switch of this colour model, is stored on OK and asked of the printer in the job
// header; with it off the header says nothing of it.
TEST_F(QualityPageSheetTest, GlossyModeReachesThePrintedJob)
{
    const auto r = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_QUALITY_PAGE);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_QUALITY_GLOSSY)));
            ASSERT_TRUE(s.Ui().Click(page, IDC_QUALITY_GLOSSY));
            testkit::SaveWindowPicture(s.Sheet(), "sheets", "quality-glossy");
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    ASSERT_GE(r.devMode.size(), sizeof(DOCDMODE));
    EXPECT_EQ(Oem(r.devMode).bGlossyMode, 1);
    EXPECT_NE(PrintTwoPages(r.devMode, ZUNTAR_EXE, PXLDUMP_EXE).find("@PJL SET GLOSSMODE=ON\n"), std::string::npos);

    std::vector<BYTE> off = r.devMode;
    reinterpret_cast<DOCDMODE*>(off.data())->oemDev.bGlossyMode = 0;
    EXPECT_EQ(PrintTwoPages(off, ZUNTAR_EXE, PXLDUMP_EXE).find("GLOSSMODE"), std::string::npos);
}

// The ICM dialog from the page's details button: the method shown for "none" is the host's, OK
// stores it as the host's, with the intent chosen.
TEST_F(QualityPageSheetTest, IcmDialogStoresMethodAndIntent)
{
    const auto r = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_QUALITY_PAGE);
            ASSERT_NE(page, nullptr);
            const int icm = ColorMatchIndexOf(page, 7);
            ASSERT_GE(icm, 0);
            ASSERT_TRUE(s.Ui().Select(GetDlgItem(page, IDC_QUALITY_COLOR_MATCH), icm));
            bool seen = false;
            s.Ui().AnswerDialog(IDD_ICM, [&](HWND dialog) {
                seen = true;
                EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ICM_HOST), static_cast<UINT>(BST_CHECKED));
                testkit::SaveWindowPicture(dialog, "dialogs", "icm");
                s.Ui().Click(dialog, IDC_ICM_PROOF);
                s.Ui().Click(dialog, IDOK);
            });
            ASSERT_TRUE(s.Ui().Click(page, IDC_QUALITY_COLOR_DETAIL));
            EXPECT_TRUE(seen);
        },
        PSBTN_OK);
    ASSERT_EQ(r.result, IDOK);
    const OEMDEV& oem = Oem(r.devMode);
    EXPECT_EQ(oem.nColorMatch, 7);
    EXPECT_EQ(oem.ColorICM.nMethod, 2);
    EXPECT_EQ(oem.ColorICM.nIntent, 3);
}

// The font settings from the page's button: Courier New, the face the job prints with, is printed
// with the resident Times New Roman instead of the resident Courier the model's table gives.
TEST_F(QualityPageSheetTest, FontSubstitutionReachesThePrintedJob)
{
    const auto r = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_QUALITY_PAGE);
            ASSERT_NE(page, nullptr);
            bool seen = false;
            s.Ui().AnswerDialog(IDD_FONT_SETTING, [&](HWND dialog) {
                seen = true;
                const LRESULT face =
                    SendDlgItemMessageW(dialog, IDC_FONTSET_FACES, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(u"Courier New"));
                ASSERT_GE(face, 0);
                s.Ui().Select(GetDlgItem(dialog, IDC_FONTSET_FACES), static_cast<int>(face));
                const LRESULT times =
                    SendDlgItemMessageW(dialog, IDC_FONTSET_PRN_FONT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(u"Times New Roman"));
                ASSERT_GT(times, 0);
                s.Ui().Choose(dialog, IDC_FONTSET_PRN_FONT, static_cast<int>(times));
                testkit::SaveWindowPicture(dialog, "dialogs", "font-setting-sheet");
                s.Ui().Click(dialog, IDOK);
            });
            ASSERT_TRUE(s.Ui().Click(page, IDC_QUALITY_FONT_SETTING));
            EXPECT_TRUE(seen);
        },
        PSBTN_OK);
    ASSERT_EQ(r.result, IDOK);
    const OEMDEV& oem = Oem(r.devMode);
    EXPECT_EQ(oem.nTTFont, 0);
    int row = -1;
    for (int i = 0; i < oem.SubFontEntryNum && i < kFontSubstitutionSlots; ++i) {
        if (std::string(oem.SubTTFontName[i], strnlen(oem.SubTTFontName[i], 32)) == "Courier New") {
            row = i;
        }
    }
    ASSERT_GE(row, 0);
    EXPECT_EQ(std::string(oem.SubPrnFontName[row], strnlen(oem.SubPrnFontName[row], 32)), "Times New Roman");

    const std::string listing = PrintTwoPages(r.devMode, ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_NE(listing.find("SetFont FontName=ubyte_array(\"TimesNewRmn"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("SetFont FontName=ubyte_array(\"Courier"), std::string::npos) << listing;
}

}  // namespace
