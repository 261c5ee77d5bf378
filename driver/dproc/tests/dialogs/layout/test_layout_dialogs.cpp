// The Layout page's setting dialogs opened through their launchers from a page of the real sheet
// (DocumentPropertiesW on the sample printer), driven as the user drives them, ending in the
// settings the sheet hands back: the image shift (182), the binding shift (117) and the print
// position (163).
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "dproc/dialogs/layout/bind_shift_ids.h"
#include "dproc/dialogs/layout/image_shift_ids.h"
#include "dproc/dialogs/layout/layout_dialogs.h"
#include "dproc/dialogs/layout/layout_launchers.h"
#include "dproc/dialogs/layout/print_position_ids.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/store/layout_bounds.h"
#include "dproc/tests/dialogs/pjl_listing.h"
#include "platctl/control.h"
#include "testsupport/sheet_session.h"

namespace {

using Launcher = INT_PTR (*)(HWND, LPARAM);

// Reads at most 127 characters and cuts longer text. The buffer starts zeroed, so a control that
// is missing or has no text yields an empty string, not stray memory.
std::u16string Text(HWND dialog, int id)
{
    WCHAR buf[128] = {};
    GetDlgItemTextW(dialog, id, buf, 128);
    return std::u16string(buf);
}
// A missing control also reads as disabled, because GetDlgItem then gives null and IsWindowEnabled
// reports FALSE for it. Only the tests that expect TRUE also prove that the id exists.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// True for BST_CHECKED alone; an indeterminate button or a missing one counts as not checked.
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Fixture that nests two modal loops: RunSheet shows the property sheet and calls the body, and
// the launcher called there shows the dialog and calls `drive`. Tests look at the live OEMDEV
// inside `drive` and at the returned DEVMODE once the sheet has closed.
class LayoutDialogTest : public sheettest::SheetSessionTest {
protected:
    // Opens the sheet, brings the Layout page to the front and opens the dialog through `launcher`
    // with the page's context; `drive` runs while the dialog is up with the sheet's live settings
    // and ends it. `prepare` may change the settings before the dialog opens. The sheet ends with
    // `end`; the dialog's result goes to `result`.
    sheettest::SheetResult Run(const char* launcherName, UINT templateId,
                               const std::function<void(HWND, OEMDEV&)>& drive, INT_PTR* result, int end = PSBTN_OK,
                               const std::function<void(OEMDEV&)>& prepare = nullptr,
                               std::vector<BYTE>* atOpen = nullptr)
    {
        // The callback runs while the sheet is up, so capturing Run's parameters by reference is
        // enough. An ASSERT in it leaves only the callback, not the test: `*result` then keeps the
        // 0 the tests put there, which is neither IDOK nor IDCANCEL, so a test that compares it
        // still fails.
        return RunSheet(
            sheettest::SheetKind::Document,
            [&](sheettest::SheetSession& s) {
                HWND page = s.Page(IDD_LAYOUT_PAGE);
                ASSERT_NE(page, nullptr);
                // The page keeps its UICONTEXT in DWLP_USER. The same pointer leads to the sheet's
                // OEMDEV and is handed to the launcher as its LPARAM, so the dialog and the test
                // work on the same settings.
                auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
                ASSERT_NE(ctx, nullptr);
                OEMDEV* oem = GetSheetOEMDev(ctx);
                ASSERT_NE(oem, nullptr);
                // Set before `prepare` runs, because some `prepare` callbacks click the page's own
                // check boxes through it.
                page_ = page;
                if (prepare) {
                    prepare(*oem);
                }
                // Copied after `prepare` and before the launcher, so the snapshot holds the
                // prepared settings but nothing the dialog does, including what it changes while
                // it initialises. The whole structure is copied byte for byte, so a Cancel test
                // notices a change in any field without naming it.
                if (atOpen) {
                    atOpen->assign(reinterpret_cast<BYTE*>(oem), reinterpret_cast<BYTE*>(oem) + sizeof(OEMDEV));
                }
                // The launcher of the real ZUNTAR_U, as the page calls it.
                auto launcher =
                    reinterpret_cast<Launcher>(GetProcAddress(GetModuleHandleW(u"ZUNTAR_U.DLL"), launcherName));
                ASSERT_NE(launcher, nullptr) << launcherName;
                // The answer has to be registered before the launcher is called: the launcher
                // returns only when the dialog has ended, and it is `drive` that ends it.
                s.Ui().AnswerDialog(templateId, [&](HWND d) { drive(d, *oem); });
                *result = launcher(page, reinterpret_cast<LPARAM>(ctx));
            },
            end);
    }
    testkit::UiScript& ui() { return *ui_; }
    // The Layout page of the sheet Run opened (for `prepare`).
    HWND page_ = nullptr;
    // The reference points into the result's devMode buffer, so the SheetResult must outlive it.
    // Tests check that the sheet ended with IDOK before they read through it.
    static const OEMDEV& Oem(const sheettest::SheetResult& r)
    {
        return reinterpret_cast<const DOCDMODE*>(r.devMode.data())->oemDev;
    }
};

// ---------------------------------------------------------------- conversions

TEST(LayoutDialogUnits, InchLimitsNeverReachPastTheMillimetreRange)
{
    // Limits go in as tenths of a millimetre and come out as thousandths of an inch, each rounded
    // towards the inside of the range: 2500 is 9842.5 and becomes 9842 as an upper limit, 100 is
    // 393.7 and becomes 394 as a lower one, and -500 is -1968.5 and becomes -1968.
    struct Row {
        int64_t lower, upper, inchLower, inchUpper;
    } const rows[] = {
        {0, 2500, 0, 9842}, {-500, 500, -1968, 1968}, {100, 2500, 394, 9842}, {0, 0, 0, 0}, {-2000, 2000, -7874, 7874},
    };
    for (const Row& r : rows) {
        int64_t lo = 0;
        int64_t hi = 0;
        ImgShiftInchLimits(r.lower, r.upper, &lo, &hi);
        EXPECT_EQ(lo, r.inchLower) << r.lower << ".." << r.upper;
        EXPECT_EQ(hi, r.inchUpper) << r.lower << ".." << r.upper;
    }
    // Limits from the model are untrusted: the arithmetic is 64-bit.
    int64_t lo = 0;
    int64_t hi = 0;
    ImgShiftInchLimits(-2147483647LL, 2147483647LL, &lo, &hi);
    // The product is about 2.1 trillion, and even the quotient, about 8.45 billion, does not fit
    // 32 bits, so a narrower step anywhere in the conversion would show here.
    EXPECT_EQ(hi, 2147483647LL * 1000 / 254);
    EXPECT_EQ(BindShiftLowerToInch(0), 0);
    // The binding shift uses coarser units: whole millimetres and hundredths of an inch. 50 mm is
    // 196.85 hundredths, and an upper limit is cut to 196 so that it stays inside the range.
    EXPECT_EQ(BindShiftUpperToInch(50), 196);
    // Values, unlike limits, go to the nearest unit: 10 mm is 39.37 hundredths and gives 39, and
    // 39 hundredths is 9.906 mm and gives 10 again. Cutting on the way back would give 9, and the
    // value would shrink with each change of unit.
    EXPECT_EQ(BindShiftMmToInch(10), 39);
    EXPECT_EQ(BindShiftInchToMm(39), 10);
}

// ---------------------------------------------------------------- image shift

TEST_F(LayoutDialogTest, ImageShiftTypedValuesConvertAndSurviveAUnitRoundTrip)
{
    // The sample model allows -200.0 to 200.0 mm on each value.
    struct Row {
        // Each row goes from typed millimetres to inches and back. Stored values are tenths of a
        // millimetre and thousandths of an inch, rounded to the nearest: 10.1 mm is 101, then
        // 397.6 gives 398, which is 101.09 and returns to 101. A half goes away from zero: -500 is
        // -1968.5 and is stored as -1969.
        int edit;
        const char16_t* typed;   // in millimetres
        SHORT mm, inch;          // stored after typing
        const char16_t* asInch;  // the edit after switching to inches
        const char16_t* backToMm;
        SHORT mmAfter;  // stored after switching back
    } const rows[] = {
        {IDC_IMGSHIFT_FRONT_H_EDIT, u"12.5", 125, 492, u"0.492", u"12.5", 125},
        {IDC_IMGSHIFT_FRONT_V_EDIT, u"10.1", 101, 398, u"0.398", u"10.1", 101},
        {IDC_IMGSHIFT_BACK_H_EDIT, u"0", 0, 0, u"0.000", u"0.0", 0},
        {IDC_IMGSHIFT_BACK_V_EDIT, u"-50", -500, -1969, u"-1.969", u"-50.0", -500},
    };
    for (const Row& r : rows) {
        // Narrows the UTF-16 text one character at a time, which is enough because the typed
        // values are plain ASCII digits, signs and points.
        SCOPED_TRACE(std::string(r.typed, r.typed + std::char_traits<char16_t>::length(r.typed)));
        INT_PTR result = 0;
        const auto sheet = Run(
            "PopupSetImgShiftMFPDlg", IDD_IMAGE_SHIFT,
            [&](HWND d, OEMDEV& oem) {
                // These two flags pick which of the four stored pairs the row checks. The run is
                // prepared with nDuplex 2 because the back side's edits are disabled when it is 1,
                // and the two back rows could not be typed.
                const bool back = r.edit == IDC_IMGSHIFT_BACK_H_EDIT || r.edit == IDC_IMGSHIFT_BACK_V_EDIT;
                const bool vertical = r.edit == IDC_IMGSHIFT_FRONT_V_EDIT || r.edit == IDC_IMGSHIFT_BACK_V_EDIT;
                auto side = [&]() -> IMGSHIFT& { return back ? oem.ImgShiftBackSide : oem.ImgShiftFronSide; };
                // The lambdas read the live settings anew at each call, so the same expression
                // gives the value after typing and again after each change of unit.
                auto mm = [&] { return vertical ? side().nY : side().nX; };
                auto inch = [&] { return vertical ? side().nY_Inch : side().nX_Inch; };
                // The sample printer starts in inches.
                EXPECT_TRUE(Checked(d, IDC_IMGSHIFT_INCH));
                EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_MM));
                EXPECT_EQ(oem.byImageShiftUnit, 0);
                EXPECT_EQ(Text(d, IDC_IMGSHIFT_FRONT_H_RANGE), u"mm[-200.0...200.0]");
                EXPECT_TRUE(ui().Type(d, r.edit, r.typed));
                // Typing stores both units at once, whichever one the dialog shows, so the two
                // fields must agree before the unit is switched.
                EXPECT_EQ(mm(), r.mm);
                EXPECT_EQ(inch(), r.inch);
                EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_INCH));
                EXPECT_EQ(oem.byImageShiftUnit, 1);
                EXPECT_EQ(Text(d, r.edit), r.asInch);
                EXPECT_EQ(Text(d, IDC_IMGSHIFT_FRONT_H_RANGE), u"inch[-7.874...7.874]");
                EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_MM));
                EXPECT_EQ(Text(d, r.edit), r.backToMm);
                // The value has now been rounded twice, to thousandths of an inch and back to
                // tenths of a millimetre. 12.5 mm went 125, 492, then 124.97, which rounds to 125,
                // so looking at the other unit does not alter the setting.
                EXPECT_EQ(mm(), r.mmAfter);
                EXPECT_TRUE(ui().Click(d, IDOK));
            },
            &result, PSBTN_OK, [](OEMDEV& oem) { oem.nDuplex = 2; });
        EXPECT_EQ(result, IDOK);
        ASSERT_EQ(sheet.result, IDOK);
    }
}

TEST_F(LayoutDialogTest, ImageShiftTypedInInches)
{
    INT_PTR result = 0;
    const auto sheet = Run(
        "PopupSetImgShiftMFPDlg", IDD_IMAGE_SHIFT,
        [&](HWND d, OEMDEV& oem) {
            EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_INCH));
            EXPECT_TRUE(ui().Type(d, IDC_IMGSHIFT_FRONT_H_EDIT, u"0.492"));
            EXPECT_EQ(oem.ImgShiftFronSide.nX_Inch, 492);
            // 0.492 inch is 12.4968 mm, stored as 125 tenths.
            EXPECT_EQ(oem.ImgShiftFronSide.nX, 125);
            // Each keystroke stores what lies in range; the last one of 7.875 does not.
            EXPECT_TRUE(ui().Type(d, IDC_IMGSHIFT_FRONT_H_EDIT, u"7.875"));
            // Typing passes through 7, 7.8 and 7.87 before 7.875. The upper limit is 7874
            // thousandths, so 7870 is the last value stored, and its millimetre partner is
            // 1998.98, rounded to 1999.
            EXPECT_EQ(oem.ImgShiftFronSide.nX_Inch, 7870);
            EXPECT_EQ(oem.ImgShiftFronSide.nX, 1999);
            // The edit still shows the refused 7.875, which OK would reject, so a valid value must
            // replace it before the dialog can close.
            EXPECT_TRUE(ui().Type(d, IDC_IMGSHIFT_FRONT_H_EDIT, u"0.492"));
            EXPECT_TRUE(ui().Click(d, IDOK));
        },
        &result);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(sheet.result, IDOK);
    // Read from the DEVMODE the sheet hands back, not from the live settings, so this also covers
    // the way from the dialog through the sheet's OK.
    EXPECT_EQ(Oem(sheet).ImgShiftFronSide.nX, 125);
    EXPECT_EQ(Oem(sheet).ImgShiftFronSide.nX_Inch, 492);
    EXPECT_EQ(Oem(sheet).byImageShiftUnit, 1);
}

TEST_F(LayoutDialogTest, ImageShiftBackMirrorsTheFront)
{
    INT_PTR result = 0;
    Run(
        "PopupSetImgShiftMFPDlg", IDD_IMAGE_SHIFT,
        [&](HWND d, OEMDEV& oem) {
            // A click toggles the check, so it is clicked only when it is off; an unconditional
            // click could switch the mirroring off.
            if (!Checked(d, IDC_IMGSHIFT_BACK_AUTO)) {
                EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_BACK_AUTO));
            }
            EXPECT_EQ(oem.bImgShiftBackAuto, 1);
            // While the back follows the front, its edits are locked, so its values can change
            // only through the front.
            EXPECT_FALSE(Enabled(d, IDC_IMGSHIFT_BACK_H_EDIT));
            // Left on the front is right on the back; bottom stays bottom.
            EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_FRONT_LEFT));
            // In byHShift 1 is right and 0 is left. The horizontal direction is swapped because
            // turning the sheet over its long side exchanges left and right, while byVShift is
            // copied unchanged.
            EXPECT_EQ(oem.ImgShiftBackSide.byHShift, 1);
            EXPECT_TRUE(Checked(d, IDC_IMGSHIFT_BACK_RIGHT));
            EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_FRONT_RIGHT));
            EXPECT_EQ(oem.ImgShiftBackSide.byHShift, 0);
            EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_FRONT_BOTTOM));
            EXPECT_EQ(oem.ImgShiftBackSide.byVShift, 1);
            EXPECT_TRUE(Checked(d, IDC_IMGSHIFT_BACK_BOTTOM));
            // The settings were prepared with byImageShiftUnit 0, so 3.5 is read as millimetres
            // without a click on the unit. It is stored as 35 tenths, and 137.8 thousandths of an
            // inch rounds to 138; the back must receive both fields and the new edit text.
            EXPECT_TRUE(ui().Type(d, IDC_IMGSHIFT_FRONT_V_EDIT, u"3.5"));
            EXPECT_EQ(oem.ImgShiftBackSide.nY, 35);
            EXPECT_EQ(oem.ImgShiftBackSide.nY_Inch, 138);
            EXPECT_EQ(Text(d, IDC_IMGSHIFT_BACK_V_EDIT), u"3.5");
            EXPECT_TRUE(ui().Click(d, IDOK));
        },
        &result, PSBTN_OK,
        [](OEMDEV& oem) {
            // Two-sided printing is needed here because the follow check and the back side are
            // disabled in simplex.
            oem.nDuplex = 2;
            oem.byImageShiftUnit = 0;
        });
    EXPECT_EQ(result, IDOK);
}

TEST_F(LayoutDialogTest, ImageShiftOkTestsEveryValueInOrderAndCancelRestores)
{
    // The two snapshots bracket the dialog. Between them the front is changed and OK is refused
    // twice, so their equality shows that Escape also undoes values that were already written to
    // the live settings.
    INT_PTR result = 0;
    std::vector<BYTE> atOpen;
    std::vector<BYTE> atEnd;
    Run(
        "PopupSetImgShiftMFPDlg", IDD_IMAGE_SHIFT,
        [&](HWND d, OEMDEV& oem) {
            // Simplex: the back and the follow check are disabled.
            EXPECT_FALSE(Enabled(d, IDC_IMGSHIFT_BACK_AUTO));
            EXPECT_FALSE(Enabled(d, IDC_IMGSHIFT_BACK_V_EDIT));
            EXPECT_TRUE(Enabled(d, IDC_IMGSHIFT_FRONT_H_EDIT));
            EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_MM));
            EXPECT_TRUE(ui().Type(d, IDC_IMGSHIFT_FRONT_H_EDIT, u"12.5"));
            // An empty front edit blocks OK with its range message.
            SetDlgItemTextW(d, IDC_IMGSHIFT_FRONT_V_EDIT, u"");
            // The reply is set up before the click because the message box is modal: the click on
            // OK does not come back until the box has been answered.
            ui().AnswerMessageBox(u"", IDOK);
            EXPECT_TRUE(ui().Click(d, IDOK));
            ASSERT_EQ(ui().MessageBoxes().size(), 1u);
            const std::u16string shown = ui().MessageBoxes()[0].text;
            EXPECT_EQ(shown, u"The value is out of range.\n\nEnter an image shift from -200 to 200 mm.")
                << std::string(shown.begin(), shown.end());
            // The refusal also puts the focus on the edit at fault, which tells the user which
            // value the message means.
            EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_IMGSHIFT_FRONT_V_EDIT));
            // The front must be valid again, since OK stops at the first bad value and would not
            // get as far as the back.
            EXPECT_TRUE(ui().Type(d, IDC_IMGSHIFT_FRONT_V_EDIT, u"1"));
            // The disabled back is still tested.
            SetDlgItemTextW(d, IDC_IMGSHIFT_BACK_V_EDIT, u"");
            // Clears the message box recorded by the first refusal, so the count of 1 below
            // belongs to the second.
            ui().Forget();
            ui().AnswerMessageBox(u"", IDOK);
            EXPECT_TRUE(ui().Click(d, IDOK));
            EXPECT_EQ(ui().MessageBoxes().size(), 1u);
            // A refused OK leaves the values already typed in the live settings; it is Cancel that
            // takes them back.
            EXPECT_EQ(oem.ImgShiftFronSide.nX, 125);
            ui().Press(VK_ESCAPE);
            // Copied straight after the key press, still inside the callback, so the restore has
            // to be complete before the sheet itself is cancelled.
            atEnd.assign(reinterpret_cast<BYTE*>(&oem), reinterpret_cast<BYTE*>(&oem) + sizeof(OEMDEV));
        },
        &result, PSBTN_CANCEL, [](OEMDEV& oem) { oem.nDuplex = 1; }, &atOpen);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(atEnd, atOpen);
}

// ---------------------------------------------------------------- binding shift

TEST_F(LayoutDialogTest, BindShiftUnitsRangesAndTheRangeMessage)
{
    INT_PTR result = 0;
    const auto sheet = Run(
        "PopupSetBindShiftDlg", IDD_BIND_SHIFT,
        [&](HWND d, OEMDEV& oem) {
            // The sample model's rule allows 0 to 30 mm: 0.00 to 1.18 inches.
            const int64_t inchUpper = BindShiftUpperToInch(30);
            // 30 mm is 118.11 hundredths of an inch, cut to 118. The texts typed and searched for
            // below are built from this number.
            EXPECT_EQ(inchUpper, 118);
            EXPECT_TRUE(ui().Click(d, IDC_BINDSHIFT_MM));
            EXPECT_EQ(Text(d, IDC_BINDSHIFT_FRONT_RANGE), u"mm [0...30]");
            EXPECT_TRUE(ui().Type(d, IDC_BINDSHIFT_FRONT_EDIT, u"10"));
            EXPECT_EQ(oem.nBindingUp, 10);
            EXPECT_EQ(oem.nBindingUp_Inch, 39);
            EXPECT_TRUE(ui().Click(d, IDC_BINDSHIFT_INCH));
            EXPECT_EQ(Text(d, IDC_BINDSHIFT_FRONT_EDIT), u"0.39");
            EXPECT_TRUE(ui().Click(d, IDC_BINDSHIFT_MM));
            EXPECT_EQ(Text(d, IDC_BINDSHIFT_FRONT_EDIT), u"10");
            // Shown as 0.39 inch, the value is 9.906 mm, and rounding to the nearest brings back
            // 10, so the stored millimetres do not drift.
            EXPECT_EQ(oem.nBindingUp, 10);
            // One hundredth past the inch range: not stored, and OK shows the range.
            EXPECT_TRUE(ui().Click(d, IDC_BINDSHIFT_INCH));
            EXPECT_EQ(Text(d, IDC_BINDSHIFT_FRONT_RANGE), u"inch [0.00...1.18]");
            WCHAR past[16];
            // 119 hundredths gives 1 and 19, hence 1.19; %02d keeps a leading zero, as in 1.05.
            // The casts are needed because %d takes a 32-bit argument and the limit is 64 bits
            // wide.
            wsprintfW(past, u"%d.%02d", static_cast<LONG>((inchUpper + 1) / 100),
                      static_cast<LONG>((inchUpper + 1) % 100));
            EXPECT_TRUE(ui().Type(d, IDC_BINDSHIFT_FRONT_EDIT, past));
            // The keystrokes before the last one stored 1.00 and 1.10; 1.19 is refused.
            EXPECT_EQ(oem.nBindingUp_Inch, 110);
            ui().AnswerMessageBox(u"", IDOK);
            EXPECT_TRUE(ui().Click(d, IDOK));
            ASSERT_EQ(ui().MessageBoxes().size(), 1u);
            WCHAR range[64];
            wsprintfW(range, u"%d.%02d inches", static_cast<LONG>(inchUpper / 100), static_cast<LONG>(inchUpper % 100));
            const std::u16string shown = ui().MessageBoxes()[0].text;
            // Only the upper limit, "1.18 inches", is looked for, so the wording around it may
            // change without failing the test.
            EXPECT_NE(shown.find(range), std::u16string::npos) << std::string(shown.begin(), shown.end());
            // OK was refused and the dialog is still open, so a value within the range has to be
            // typed before OK can end it.
            EXPECT_TRUE(ui().Type(d, IDC_BINDSHIFT_FRONT_EDIT, u"0.39"));
            EXPECT_TRUE(ui().Click(d, IDOK));
        },
        &result);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(sheet.result, IDOK);
    EXPECT_EQ(Oem(sheet).nBindingUp, 10);
    EXPECT_EQ(Oem(sheet).nBindingUp_Inch, 39);
    // The unit last selected is stored with the values, so the dialog closed in inches hands back
    // 1.
    EXPECT_EQ(Oem(sheet).byBindingUnit, 1);
}

TEST_F(LayoutDialogTest, BindShiftSimplexForcesSameAndCancelRestoresIt)
{
    INT_PTR result = 0;
    std::vector<BYTE> atOpen;
    std::vector<BYTE> atEnd;
    Run(
        "PopupSetBindShiftDlg", IDD_BIND_SHIFT,
        [&](HWND d, OEMDEV& oem) {
            EXPECT_TRUE(Checked(d, IDC_BINDSHIFT_SAME));
            EXPECT_FALSE(Enabled(d, IDC_BINDSHIFT_SAME));
            EXPECT_FALSE(Enabled(d, IDC_BINDSHIFT_BACK_EDIT));
            // Opening the dialog in simplex has already changed the settings: bBindingSame went
            // from the prepared 0 to 1, and the back took the front's 7 in place of its own 3. The
            // snapshot for Cancel was taken before that, so these changes must be undone too.
            EXPECT_EQ(oem.bBindingSame, 1);
            EXPECT_EQ(oem.nBindingDown, 7);
            // The same value follows the front into the back.
            EXPECT_TRUE(ui().Type(d, IDC_BINDSHIFT_FRONT_EDIT, u"12"));
            EXPECT_EQ(Text(d, IDC_BINDSHIFT_BACK_EDIT), u"12");
            EXPECT_EQ(oem.nBindingDown, 12);
            // 12 mm is 47.24 hundredths of an inch, stored as 47.
            EXPECT_EQ(oem.nBindingDown_Inch, 47);
            ui().Press(VK_ESCAPE);
            atEnd.assign(reinterpret_cast<BYTE*>(&oem), reinterpret_cast<BYTE*>(&oem) + sizeof(OEMDEV));
        },
        &result, PSBTN_CANCEL,
        [](OEMDEV& oem) {
            // Front and back start with different values, 7 and 3, and with the same-value flag
            // off, so both the forced copy and its undoing are visible. 7 mm is 27.56 hundredths
            // of an inch, hence 28.
            oem.nDuplex = 1;
            oem.byBindingUnit = 0;
            oem.bBindingSame = 0;
            oem.nBindingUp = 7;
            oem.nBindingUp_Inch = 28;
            oem.nBindingDown = 3;
        },
        &atOpen);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(atEnd, atOpen);
}

// ---------------------------------------------------------------- print position

TEST_F(LayoutDialogTest, PrintPositionRadiosSetTheValueAndCancelRestores)
{
    // `value` is what the sheet must hand back, not what the click sets. The last row clicks the
    // back edge, which sets 2 in the live settings, and then cancels, so 0 has to return.
    struct Row {
        int radio;
        BYTE value;
        int end;  // IDOK or IDCANCEL
    } const rows[] = {
        {IDC_PRNPOS_CENTER, 1, IDOK},
        {IDC_PRNPOS_BACK_EDGE, 2, IDOK},
        {IDC_PRNPOS_BACK_EDGE, 0, IDCANCEL},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.radio);
        INT_PTR result = 0;
        const auto sheet = Run(
            "PopupPrintPositionDlg", IDD_PRINT_POSITION,
            [&](HWND d, OEMDEV& oem) {
                EXPECT_TRUE(Checked(d, IDC_PRNPOS_TOP_EDGE));
                EXPECT_TRUE(ui().Click(d, r.radio));
                EXPECT_TRUE(Checked(d, r.radio));
                // The radio ids run on from IDC_PRNPOS_TOP_EDGE in the order of the stored values:
                // top edge 0, centre 1, back edge 2. Renumbering the ids would break this
                // arithmetic.
                EXPECT_EQ(oem.nPrintPosition, r.radio - IDC_PRNPOS_TOP_EDGE);
                if (r.end == IDOK) {
                    EXPECT_TRUE(ui().Click(d, IDOK));
                } else {
                    ui().Press(VK_ESCAPE);
                }
            },
            &result);
        EXPECT_EQ(result, r.end);
        // The sheet is closed with OK in the cancelled row as well; otherwise the restored value
        // could not be read from a returned DEVMODE.
        ASSERT_EQ(sheet.result, IDOK);
        EXPECT_EQ(Oem(sheet).nPrintPosition, r.value);
    }
}

TEST_F(LayoutDialogTest, PrintPositionIgnoresCommandsBeforeItsInit)
{
    // A command before WM_INITDIALOG (no context stored) changes nothing and ends nothing.
    HWND plain = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    // The dialog procedure is called directly on an ordinary window that never received
    // WM_INITDIALOG. OK and Cancel are tried because they are the commands that would otherwise
    // store or restore settings and end the dialog.
    EXPECT_EQ(Prc_DlgPrintPositionProc(plain, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0), FALSE);
    EXPECT_EQ(Prc_DlgPrintPositionProc(plain, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0), FALSE);
    EXPECT_TRUE(IsWindow(plain));
    DestroyWindow(plain);
}

TEST_F(LayoutDialogTest, PicturesOfTheThreeDialogs)
{
    INT_PTR result = 0;
    std::vector<std::string> written;
    // Shared by the three runs: it collects the path of each picture for the printout at the end,
    // and an empty path counts as a failure to write it.
    auto snap = [&](HWND d, const char* name) {
        ui().Pump();
        written.push_back(testkit::SaveWindowPicture(d, "layout_dialogs", name));
        EXPECT_FALSE(written.back().empty()) << name;
    };
    // Each run leaves both the dialog and the sheet by Cancel, since only the picture matters. The
    // two shift dialogs are opened with nDuplex 2 so that simplex does not lock the back side's
    // controls in the picture.
    Run(
        "PopupSetImgShiftMFPDlg", IDD_IMAGE_SHIFT,
        [&](HWND d, OEMDEV&) {
            ui().Click(d, IDC_IMGSHIFT_MM);
            ui().Type(d, IDC_IMGSHIFT_FRONT_H_EDIT, u"12.5");
            snap(d, "image_shift");
            ui().Press(VK_ESCAPE);
        },
        &result, PSBTN_CANCEL, [](OEMDEV& oem) { oem.nDuplex = 2; });
    Run(
        "PopupSetBindShiftDlg", IDD_BIND_SHIFT,
        [&](HWND d, OEMDEV&) {
            ui().Click(d, IDC_BINDSHIFT_MM);
            ui().Click(d, IDC_BINDSHIFT_SAME);
            ui().Type(d, IDC_BINDSHIFT_FRONT_EDIT, u"10");
            snap(d, "bind_shift");
            ui().Press(VK_ESCAPE);
        },
        &result, PSBTN_CANCEL, [](OEMDEV& oem) { oem.nDuplex = 2; });
    Run(
        "PopupPrintPositionDlg", IDD_PRINT_POSITION,
        [&](HWND d, OEMDEV&) {
            ui().Click(d, IDC_PRNPOS_CENTER);
            snap(d, "print_position");
            ui().Press(VK_ESCAPE);
        },
        &result, PSBTN_CANCEL);
    for (const std::string& p : written) {
        std::printf("picture: %s\n", p.c_str());
    }
}

TEST_F(LayoutDialogTest, WithoutPermissionTheChoicesAreLockedAndThePicturesStay)
{
    // The application opens the sheet with DM_NOPERMISSION: the print position's radios, label and
    // Default are disabled, its two pictures enabled; the image shift's and the binding shift's
    // controls are all disabled.
    bool checked = false;
    // Run is not used because this sheet must be opened with another flag. The callback is only
    // registered here; it runs inside the second DocumentPropertiesW call below, while the sheet
    // is up.
    ui().AnswerPropertySheet([&](HWND sheet) {
        HWND page = platctl::PickPage(sheet, IDD_LAYOUT_PAGE);
        ASSERT_NE(page, nullptr);
        auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
        // A smaller counterpart of Run for a sheet that is already open: it registers the answer,
        // calls the launcher and leaves with Escape. The launcher returns only after `check` has
        // run, so capturing it by reference is enough.
        auto open = [&](const char* name, UINT templateId, const std::function<void(HWND)>& check) {
            auto launcher = reinterpret_cast<Launcher>(GetProcAddress(GetModuleHandleW(u"ZUNTAR_U.DLL"), name));
            ASSERT_NE(launcher, nullptr);
            ui().AnswerDialog(templateId, [&](HWND d) {
                check(d);
                ui().Press(VK_ESCAPE);
            });
            EXPECT_EQ(launcher(page, reinterpret_cast<LPARAM>(ctx)), IDCANCEL) << name;
        };
        open("PopupPrintPositionDlg", IDD_PRINT_POSITION, [&](HWND d) {
            for (int id : {IDC_PRNPOS_TOP_EDGE, IDC_PRNPOS_CENTER, IDC_PRNPOS_BACK_EDGE, IDC_PRNPOS_DIRECTION,
                           IDC_PRNPOS_DEFAULT}) {
                EXPECT_FALSE(Enabled(d, id)) << id;
            }
            // The pictures are the exception to the lock in this dialog, so locking all of its
            // child windows at once would fail here.
            EXPECT_TRUE(Enabled(d, IDC_PRNPOS_PICTURE));
            EXPECT_TRUE(Enabled(d, IDC_PRNPOS_FIXED_PICTURE));
            checked = true;
        });
        open("PopupSetImgShiftMFPDlg", IDD_IMAGE_SHIFT, [&](HWND d) {
            for (int id : {IDC_IMGSHIFT_MM, IDC_IMGSHIFT_FRONT_H_EDIT, IDC_IMGSHIFT_FRONT_LEFT, IDC_IMGSHIFT_BACK_AUTO,
                           IDC_IMGSHIFT_DEFAULT}) {
                EXPECT_FALSE(Enabled(d, id)) << id;
            }
        });
        open("PopupSetBindShiftDlg", IDD_BIND_SHIFT, [&](HWND d) {
            for (int id : {IDC_BINDSHIFT_PARALLEL, IDC_BINDSHIFT_FRONT_EDIT, IDC_BINDSHIFT_MM, IDC_BINDSHIFT_DEFAULT}) {
                EXPECT_FALSE(Enabled(d, id)) << id;
            }
        });
        // Ends the modal sheet; until then DocumentPropertiesW does not return to the test.
        platctl::PressSheetButton(sheet, PSBTN_CANCEL);
    });
    // A copy, because DocumentPropertiesW takes the printer name through a pointer to writable
    // characters.
    std::u16string name = kPrinter;
    // With mode 0 the call shows nothing and returns the bytes needed for the DEVMODE together
    // with the driver's private part. An error is negative and is turned into a size of 0, so it
    // never becomes a huge allocation.
    const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
    std::vector<BYTE> out(static_cast<size_t>(size > 0 ? size : 0));
    DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                        DM_IN_PROMPT | DM_OUT_BUFFER | DM_NOPERMISSION);
    // Without this the test would pass with no check made if the sheet never opened or its
    // callback stopped early.
    EXPECT_TRUE(checked);
}

// ---------------------------------------------------------------- the printed job

class LayoutDialogPrintTest : public LayoutDialogTest {
protected:
    // Prints a two-line text with `devMode` as the printer's settings: the pxldump listing of the
    // job.
    std::string PrintListing(std::vector<BYTE> devMode, const std::string& name)
    {
        // The settings are taken by value and moved on, so the caller's SheetResult stays intact
        // and can still be read after printing.
        return PrintText(std::move(devMode), "line one\nline two\n", name, ZUNTAR_EXE, PXLDUMP_EXE);
    }
};

TEST_F(LayoutDialogPrintTest, TheBindingShiftMovesThePrintedImage)
{
    // Binding shift switched on with the Layout page's check, 0 mm and then 10 mm set in the
    // dialog: the page image moves by 10 mm (236 dots at 600 dpi).
    std::vector<std::string> listings;
    // The order matters: listings[0] is the job with 0 mm and listings[1] the one with 10 mm. Both
    // have the binding shift switched on, so the distance is the only setting the test varies
    // between them.
    for (const char16_t* mm : {u"0", u"10"}) {
        INT_PTR result = 0;
        const auto sheet = Run(
            "PopupSetBindShiftDlg", IDD_BIND_SHIFT,
            [&](HWND d, OEMDEV&) {
                EXPECT_TRUE(ui().Click(d, IDC_BINDSHIFT_MM));
                EXPECT_TRUE(ui().Type(d, IDC_BINDSHIFT_FRONT_EDIT, mm));
                EXPECT_TRUE(ui().Click(d, IDOK));
            },
            &result, PSBTN_OK,
            [this](OEMDEV&) {
                // This runs before the dialog opens, on the page Run has just stored in page_. The
                // box is clicked only when it is off, since a click would otherwise switch the
                // binding shift off.
                if (IsDlgButtonChecked(page_, IDC_LAYOUT_BINDING_SHIFT) != BST_CHECKED) {
                    EXPECT_TRUE(ui().Click(page_, IDC_LAYOUT_BINDING_SHIFT));
                }
            });
        ASSERT_EQ(result, IDOK);
        ASSERT_EQ(sheet.result, IDOK);
        ASSERT_EQ(Oem(sheet).bBinding, 1);
        // The second character tells the two texts apart: it is the terminator in "0", giving
        // "zero", and the digit '0', which is not a zero value, in "10", giving "ten".
        listings.push_back(PrintListing(sheet.devMode, mm[1] ? "ten" : "zero"));
    }
    // The first page's origin: x moves right by the margin, y stays.
    auto origin = [](const std::string& listing, int* x, int* y) {
        // Takes the first match in the listing and reads the two numbers after the bracket. It
        // returns false when the mark is missing or fewer than two numbers follow, so the
        // positions are compared only when both were really read.
        const std::string mark = "SetPageOrigin PageOrigin=sint16_xy(";
        const size_t at = listing.find(mark);
        return at != std::string::npos && std::sscanf(listing.c_str() + at + mark.size(), "%d,%d", x, y) == 2;
    };
    int x0 = 0;
    int y0 = 0;
    int x10 = 0;
    int y10 = 0;
    ASSERT_TRUE(origin(listings[0], &x0, &y0)) << listings[0];
    ASSERT_TRUE(origin(listings[1], &x10, &y10)) << listings[1];
    EXPECT_EQ(y10, y0);
    // 10 mm / 25.4 * 600 is 236.2 dots; one dot either way allows for rounding.
    EXPECT_NEAR(x10 - x0, 236, 1) << x0 << " -> " << x10;
}

// The three dialogs in one sheet, from the Layout page, after A3 (a paper the model offers the print
// position for) was chosen on the Basic page: image shift front 12.5 mm to the right, print
// position centre, binding shift 10 mm; OK. The job printed on the stored DEVMODE names the image
// shift values and the centre in its PJL header, and its page image is moved by the binding margin
// against the same job without binding shift.
TEST_F(LayoutDialogPrintTest, TheThreeDialogsReachTheJob)
{
    auto launcher = [](const char* name) {
        return reinterpret_cast<Launcher>(GetProcAddress(GetModuleHandleW(u"ZUNTAR_U.DLL"), name));
    };
    std::vector<std::string> listings;
    // The plain job comes first and also selects A3, so paper size plays no part in the
    // comparison, and the listings are again in a fixed order: [0] plain, [1] set.
    for (const bool set : {false, true}) {
        const auto sheet = RunSheet(
            sheettest::SheetKind::Document,
            [&](sheettest::SheetSession& s) {
                HWND basic = s.Page(IDD_BASIC_PAGE);
                ASSERT_NE(basic, nullptr);
                HWND paper = GetDlgItem(basic, IDC_BASIC_PAPER_SIZE);
                int a3 = -1;
                // Each combo entry carries a pointer to its option row, so A3 is found by its id,
                // 8, and not by its label or its place in the list. The loop stops at the first
                // match, and a3 stays -1 if the list has none.
                for (LRESULT i = 0, n = SendMessageW(paper, CB_GETCOUNT, 0, 0); i < n && a3 < 0; ++i) {
                    const auto* row =
                        reinterpret_cast<const OPTIONHEAD*>(SendMessageW(paper, CB_GETITEMDATA, WPARAM(i), 0));
                    a3 = row && row->nId == 8 ? int(i) : -1;
                }
                ASSERT_GE(a3, 0);
                ASSERT_TRUE(platctl::Choose(paper, a3));
                if (!set) {
                    // Leaves only the callback; the sheet is still closed with OK, and the job
                    // with just the paper chosen is printed.
                    return;
                }
                HWND page = s.Page(IDD_LAYOUT_PAGE);
                ASSERT_NE(page, nullptr);
                auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
                OEMDEV* oem = GetSheetOEMDev(ctx);
                ASSERT_NE(oem, nullptr);
                // The Layout page's switches.
                for (const int check : {IDC_LAYOUT_IMAGE_SHIFT, IDC_LAYOUT_BINDING_SHIFT}) {
                    if (IsDlgButtonChecked(page, check) != BST_CHECKED) {
                        EXPECT_TRUE(ui().Click(page, check));
                    }
                }
                // The clicks on the page reach the live settings at once, so the dialogs opened
                // next already see both shifts switched on.
                EXPECT_EQ(oem->bImgShift, 1);
                EXPECT_EQ(oem->bBinding, 1);
                s.Ui().AnswerDialog(IDD_IMAGE_SHIFT, [&](HWND d) {
                    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_IMGSHIFT_DRIVER)));  // the model's switch
                    // The driver's own shift is selected explicitly because with the printer's
                    // setting the edits used below are disabled.
                    EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_DRIVER));
                    EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_MM));
                    EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_FRONT_RIGHT));
                    EXPECT_TRUE(ui().Type(d, IDC_IMGSHIFT_FRONT_H_EDIT, u"12.5"));
                    EXPECT_TRUE(ui().Click(d, IDOK));
                });
                // The three dialogs are opened one after another on the same context, so each must
                // leave alone what the earlier ones stored; the checks after the sheet closes look
                // at all three.
                EXPECT_EQ(launcher("PopupSetImgShiftMFPDlg")(page, reinterpret_cast<LPARAM>(ctx)), IDOK);
                s.Ui().AnswerDialog(IDD_PRINT_POSITION, [&](HWND d) {
                    EXPECT_TRUE(ui().Click(d, IDC_PRNPOS_CENTER));
                    EXPECT_TRUE(ui().Click(d, IDOK));
                });
                EXPECT_EQ(launcher("PopupPrintPositionDlg")(page, reinterpret_cast<LPARAM>(ctx)), IDOK);
                s.Ui().AnswerDialog(IDD_BIND_SHIFT, [&](HWND d) {
                    EXPECT_TRUE(ui().Click(d, IDC_BINDSHIFT_MM));
                    EXPECT_TRUE(ui().Type(d, IDC_BINDSHIFT_FRONT_EDIT, u"10"));
                    EXPECT_TRUE(ui().Click(d, IDOK));
                });
                EXPECT_EQ(launcher("PopupSetBindShiftDlg")(page, reinterpret_cast<LPARAM>(ctx)), IDOK);
            },
            PSBTN_OK);
        ASSERT_EQ(sheet.result, IDOK);
        const OEMDEV& oem = Oem(sheet);
        EXPECT_EQ(oem.nPaperSize, 8);
        if (set) {
            EXPECT_EQ(oem.ImgShiftFronSide.nX, 125);
            EXPECT_EQ(oem.ImgShiftFronSide.byHShift, 1);
            EXPECT_EQ(oem.nPrintPosition, 1);
            EXPECT_EQ(oem.nBindingUp, 10);
        }
        listings.push_back(PrintListing(sheet.devMode, set ? "set" : "plain"));
    }
    const std::vector<std::string> lines = dproctest::LinesStartingWith(
        dproctest::PjlHeaderLines(listings[1]),
        {"@PJL SET IMAGESHIFT", "@PJL SET FRONTSHIFT", "@PJL SET BACKSHIFT", "@PJL SET PRINTPOSITION"});
    // The matches come in the order of the header, not of the prefixes asked for, which is why
    // PRINTPOSITION is first. The shift is sent in tenths of a millimetre, 125 for 12.5 mm, and
    // the sides that were not touched are sent as 0.
    EXPECT_EQ(lines, (std::vector<std::string>{"@PJL SET PRINTPOSITION=CENTER", "@PJL SET IMAGESHIFT=ON",
                                               "@PJL SET FRONTSHIFTX=125", "@PJL SET FRONTSHIFTY=0",
                                               "@PJL SET BACKSHIFTX=0", "@PJL SET BACKSHIFTY=0"}))
        << listings[1].substr(0, 3000);
    // Without image shift the header names none; the print position is named on A3 all the same.
    EXPECT_EQ(dproctest::LinesStartingWith(dproctest::PjlHeaderLines(listings[0]),
                                           {"@PJL SET IMAGESHIFT", "@PJL SET PRINTPOSITION"}),
              (std::vector<std::string>{"@PJL SET PRINTPOSITION=TOPEDGE"}));
    // Returns -1 when no origin is found. The check on the plain job catches that directly; for
    // the other job -1 would give a negative difference, far from 236.
    auto originX = [](const std::string& listing) {
        const std::string mark = "SetPageOrigin PageOrigin=sint16_xy(";
        const size_t at = listing.find(mark);
        int x = 0;
        int y = 0;
        return at != std::string::npos && std::sscanf(listing.c_str() + at + mark.size(), "%d,%d", &x, &y) == 2 ? x
                                                                                                                : -1;
    };
    ASSERT_GE(originX(listings[0]), 0) << listings[0];
    // Only the binding margin of 10 mm shows in the page origin. The image shift of 12.5 mm would
    // be a further 295 dots, so this also shows that it travels in the header and is not applied
    // to the page a second time.
    EXPECT_NEAR(originX(listings[1]) - originX(listings[0]), 236, 1);
}

// The binding shift's picture: the base by mode and sheet orientation, its neighbours by the edge,
// the mask twelve ids on.
TEST(LayoutDialogPictures, BindShiftPictureByModeOrientationAndEdge)
{
    // Edge 16 gives the base plus 1, edge 17 the base plus 2, and the other edges listed the base
    // itself. For mode 1 the base is 1030 in portrait and 1033 in landscape, so edge 16 in
    // landscape is 1034. Mode 0 starts at 1024 and 1027, and the mode 2 row in landscape gives
    // 1027 as well.
    struct Row {
        BYTE mode;
        bool portrait;
        BYTE edge;
        UINT image;
    } const rows[] = {
        {1, true, 16, 1031},  {1, true, 17, 1032}, {1, true, 15, 1030},  {1, true, 0, 1030},
        {1, false, 16, 1034}, {0, true, 16, 1025}, {0, false, 17, 1029}, {2, false, 5, 1027},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(BindShiftPictureId(r.mode, r.portrait, r.edge), r.image)
            << int(r.mode) << " " << r.portrait << " " << int(r.edge);
    }
    // 1031 + 12 = 1043: a picture and its mask are tied only by this fixed distance, so the bitmap
    // ids of both groups must be kept in the same order.
    EXPECT_EQ(BindShiftPictureId(1, true, 16) + IDB_BINDSHIFT_MASK_OFFSET, 1043u);
}

// The limits of the image shift (the sample model's -200.0 to 200.0 mm, -7.874 to 7.874 inches)
// typed into the dialog: a value on a limit is taken at OK, one step past it is refused with the
// range message and never stored.
TEST_F(LayoutDialogTest, ImageShiftLimitsTypedInTheDialog)
{
    // The limits match in both units: 2000 tenths of a millimetre is 7874.02 thousandths of an
    // inch and is stored as 7874, and 7874 is 1999.996 tenths and is stored as 2000. One step
    // further, 2001 or 7875, is out of range.
    struct Row {
        bool inch;
        const char16_t* typed;
        bool taken;
        SHORT mm, inch1000;  // stored when taken
    } const rows[] = {
        {false, u"200", true, 2000, 7874}, {false, u"-200", true, -2000, -7874}, {false, u"200.1", false, 0, 0},
        {false, u"-200.1", false, 0, 0},   {true, u"7.874", true, 2000, 7874},   {true, u"-7.874", true, -2000, -7874},
        {true, u"7.875", false, 0, 0},     {true, u"-7.875", false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.typed, r.typed + std::char_traits<char16_t>::length(r.typed)));
        INT_PTR result = 0;
        const auto sheet = Run(
            "PopupSetImgShiftMFPDlg", IDD_IMAGE_SHIFT,
            [&](HWND d, OEMDEV& oem) {
                EXPECT_TRUE(ui().Click(d, r.inch ? IDC_IMGSHIFT_INCH : IDC_IMGSHIFT_MM));
                EXPECT_TRUE(ui().Type(d, IDC_IMGSHIFT_FRONT_V_EDIT, r.typed));
                // Drops what was recorded so far, so that the count after OK covers only the box
                // that this OK brings up.
                ui().Forget();
                if (!r.taken) {
                    ui().AnswerMessageBox(u"", IDOK);
                }
                EXPECT_TRUE(ui().Click(d, IDOK));
                if (!r.taken) {
                    EXPECT_EQ(ui().MessageBoxes().size(), 1u);
                    EXPECT_TRUE(IsWindow(d));
                    EXPECT_NE(oem.ImgShiftFronSide.nY, r.inch ? -2001 : 2001);
                    // The value is not 0 at this point, because the keystrokes before the last
                    // were stored: 200.1 passes through 200 and leaves 2000, and 7.875 passes
                    // through 7.87 and leaves 1999. Hence the test for the limits here and for 0
                    // only after Cancel.
                    EXPECT_LE(oem.ImgShiftFronSide.nY, 2000);
                    EXPECT_GE(oem.ImgShiftFronSide.nY, -2000);
                    // After the refusal the dialog is still open, and Escape is what ends it; this
                    // is why a refused row expects IDCANCEL from the launcher.
                    ui().Press(VK_ESCAPE);
                }
            },
            &result, PSBTN_OK, [](OEMDEV& oem) { oem.ImgShiftFronSide.nY = oem.ImgShiftFronSide.nY_Inch = 0; });
        // The sheet closes with OK for refused rows too, so the returned DEVMODE shows what the
        // cancelled dialog left. The vertical shift was set to 0 in both units before opening,
        // which gives those rows a known value to return to.
        ASSERT_EQ(sheet.result, IDOK);
        EXPECT_EQ(result, r.taken ? IDOK : IDCANCEL);
        if (r.taken) {
            EXPECT_EQ(Oem(sheet).ImgShiftFronSide.nY, r.mm);
            EXPECT_EQ(Oem(sheet).ImgShiftFronSide.nY_Inch, r.inch1000);
        } else {
            EXPECT_EQ(Oem(sheet).ImgShiftFronSide.nY, 0);  // Cancel: as at opening
        }
    }
}

// The model's switch between the driver's and the printer's image shift: "Printer settings" leaves
// the shift to the device (the sides are disabled), and the job's header says so without values.
TEST_F(LayoutDialogPrintTest, PrinterSettingsLeaveTheShiftToTheDevice)
{
    INT_PTR result = 0;
    const auto sheet = Run(
        "PopupSetImgShiftMFPDlg", IDD_IMAGE_SHIFT,
        [&](HWND d, OEMDEV& oem) {
            EXPECT_TRUE(Checked(d, IDC_IMGSHIFT_DRIVER));
            EXPECT_TRUE(Enabled(d, IDC_IMGSHIFT_FRONT_H_EDIT));
            EXPECT_TRUE(ui().Click(d, IDC_IMGSHIFT_PRINTER));
            EXPECT_EQ(oem.nImgShiftSetting, 1);
            EXPECT_FALSE(Enabled(d, IDC_IMGSHIFT_FRONT_H_EDIT));
            // The settings were prepared with nDuplex 2, so the back is locked here by the
            // printer's setting and not by simplex.
            EXPECT_FALSE(Enabled(d, IDC_IMGSHIFT_BACK_V_EDIT));
            EXPECT_TRUE(ui().Click(d, IDOK));
        },
        &result, PSBTN_OK,
        [&](OEMDEV& oem) {
            // The Layout page's switch.
            if (IsDlgButtonChecked(page_, IDC_LAYOUT_IMAGE_SHIFT) != BST_CHECKED) {
                // Switched on through the page and not by writing the field, so the page's check
                // box and the live settings agree when the sheet is closed with OK.
                EXPECT_TRUE(ui().Click(page_, IDC_LAYOUT_IMAGE_SHIFT));
            }
            EXPECT_EQ(oem.bImgShift, 1);
            oem.nDuplex = 2;
        });
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(sheet.result, IDOK);
    EXPECT_EQ(Oem(sheet).nImgShiftSetting, 1);
    const std::string listing = PrintListing(sheet.devMode, "printer_shift");
    // The prefixes of the front and back values are asked for although none is expected: a single
    // line in the result proves that the header names the mode and sends no values with it.
    EXPECT_EQ(dproctest::LinesStartingWith(dproctest::PjlHeaderLines(listing),
                                           {"@PJL SET IMAGESHIFT", "@PJL SET FRONTSHIFT", "@PJL SET BACKSHIFT"}),
              (std::vector<std::string>{"@PJL SET IMAGESHIFT=PRINTER"}))
        << listing.substr(0, 3000);
}

}  // namespace
