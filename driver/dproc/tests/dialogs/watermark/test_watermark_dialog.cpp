// The watermark edit dialog as the user meets it: opened through its launcher with a page's
// context, one user action per step, ending in the settings and the sheet's watermark lists.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "dproc/dialogs/watermark/watermark_dialog.h"
#include "dproc/dialogs/watermark/watermark_ids.h"
#include "dproc/dialogs/watermark/watermark_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/presets/sheet_lists.h"
#include "dproc/store/watermark_sets.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/gdi_control.h"
#include "testkit/pictures.h"
#include "testkit/ui.h"

namespace {

std::u16string Text(HWND dialog, int id)
{
    WCHAR buf[140] = {};
    GetDlgItemTextW(dialog, id, buf, 140);
    return buf;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

class WatermarkDlgTest : public dproctest::PageTest {
protected:
    // The sample model, changed by `edits` for a fixture of its own.
    virtual dproctest::Edits ModelEdits() const { return {}; }
    void SetUp() override
    {
        PageTest::SetUp();
        const dproctest::Edits edits = ModelEdits();
        if (edits.empty()) {
            StartPages();
        } else {
            StartPages(DDHOOK_DIR, edits);
        }
        WCHAR name[MAX_PATH] = {};
        ASSERT_TRUE(GetPrinterNameByHandle(printer_, name, MAX_PATH));
        name_ = name;
        ASSERT_EQ(Prc_RegDefWMarkW(name_.c_str()), 1);
        page_ = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
        ASSERT_NE(page_, nullptr);
        FreeSheetLists(&ctx_);
        LoadSheetLists(&ctx_);
        ASSERT_EQ(+Work().dwPublicWMarkCount, 6u);
    }
    void TearDown() override
    {
        FreeSheetLists(&ctx_);
        PageTest::TearDown();
    }
    LPARAM Ctx() { return reinterpret_cast<LPARAM>(&ctx_); }
    std::u16string Title() const
    {
        WCHAR t[32];
        GetFieldTextW(bundle_->docDMode.oemDev.WmkInfo.szWmkTitle, 64, t, 32);
        return t;
    }
    HWND page_ = nullptr;
    std::u16string name_;
};

// The end-to-end path: CONFIDENTIAL chosen, angle 45, OK; the settings hold it and the sheet's
// shared list its new angle (the administrator's sheet).
TEST_F(WatermarkDlgTest, ChooseConfidentialTurnItAndOk)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        HWND list = GetDlgItem(d, IDC_WATERMARK_LIST);
        EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 6);
        EXPECT_TRUE(ui_->Select(list, 1));
        EXPECT_EQ(Text(d, IDC_WATERMARK_NAME), u"TOP SECRET");
        EXPECT_TRUE(ui_->Select(list, 0));
        EXPECT_EQ(Text(d, IDC_WATERMARK_NAME), u"CONFIDENTIAL");
        EXPECT_EQ(Text(d, IDC_WATERMARK_TEXT), u"Confidential");
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_ANGLE, u"45"));
        EXPECT_EQ(+Oem().WmkInfo.nAngle, 45) << "written while typing";
        EXPECT_FALSE(testkit::SaveWindowPicture(d, "watermark", "watermark_dialog").empty());
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDOK);
    EXPECT_EQ(Title(), u"CONFIDENTIAL");
    EXPECT_EQ(+Oem().WmkInfo.nAngle, 45);
    EXPECT_EQ(+Oem().wWmkListPos, 0);
    EXPECT_EQ(+Work().pPublicWMarks[0].nAngle, 45);
    EXPECT_EQ(+Work().dwWMarkOrderCount, 6u);
    // Applied: the shared set in the printer holds it.
    SaveSheetLists(&ctx_);  // (its answer also covers the credentials, which this sheet has none of)
    WMINFO* stored = nullptr;
    ASSERT_EQ(GetPublicWMarkList(printer_, &stored), 6u);
    EXPECT_EQ(+stored[0].nAngle, 45);
    LocalFree(stored);
}

// Typing in the number edits: a letter after a digit is cut off and the digit applies; a lone minus
// changes nothing; out-of-range values are refused on OK with the focus on the edit.
TEST_F(WatermarkDlgTest, NumbersWhileTypingAndOnOk)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_WATERMARK_LIST), 4));  // DRAFT, 45 degrees
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_ANGLE, u"1a"));
        EXPECT_EQ(Text(d, IDC_WATERMARK_ANGLE), u"1");
        EXPECT_EQ(+Oem().WmkInfo.nAngle, 1);
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_ANGLE, u"-"));
        EXPECT_EQ(+Oem().WmkInfo.nAngle, 1);
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_POS_Y, u"-30"));
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_WATERMARK_POS_Y_BAR, TBM_GETPOS, 0, 0), 30);
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_ANGLE, u"-181"));
        ui_->AnswerMessageBox(u"", IDOK);
        EXPECT_TRUE(ui_->Click(d, IDOK));
        EXPECT_TRUE(IsWindow(d));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_WATERMARK_ANGLE));
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_ANGLE, u"-180"));
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDOK);
    EXPECT_EQ(+Oem().WmkInfo.nAngle, -180);
    EXPECT_EQ(+Oem().WmkInfo.ptWmkPos.y, -30);
    EXPECT_EQ(+Oem().wWmkListPos, 4);
}

// Cancel after edits, an Add and a Delete leaves the settings byte for byte as they were and the
// sheet's lists untouched.
TEST_F(WatermarkDlgTest, CancelAfterEditsAddsAndDeletesChangesNothing)
{
    const OEMDEV before = Oem();
    std::string lists(reinterpret_cast<const char*>(Work().pPublicWMarks), 6 * sizeof(WMINFO));
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_ANGLE, u"30"));
        EXPECT_TRUE(ui_->Click(d, IDC_WATERMARK_REPEAT));
        EXPECT_TRUE(ui_->Click(d, IDC_WATERMARK_ADD));
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_WATERMARK_LIST, LB_GETCOUNT, 0, 0), 7);
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_NAME, u"Mine"));
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_TEXT, u"Mine"));
        ui_->AnswerMessageBox(u"", IDYES);
        EXPECT_TRUE(ui_->Click(d, IDC_WATERMARK_DELETE));
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_WATERMARK_LIST, LB_GETCOUNT, 0, 0), 6);
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
    EXPECT_EQ(+Work().dwPublicWMarkCount, 6u);
    EXPECT_EQ(std::memcmp(lists.data(), Work().pPublicWMarks, lists.size()), 0);
}

// A check box that really changes its flag marks the sheet's remembered preset as none (the
// settings no longer match it); Cancel brings the preset back with the rest of the settings. One
// click per case: {check box, the flag it sets, OK or Cancel, the preset kind after}.
TEST_F(WatermarkDlgTest, CheckBoxChangeMarksThePresetUntitled)
{
    const auto flag = [&](int id) -> BYTE {
        const WMINFO& w = Oem().WmkInfo;
        return id == IDC_WATERMARK_TRANSPARENT ? w.bBkGrnd : id == IDC_WATERMARK_FIRST_PAGE ? w.bFstPg : w.bMultiStamp;
    };
    const struct {
        int id;
        int end;
        BYTE kind;
    } cases[] = {
        {IDC_WATERMARK_TRANSPARENT, IDOK, kEasySetUntitled},
        {IDC_WATERMARK_FIRST_PAGE, IDOK, kEasySetUntitled},
        {IDC_WATERMARK_REPEAT, IDOK, kEasySetUntitled},
        {IDC_WATERMARK_REPEAT, IDCANCEL, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Oem().byEasySetKind = 1;
        SetFieldTextW(Oem().szEasySetName, sizeof Oem().szEasySetName, u"Office");
        const BYTE before = flag(c.id);
        BYTE shown = 0;  // the current row's flag, as the dialog shows it
        ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
            shown = flag(c.id);
            EXPECT_TRUE(ui_->Click(d, c.id));
            EXPECT_NE(flag(c.id), shown);
            EXPECT_EQ(+Oem().byEasySetKind, +kEasySetUntitled);
            EXPECT_EQ(Oem().szEasySetName[0], 0);
            EXPECT_TRUE(ui_->Click(d, c.end));
        });
        EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), c.end);
        EXPECT_EQ(+Oem().byEasySetKind, +c.kind);
        EXPECT_EQ(flag(c.id), c.end == IDOK ? BYTE(shown ? 0 : 1) : before);
        WCHAR name[32] = {};
        GetFieldTextW(Oem().szEasySetName, sizeof Oem().szEasySetName, name, 32);
        EXPECT_EQ(std::u16string(name), c.end == IDOK ? u"" : u"Office");
    }
}

// Two rows may not share a title: switching away from a row renamed like another shows the
// warning and keeps that row current.
TEST_F(WatermarkDlgTest, ADuplicateTitleKeepsTheRow)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        HWND list = GetDlgItem(d, IDC_WATERMARK_LIST);
        EXPECT_TRUE(ui_->Select(list, 2));
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_NAME, u"DRAFT"));
        ui_->AnswerMessageBox(u"", IDOK);
        EXPECT_TRUE(ui_->Select(list, 0));
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(+Oem().wWmkListPos, 2);
        EXPECT_EQ(Text(d, IDC_WATERMARK_NAME), u"DRAFT");
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
    ASSERT_FALSE(ui_->MessageBoxes().empty());
}

// Which controls a user may use: the administrator right P x a built-in shared or a personal row.
TEST_F(WatermarkDlgTest, EnableMatrix)
{
    const struct {
        const char* what;
        bool admin;
        bool addPersonal;  // Add a watermark first (it is shared for the administrator)
        bool name, sharing, del, add;
    } cases[] = {
        {"administrator, built-in shared", true, false, true, false, false, true},
        {"administrator, own new (shared)", true, true, true, true, true, true},
        {"user, built-in shared", false, false, false, false, false, true},
        {"user, own new (personal)", false, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::SwitchUser(c.admin ? "admin" : "plain", c.admin));
        ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
            if (c.addPersonal) {
                EXPECT_TRUE(ui_->Click(d, IDC_WATERMARK_ADD));
            }
            EXPECT_EQ(Enabled(d, IDC_WATERMARK_NAME), c.name);
            EXPECT_EQ(Enabled(d, IDC_WATERMARK_SHARING), c.sharing);
            EXPECT_EQ(Enabled(d, IDC_WATERMARK_DELETE), c.del);
            EXPECT_EQ(Enabled(d, IDC_WATERMARK_ADD), c.add);
            EXPECT_TRUE(Enabled(d, IDC_WATERMARK_TRANSPARENT));
            EXPECT_TRUE(Enabled(d, IDC_WATERMARK_DEFAULT));
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
    }
}

// The preview on an 8-bit display goes through a palette of the system colours, white, the
// watermark's colour and its pale form: the same picture as on a true-colour display.
TEST_F(WatermarkDlgTest, PreviewOnAnEightBitDisplay)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        HWND preview = GetDlgItem(d, IDC_WATERMARK_PREVIEW);
        const testkit::Picture full = testkit::SnapshotWindow(preview);
        ASSERT_TRUE(ZPlat_GdiSetDisplayBits(8));
        InvalidateRect(preview, nullptr, FALSE);
        UpdateWindow(preview);
        const testkit::Picture eight = testkit::SnapshotWindow(preview);
        ZPlat_GdiSetDisplayBits(32);
        ASSERT_GT(full.width, 0);
        EXPECT_TRUE(full == eight);
        EXPECT_NE(std::find(eight.px.begin(), eight.px.end(), RGB(255, 0, 0)), eight.px.end()) << "the red text";
        PALETTEENTRY entries[256] = {};
        HDC dc = GetDC(preview);
        EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, entries), 256u);
        EXPECT_EQ(GetSystemPaletteEntries(dc, 250, 10, entries), 6u);
        ReleaseDC(preview, dc);
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
}

// The colour chooser: "Custom..." and red 10, green 20, blue 30 confirmed store that colour with
// the picked-colour marker; a cancelled chooser keeps the colour.
TEST_F(WatermarkDlgTest, AColourPickedInTheChooser)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        ui_->CancelChooseColor();
        EXPECT_TRUE(ui_->Choose(d, IDC_WATERMARK_COLOR, 7));
        EXPECT_EQ(+Oem().WmkInfo.crColor, 0x0000FFu);
        ui_->AnswerChooseColor(RGB(10, 20, 30));
        EXPECT_TRUE(ui_->Choose(d, IDC_WATERMARK_COLOR, 7));
        EXPECT_EQ(+Oem().WmkInfo.crColor, 0xFF1E140Au);
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDOK);
    EXPECT_EQ(+Work().pPublicWMarks[0].crColor, 0xFF1E140Au);
}

// Help: F1 on a control and its context menu give the control's topic from the dialog's map; the
// Help button opens the dialog's own topic.
TEST_F(WatermarkDlgTest, HelpForTheControls)
{
    const struct {
        UINT message;
        int ctrl;
        INT_PTR context;
    } cases[] = {
        {WM_HELP, IDC_WATERMARK_LIST, 5250},
        {WM_CONTEXTMENU, IDC_WATERMARK_DOWN, 5250},
        {WM_HELP, IDC_WATERMARK_TEXT, 5120},
        {WM_HELP, IDC_WATERMARK_POS_Y_BAR, 5190},
        {WM_CONTEXTMENU, IDC_WATERMARK_POS_X_SPIN, 5210},
        {WM_HELP, IDC_WATERMARK_ANGLE_UNIT, 5160},
        {WM_HELP, IDC_WATERMARK_COLOR, 5170},
        {WM_CONTEXTMENU, IDC_WATERMARK_SHARING, 5240},
        {WM_HELP, IDC_WATERMARK_REPEAT, 5050},
        {WM_HELP, IDC_WATERMARK_DEFAULT, 9510},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ctrl);
        std::vector<testkit::HelpRecord> calls;
        ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
            HWND control = GetDlgItem(d, c.ctrl);
            ASSERT_NE(control, nullptr);
            ui_->Forget();
            dproctest::AskHelp(d, c.message, c.ctrl);
            calls = ui_->HelpCalls();
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].command, c.message == WM_HELP ? UINT(HELP_WM_HELP) : UINT(HELP_CONTEXTMENU));
        EXPECT_EQ(calls[0].context, c.context);
    }
    std::vector<testkit::HelpRecord> calls;
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        ui_->Forget();
        EXPECT_TRUE(ui_->Click(d, 9));
        calls = ui_->HelpCalls();
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(calls[0].context, 5000);
}

// A button that the move itself disables hands the keyboard focus on first: Down on the
// second-last row leaves the focus on Up, not on a dead button.
TEST_F(WatermarkDlgTest, TheFocusLeavesAButtonBeforeItIsDisabled)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        EXPECT_TRUE(ui_->Select(GetDlgItem(d, IDC_WATERMARK_LIST), 4));
        HWND down = GetDlgItem(d, IDC_WATERMARK_DOWN);
        SetFocus(down);
        EXPECT_TRUE(ui_->Click(d, IDC_WATERMARK_DOWN));
        EXPECT_EQ(+Oem().wWmkListPos, 5);
        EXPECT_FALSE(Enabled(d, IDC_WATERMARK_DOWN));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_WATERMARK_UP));
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
}

// The arrows of a position: the edit steps, the watermark takes the value and the trackbar
// follows (the vertical one negated).
TEST_F(WatermarkDlgTest, ThePositionArrowsMoveTheTrackbars)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        const struct {
            int spin, edit, bar;
            bool up;
            const char16_t* text;
            LRESULT barPos;
        } steps[] = {
            {IDC_WATERMARK_POS_X_SPIN, IDC_WATERMARK_POS_X, IDC_WATERMARK_POS_X_BAR, true, u"1", 1},
            {IDC_WATERMARK_POS_X_SPIN, IDC_WATERMARK_POS_X, IDC_WATERMARK_POS_X_BAR, true, u"2", 2},
            {IDC_WATERMARK_POS_Y_SPIN, IDC_WATERMARK_POS_Y, IDC_WATERMARK_POS_Y_BAR, true, u"1", -1},
            {IDC_WATERMARK_POS_Y_SPIN, IDC_WATERMARK_POS_Y, IDC_WATERMARK_POS_Y_BAR, false, u"0", 0},
            {IDC_WATERMARK_POS_Y_SPIN, IDC_WATERMARK_POS_Y, IDC_WATERMARK_POS_Y_BAR, false, u"-1", 1},
        };
        for (const auto& st : steps) {
            SCOPED_TRACE(testkit::U8(st.text));
            HWND spin = GetDlgItem(d, st.spin);
            RECT r{};
            GetClientRect(spin, &r);
            EXPECT_TRUE(ui_->ClickAt(spin, r.right / 2, st.up ? 1 : r.bottom - 2));
            EXPECT_EQ(Text(d, st.edit), st.text);
            EXPECT_EQ(SendDlgItemMessageW(d, st.bar, TBM_GETPOS, 0, 0), st.barPos);
        }
        EXPECT_EQ(+Oem().WmkInfo.ptWmkPos.x, 2);
        EXPECT_EQ(+Oem().WmkInfo.ptWmkPos.y, -1);
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
}

// An apply whose shared set the spooler refuses (the user lost the right after editing) says so
// and keeps the sheet open; the store keeps the old set. With the right again the apply goes
// through.
TEST_F(WatermarkDlgTest, ARefusedSharedWriteIsShownAndTheSheetStaysOpen)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_ANGLE, u"30"));
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    ASSERT_EQ(PopupWatermarkDlg(page_, Ctx()), IDOK);
    ASSERT_EQ(+Work().pPublicWMarks[0].nAngle, 30);
    auto apply = [&] {
        PSHNOTIFY n{};
        n.hdr.hwndFrom = sheet_;
        n.hdr.code = PSN_APPLY;
        SendMessageW(page_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        return GetWindowLongPtrW(page_, DWLP_MSGRESULT);
    };
    auto storedAngle = [&] {
        WMINFO* stored = nullptr;
        const DWORD n = GetPublicWMarkList(printer_, &stored);
        const int angle = n ? stored[0].nAngle : -1000;
        LocalFree(stored);
        return angle;
    };
    const int before = storedAngle();
    ASSERT_NE(before, 30);

    ASSERT_TRUE(testkit::SwitchUser("plain", false));
    ui_->AnswerMessageBox(u"", IDOK);
    EXPECT_EQ(apply(), PSNRET_INVALID_NOCHANGEPAGE);
    ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
    EXPECT_NE(ui_->MessageBoxes()[0].text.find(u"could not be saved"), std::u16string::npos);
    EXPECT_EQ(storedAngle(), before);

    ASSERT_TRUE(testkit::SwitchUser("admin", true));
    EXPECT_EQ(apply(), PSNRET_NOERROR);
    EXPECT_EQ(ui_->MessageBoxes().size(), 1u);
    EXPECT_EQ(storedAngle(), 30);
}

// The name edit takes the dialog's limit, the text edit the limit of its input rule; typing cuts the
// text to the dialog's length, and the watermark holds what the edit shows.
TEST_F(WatermarkDlgTest, TheEditsTakeTheirLimits)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_WATERMARK_NAME, EM_GETLIMITTEXT, 0, 0), 30);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_WATERMARK_TEXT, EM_GETLIMITTEXT, 0, 0), 63) << "the WM_String rule";
        EXPECT_TRUE(ui_->Type(d, IDC_WATERMARK_TEXT, std::u16string(63, u'x') + u"yz"));
        EXPECT_EQ(Text(d, IDC_WATERMARK_TEXT), std::u16string(30, u'x')) << "cut to the dialog's 30 while typing";
        WCHAR stored[130];
        GetFieldTextW(Oem().WmkInfo.szWmkStr, sizeof Oem().WmkInfo.szWmkStr, stored, 130);
        EXPECT_EQ(std::u16string(stored), Text(d, IDC_WATERMARK_TEXT)) << "what the edit shows is the watermark's";
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
}

// The selected row's icon is the same picture as an unselected row's: only the background
// around it takes the highlight.
TEST_F(WatermarkDlgTest, TheSelectedRowsIconIsNotTinted)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        HWND list = GetDlgItem(d, IDC_WATERMARK_LIST);
        EXPECT_TRUE(ui_->Select(list, 0));
        RECT selected{};
        RECT plain{};
        SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&selected));
        SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&plain));  // shared too
        const testkit::Picture shot = testkit::SnapshotWindow(list);
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        int compared = 0;
        int mismatched = 0;
        for (int y = 1; y + 1 < plain.bottom - plain.top; ++y) {  // inside the focus rectangle
            for (int x = 1; x < 24; ++x) {
                const COLORREF icon = shot.At(plain.left + x, plain.top + y);
                if (icon != window) {
                    mismatched += shot.At(selected.left + x, selected.top + y) != icon ? 1 : 0;
                    ++compared;
                }
            }
        }
        EXPECT_GT(compared, 50) << "the icon is there";
        // A tinted icon differs everywhere; the picture's few edge pixels outside its mask may not.
        EXPECT_LT(mismatched * 20, compared) << mismatched << " of " << compared;
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDCANCEL);
}

// On a model without colour the density trackbar sets a grey: the far left white, the far right
// black, a page from there 32 lighter; a stored 0x808080 shows as 127.
class MonoWatermarkDlgTest : public WatermarkDlgTest {
protected:
    dproctest::Edits ModelEdits() const override
    {
        return {{"    ColorDevice         \"TRUE\"\n", "    ColorDevice         \"FALSE\"\n"}};
    }
};

TEST_F(MonoWatermarkDlgTest, DensityMapsToAGrey)
{
    ui_->AnswerDialog(IDD_WATERMARK, [&](HWND d) {
        HWND bar = GetDlgItem(d, IDC_WATERMARK_DENSITY);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(IsWindowVisible(bar));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_WATERMARK_COLOR)));
        EXPECT_EQ(+Oem().WmkInfo.crColor, 0x808080u);
        EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 127);
        const struct {
            UINT key;
            LRESULT pos;
            COLORREF colour;
        } steps[] = {{VK_HOME, 0, 0xFFFFFF}, {VK_END, 255, 0x000000}, {VK_PRIOR, 223, 0x202020}};
        SetFocus(bar);
        for (const auto& st : steps) {
            SCOPED_TRACE(st.key);
            ui_->Press(st.key);
            EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), st.pos);
            EXPECT_EQ(+Oem().WmkInfo.crColor, st.colour);
        }
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(PopupWatermarkDlg(page_, Ctx()), IDOK);
    EXPECT_EQ(+Work().pPublicWMarks[0].crColor, 0x202020u);
}

}  // namespace
