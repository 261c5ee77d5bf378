// The Basic page through the real document sheet of the sample printer: one user action per case,
// ending in the settings the page holds and the DEVMODE that OK hands back.
#include <cstring>
#include <string>

#include "common/settings/oemdev.h"
#include "common/sheet/common_ids.h"
#include "dproc/dialogs/paper/user_paper.h"
#include "dproc/dialogs/paper/user_paper_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/user_paper_figures.h"
#include "dproc/tests/pages/basic/basic_items.h"
#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

constexpr int kA3 = 8;
constexpr int kA4 = 9;

// Returns a reference into the live settings, so it shows whatever the page holds when it is read.
// A case that compares before and after must copy the struct first. The context is dereferenced
// unchecked, so the page has to be open.
const OEMDEV& Settings(HWND page) { return *GetSheetOEMDev(GetDlgUIContext(page)); }

using basictest::ItemOf;

// Walks both hold arrays and stops at the first slot still set. A hold belongs to a change that is
// still being checked, so a finished action should leave none behind.
bool AnyHoldSet(HWND page)
{
    const SHEETWORK* work = GetSheetWork(GetDlgUIContext(page));
    for (const auto& h : work->aHold8) {
        if (h.bSet) {
            return true;
        }
    }
    for (const auto& h : work->aHold4) {
        if (h.bSet) {
            return true;
        }
    }
    return false;
}

// Each test drives the sheet in the callback given to RunSheet and examines the returned result
// once the sheet is closed. Live settings can be read only inside the callback; the stored DEVMODE
// comes with the result.
class BasicPageSheetTest : public sheettest::SheetSessionTest {
protected:
    static const OEMDEV& StoredOem(const sheettest::SheetResult& r)
    {
        // The private part begins dmSize bytes into the buffer. The offset comes from the stored
        // header, not from sizeof(DEVMODEW), so it follows the public size actually handed back.
        // The reference points into r, which must outlive it.
        const auto* dm = reinterpret_cast<const DEVMODEW*>(r.devMode.data());
        return *reinterpret_cast<const OEMDEV*>(r.devMode.data() + dm->dmSize);
    }
    static const DEVMODEW& StoredPublic(const sheettest::SheetResult& r)
    {
        return *reinterpret_cast<const DEVMODEW*>(r.devMode.data());
    }
};

// The user chooses A3, landscape and three copies, then OK: the DEVMODE handed back carries them in
// its public and private fields. The page's picture is written for a person to look at.
TEST_F(BasicPageSheetTest, A3LandscapeThreeCopiesAreStoredAtOk)
{
    std::string picture;
    const auto r = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_NE(page, nullptr);
            // The index is checked before it is used, so a paper missing from the list fails here
            // and not as a wrong choice later.
            const int a3 = ItemOf(page, IDC_BASIC_PAPER_SIZE, kA3);
            ASSERT_GE(a3, 0) << "A3 is in the paper list";
            ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_BASIC_PAPER_SIZE), a3));
            EXPECT_EQ(Settings(page).nPaperSize, kA3);
            ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_BASIC_LANDSCAPE)));
            EXPECT_EQ(Settings(page).nOrientation, 2);
            ASSERT_TRUE(platctl::Type(GetDlgItem(page, IDC_BASIC_COPIES), u"3"));
            EXPECT_EQ(Settings(page).nCopies, 3);
            picture = testkit::SaveWindowPicture(s.Sheet(), "pages", "basic-a3-landscape-3");
        },
        PSBTN_OK);
    // An ASSERT inside the callback leaves only the callback, so the outcome is asserted again
    // here. These two lines must precede StoredPublic and StoredOem, which cast the buffer without
    // checking that it was filled.
    ASSERT_TRUE(r.shown);
    ASSERT_EQ(r.result, IDOK);
    EXPECT_FALSE(picture.empty());
    const DEVMODEW& dm = StoredPublic(r);
    const OEMDEV& oem = StoredOem(r);
    EXPECT_EQ(dm.dmPaperSize, kA3);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.dmCopies, 3);
    EXPECT_EQ(oem.nPaperSize, kA3);
    EXPECT_EQ(oem.nOrientation, 2);
    EXPECT_EQ(oem.nCopies, 3);
    // The size is in tenths of a millimetre and keeps the portrait order although landscape was
    // chosen: cx is the short side, 2970 for 297.0 mm.
    EXPECT_GT(oem.sizPaper.cy, oem.sizPaper.cx) << "A3's size is taken with the paper";
    EXPECT_EQ(oem.sizPaper.cx, 2970);
}

// One user action per case on the page, what the settings and the page show after it.
TEST_F(BasicPageSheetTest, UserActions)
{
    // The blocks share one sheet, and each starts from what the previous one left, so their order
    // matters.
    const auto r = RunSheet(SheetKind::Document, [&](SheetSession& s) {
        HWND page = s.Page(IDD_BASIC_PAGE);
        ASSERT_NE(page, nullptr);
        {
            SCOPED_TRACE("re-choosing the current paper changes nothing and leaves no hold slot");
            // A copy, not a reference: Settings returns the live struct, and a reference would be
            // compared with itself.
            const OEMDEV before = Settings(page);
            const int item = ItemOf(page, IDC_BASIC_PAPER_SIZE, before.nPaperSize);
            ASSERT_GE(item, 0);
            ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_BASIC_PAPER_SIZE), item));
            EXPECT_EQ(std::memcmp(&before, &Settings(page), sizeof(OEMDEV)), 0);
            EXPECT_FALSE(AnyHoldSet(page));
        }
        {
            SCOPED_TRACE("automatic zoom is rewritten when the paper changes");
            // Automatic zoom and the A4 output are set first, so that the change to A3 alone has
            // to produce the new figure. 2970 / 4200 is 0.707, and the expected 70 shows that the
            // fraction is dropped, not rounded to 71.
            ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_BASIC_ZOOM_AUTO)));
            const int out = ItemOf(page, IDC_BASIC_OUTPUT_SIZE, kA4);
            ASSERT_GE(out, 0);
            ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_BASIC_OUTPUT_SIZE), out));
            ASSERT_TRUE(
                platctl::Choose(GetDlgItem(page, IDC_BASIC_PAPER_SIZE), ItemOf(page, IDC_BASIC_PAPER_SIZE, kA3)));
            BOOL ok = FALSE;
            EXPECT_EQ(GetDlgItemInt(page, IDC_BASIC_ZOOM, &ok, FALSE), 70u) << "A3 onto A4";
            EXPECT_EQ(Settings(page).nScale, 70);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_BASIC_ZOOM)));
        }
        {
            SCOPED_TRACE("zoom 10 typed is stored, then refused at leaving with the focus on the zoom");
            // The previous block left the zoom edit disabled by automatic zoom; manual zoom has to
            // come first for the typing to work.
            ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_BASIC_ZOOM_MANUAL)));
            ASSERT_TRUE(platctl::Type(GetDlgItem(page, IDC_BASIC_ZOOM), u"10"));
            EXPECT_EQ(Settings(page).nScale, 10);
            // The answer is queued before the page switch because the message box comes up inside
            // that call.
            s.Ui().AnswerMessageBox(u"", IDOK);
            EXPECT_EQ(s.Page(101), nullptr) << "the page is not left";
            EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_BASIC_ZOOM));
            ASSERT_FALSE(s.Ui().MessageBoxes().empty());
            EXPECT_NE(s.Ui().MessageBoxes().back().text.find(u"25"), std::u16string::npos);
            // A good zoom is put back, otherwise the next block's attempt to leave could be
            // refused for the zoom and not for the copies.
            ASSERT_TRUE(platctl::Type(GetDlgItem(page, IDC_BASIC_ZOOM), u"100"));
            EXPECT_EQ(Settings(page).nScale, 100);
        }
        {
            SCOPED_TRACE("bad copies are refused at leaving with the input rule's message");
            // The script still lists the zoom message, so only the increase over this count
            // belongs to the copies.
            const size_t boxes = s.Ui().MessageBoxes().size();
            ASSERT_TRUE(platctl::Type(GetDlgItem(page, IDC_BASIC_COPIES), u"0"));
            s.Ui().AnswerMessageBox(u"", IDOK);
            EXPECT_EQ(s.Page(101), nullptr);
            EXPECT_EQ(s.Ui().MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_BASIC_COPIES));
            ASSERT_TRUE(platctl::Type(GetDlgItem(page, IDC_BASIC_COPIES), u"2"));
            EXPECT_EQ(Settings(page).nCopies, 2);
            EXPECT_NE(s.Page(101), nullptr) << "a good value lets the page go";
        }
    });
    ASSERT_TRUE(r.shown);
    EXPECT_EQ(ui_->PendingAnswers(), 0u);
}

// The figures of the user paper dialog: limits of 139.4 mm to 431.8 mm, with and without the "MFP"
// figures.
TEST(UserPaperFigures, Conversions)
{
    // The two sets differ in their inch unit: plain figures count hundredths and MFP figures
    // thousandths. 8.5 inches is therefore 850 in one and 8500 in the other, and both give 2159
    // tenths of a millimetre.
    const UserPaperFigures plain = UserPaperFiguresOf(FALSE);
    const UserPaperFigures mfp = UserPaperFiguresOf(TRUE);
    EXPECT_EQ(TenthsToWholeMm(1394), 139);
    EXPECT_EQ(TenthsToWholeMm(4318), 432);
    // 139 mm would be 1390 tenths, below the limit of 1394, so it is raised to the limit; likewise
    // 432 mm, 4320 tenths, is lowered to 4318. Without this the rounded limits could not be typed.
    EXPECT_EQ(WholeMmToTenths(139, 1394, 4318), 1394) << "the rounded lower limit typed is the limit";
    EXPECT_EQ(WholeMmToTenths(432, 1394, 4318), 4318);
    EXPECT_EQ(WholeMmToTenths(210, 1394, 4318), 2100);
    EXPECT_EQ(TenthsToInch(plain, 2100), 827) << "210 mm in hundredths of an inch";
    // The lower limit is rounded up: 139.4 mm is 5.4882 inches, and 5488 would lie just below the
    // limit. The upper limit, 431.8 mm, is exactly 17 inches.
    EXPECT_EQ(LowerToInch(mfp, 1394), 5489);
    EXPECT_EQ(UpperToInch(mfp, 4318), 17000);
    EXPECT_EQ(InchToTenths(mfp, 8500), 2159);
    EXPECT_EQ(InchToTenths(plain, 850), 2159);
}

// The user paper dialog opened from the paper list of the sample model (figures "MFP", width
// 90.0 mm to 320.0 mm), one user action per case: what it shows and what it stores or puts back.
TEST_F(BasicPageSheetTest, UserPaperDialog)
{
    struct Case {
        const char* what;
        std::u16string width;  // typed, then OK
        bool inch;
        bool outOfRange;       // OK shows the range message; the dialog is then cancelled
        std::u16string range;  // the width's range text
        SHORT storedMm;        // the width stored (0: every byte as before)
        LONG storedIn;
    };
    // Both units are stored whichever was typed: 210.0 mm gives 2100 and 8268 thousandths of an
    // inch, 8.500 inches gives 2159 and 8500. In the inch range 90.0 mm, 3.5433 inches, is shown
    // as 3.544, rounded up to stay inside the limit.
    const Case cases[] = {
        {"210.0 mm", u"210.0", false, false, u"mm [90.0...320.0]", 2100, 8268},
        {"8.500 inches", u"8.500", true, false, u"inch [3.544...12.598]", 2159, 8500},
        {"out of range at OK: a message, nothing stored", u"50.0", false, true, u"mm [90.0...320.0]", 0, 0},
        {"Cancel after a change and a unit switch", u"", false, false, u"mm [90.0...320.0]", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled in the callback and checked after the sheet has closed. The starting values of
        // unchanged, mm and in match no expected result, so a callback that stops early cannot
        // pass.
        std::u16string range;
        bool unchanged = false;
        SHORT mm = -1;
        LONG in = -1;
        size_t boxes = 0;
        const auto r = RunSheet(SheetKind::Document, [&](SheetSession& s) {
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_NE(page, nullptr);
            const OEMDEV before = Settings(page);
            const size_t boxesBefore = s.Ui().MessageBoxes().size();
            // Queued before the user size is chosen, since the dialog opens and runs this handler
            // inside that Choose call.
            s.Ui().AnswerDialog(IDD_USER_PAPER, [&](HWND dlg) {
                WCHAR text[64] = {};
                // The unit is clicked before the range is read because the range text follows the
                // unit.
                ASSERT_TRUE(platctl::Click(GetDlgItem(dlg, c.inch ? IDC_USER_PAPER_INCH : IDC_USER_PAPER_MM)));
                GetDlgItemTextW(dlg, IDC_USER_PAPER_WIDTH_RANGE, text, 64);
                range = text;
                // An empty width marks the Cancel case: a new width and a switch to inches are
                // both pending when Cancel is clicked, and neither may reach the settings.
                if (c.width.empty()) {
                    ASSERT_TRUE(platctl::Type(GetDlgItem(dlg, IDC_USER_PAPER_WIDTH), u"300"));
                    ASSERT_TRUE(platctl::Click(GetDlgItem(dlg, IDC_USER_PAPER_INCH)));
                    ASSERT_TRUE(platctl::Click(GetDlgItem(dlg, IDCANCEL)));
                    return;
                }
                ASSERT_TRUE(platctl::Type(GetDlgItem(dlg, IDC_USER_PAPER_WIDTH), c.width));
                if (c.width == u"210.0") {
                    testkit::SaveWindowPicture(dlg, "pages", "user-paper-dialog");
                }
                if (c.outOfRange) {
                    s.Ui().AnswerMessageBox(u"", IDOK);
                }
                ASSERT_TRUE(platctl::Click(GetDlgItem(dlg, IDOK)));
                if (c.outOfRange) {
                    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_USER_PAPER_WIDTH)) << "the dialog stays";
                    // A refused OK leaves the dialog open, so the handler has to close it itself
                    // for the choice of paper to finish.
                    ASSERT_TRUE(platctl::Click(GetDlgItem(dlg, IDCANCEL)));
                }
            });
            const int user = ItemOf(page, IDC_BASIC_PAPER_SIZE, 256);
            ASSERT_GE(user, 0);
            ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_BASIC_PAPER_SIZE), user));
            const OEMDEV& now = Settings(page);
            unchanged = std::memcmp(&before, &now, sizeof(OEMDEV)) == 0;
            mm = now.sizInUserDefPaperMM.cx;
            in = now.sizInUserDefPaperIN.cx;
            // A nonzero storedMm means that the dialog was accepted and the user size is now the
            // paper; zero means that the list must return to the earlier paper.
            if (c.storedMm) {
                EXPECT_EQ(now.nPaperSize, 256);
            } else {
                EXPECT_EQ(SendDlgItemMessageW(page, IDC_BASIC_PAPER_SIZE, CB_GETCURSEL, 0, 0),
                          ItemOf(page, IDC_BASIC_PAPER_SIZE, before.nPaperSize))
                    << "the list shows the old paper again";
            }
            boxes = s.Ui().MessageBoxes().size() - boxesBefore;
        });
        ASSERT_TRUE(r.shown);
        EXPECT_EQ(range, c.range);
        if (c.storedMm) {
            EXPECT_EQ(mm, c.storedMm);
            EXPECT_EQ(in, c.storedIn);
        } else {
            EXPECT_TRUE(unchanged);
        }
        EXPECT_EQ(boxes, c.outOfRange ? 1u : 0u);
        EXPECT_EQ(ui_->PendingAnswers(), 0u);
    }
}

}  // namespace
