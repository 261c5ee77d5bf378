// The hint line: what DispHintControl shows for the hints the rules chose and the fixed hints of
// the dialogs (the fixed hint first, each rule hint on a line of its own), where it moves the icon
// and the text, and the fixed hints' conditions.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/sheet/common_ids.h"
#include "dproc/dialogs/auth/user_setting_ids.h"
#include "dproc/dialogs/colour/manage_profile_ids.h"
#include "dproc/dialogs/paper/user_paper_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/pages/finishing/finishing_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/tests/page_fixture.h"

namespace {

using dproctest::PageTest;

constexpr LONG kNoRowDialog = 4321;  // a dialog id without a hint-table row or fixed hint
constexpr BYTE kBooklet = 3;
constexpr BYTE kSimplex = 1;

// The sample's HintStr texts, the Layout page's fixed hint with a line break of its own.
const dproctest::Edits kHintTexts = {
    {"    Hint75  \"Booklet printing: two pages on each side of a sheet, folded in the middle.\"\n",
     "    Hint75  \"Booklet:\\\\nfixed\"\n"},
};

class HintLineTest : public PageTest {
protected:
    void Start()
    {
        StartPages(nullptr, kHintTexts);
        testkit::DialogTemplate t(WS_CHILD | WS_VISIBLE, 200, 120);
        t.Control(u"Static", u"", IDC_PAGE_HINT_ICON, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 10, 60, 8, 8);
        t.Control(u"Static", u"template text", IDC_PAGE_HINT_TEXT, WS_CHILD | WS_VISIBLE, 20, 60, 150, 40);
        t.Control(u"Static", u"", IDC_USER_SETTING_NOTE, WS_CHILD | WS_VISIBLE, 20, 10, 150, 10);
        dlg_ = CreateDialogIndirectParamW(
            nullptr, t.Get(), sheet_, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(dlg_, nullptr);
        SetWindowLongPtrW(dlg_, DWLP_USER, reinterpret_cast<LONG_PTR>(&ctx_));
    }
    // Gives a dialog's hint-table row the rule hints `numbers` (none: no hints).
    static void RuleHints(LONG dialogId, const std::vector<DWORD>& numbers)
    {
        HINTLIST* row = FindHintRow(dialogId);
        ASSERT_NE(row, nullptr);
        auto* block = static_cast<DWORD*>(GlobalLock(row->hNumbers));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0, kHintNumberBytes);
        std::copy(numbers.begin(), numbers.end(), block);
        GlobalUnlock(row->hNumbers);
        row->nCount = static_cast<LONG>(numbers.size());
        row->bHasHints = numbers.empty() ? 0 : 1;
    }
    std::u16string Text(int id) const
    {
        WCHAR text[512] = {};
        GetDlgItemTextW(dlg_, id, text, 512);
        return text;
    }
    RECT Where(int id) const
    {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg_, id), &r);
        MapWindowPoints(nullptr, dlg_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    HWND dlg_ = nullptr;
};

// One case per situation: the text shown (or the template's left alone), and whether the controls
// stand on their places, out of sight, or where the template put them.
TEST_F(HintLineTest, FixedHintThenRuleHints)
{
    Start();
    const RECT textAtStart = Where(IDC_PAGE_HINT_TEXT);
    enum class Place { Template, Shown, Away };
    struct Case {
        const char* name;
        LONG dialogId;
        BYTE duplex;
        std::vector<DWORD> ruleHints;  // of the dialog's row
        int result;
        const char16_t* text;  // null: the text is left as it was
        Place place;
    };
    const Case cases[] = {
        {"no row, no fixed hint: everything stays", kNoRowDialog, kSimplex, {}, 0, nullptr, Place::Template},
        {"a row without hints: out of sight", IDD_FINISHING_PAGE, kSimplex, {}, 0, nullptr, Place::Away},
        {"rule hints on lines of their own",
         IDD_FINISHING_PAGE,
         kSimplex,
         {2, 3},
         1,
         u"Stapling needs the staple finisher (Device Options page).\r\n"
         u"Hole punching needs the punch unit (Device Options page).",
         Place::Shown},
        {"a 0 ends the numbers",
         IDD_FINISHING_PAGE,
         kSimplex,
         {3, 0, 2},
         1,
         u"Hole punching needs the punch unit (Device Options page).",
         Place::Shown},
        {"the fixed hint first (its line break as CR LF), then the rule hint",
         IDD_LAYOUT_PAGE,
         kBooklet,
         {2},
         1,
         u"Booklet:\r\nfixed\r\nStapling needs the staple finisher (Device Options page).",
         Place::Shown},
        {"the fixed hint alone", IDD_LAYOUT_PAGE, kBooklet, {}, 1, u"Booklet:\r\nfixed", Place::Shown},
        {"the fixed hint's condition fails: out of sight", IDD_LAYOUT_PAGE, kSimplex, {}, 0, nullptr, Place::Away},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDlgItemTextW(dlg_, IDC_PAGE_HINT_TEXT, u"template text");
        Oem().nDuplex = c.duplex;
        if (FindHintRow(c.dialogId)) {
            RuleHints(c.dialogId, c.ruleHints);
        }
        EXPECT_EQ(DispHintControl(dlg_, &ctx_, c.dialogId), c.result);
        EXPECT_EQ(Text(IDC_PAGE_HINT_TEXT), c.text ? c.text : u"template text");
        const RECT at = Where(IDC_PAGE_HINT_TEXT);
        const RECT away{0, 0, 0, 0};
        const RECT& want = c.place == Place::Away ? away : textAtStart;
        EXPECT_TRUE(EqualRect(&at, &want)) << at.left << "," << at.top << "," << at.right << "," << at.bottom;
    }
}

// The icon's place is centred on the icon control, as large as the control or the hint picture,
// whichever is larger; it is recorded once per dialog id, so a later dialog with the same id takes
// the first one's places.
TEST_F(HintLineTest, LayoutRecordedOncePerDialogId)
{
    Start();
    RuleHints(IDD_FINISHING_PAGE, {2});
    const RECT iconControl = Where(IDC_PAGE_HINT_ICON);
    ASSERT_EQ(DispHintControl(dlg_, &ctx_, IDD_FINISHING_PAGE), 1);
    const RECT icon = Where(IDC_PAGE_HINT_ICON);
    EXPECT_EQ((icon.left + icon.right) / 2, (iconControl.left + iconControl.right) / 2);
    EXPECT_EQ((icon.top + icon.bottom) / 2, (iconControl.top + iconControl.bottom) / 2);
    EXPECT_GE(icon.right - icon.left, 16);  // the hint picture is 16 x 16
    EXPECT_GE(icon.bottom - icon.top, 16);
    const RECT text = Where(IDC_PAGE_HINT_TEXT);
    // Another dialog of the same id whose controls stand elsewhere.
    SetWindowPos(GetDlgItem(dlg_, IDC_PAGE_HINT_TEXT), nullptr, 5, 5, 30, 30, SWP_NOZORDER);
    ASSERT_EQ(DispHintControl(dlg_, &ctx_, IDD_FINISHING_PAGE), 1);
    const RECT again = Where(IDC_PAGE_HINT_TEXT);
    EXPECT_TRUE(EqualRect(&again, &text));
}

// The fixed hints' conditions, dialog by dialog: the HintStr entries added, and the result.
TEST_F(HintLineTest, FixedHintConditions)
{
    Start();
    struct Case {
        const char* name;
        LONG dialogId;
        std::function<void()> set;
        BOOL result;
        const char16_t* text;
    };
    const Case cases[] = {
        {"Layout, booklet", IDD_LAYOUT_PAGE, [&] { Oem().nDuplex = kBooklet; }, TRUE, u"Booklet:\\nfixed"},
        {"Layout, not booklet", IDD_LAYOUT_PAGE, [&] { Oem().nDuplex = kSimplex; }, FALSE, u""},
        {"Watermarks/Forms while the page leaves its hint on", IDD_WATERMARKS_FORMS_PAGE,
         [&] { Work().bWOHintOff = 0; }, TRUE, u"Watermarks and forms print on the pages chosen for them."},
        {"Watermarks/Forms, hint off", IDD_WATERMARKS_FORMS_PAGE, [&] { Work().bWOHintOff = 1; }, FALSE, u""},
        {"cover page T1, N-up with a front cover", IDD_COVER_PAGE_T1,
         [&] {
             Oem().bNup = 1;
             Oem().bFrontCover = 1;
         },
         TRUE, u"With covers, N-up printing puts one page on each cover."},
        {"cover page T1, no N-up", IDD_COVER_PAGE_T1, [&] { Oem().bNup = 0; }, FALSE, u""},
        {"user setting, secure print", IDD_USER_SETTING, [&] { Work().dwDlgMode = 0x8; }, TRUE,
         u"Secure print: the job waits on the printer until its ID and password are entered there."},
        {"user setting, box", IDD_USER_SETTING, [&] { Work().dwDlgMode = 0x10; }, TRUE,
         u"Store in box: the job is kept in a box of the printer."},
        {"user setting, neither", IDD_USER_SETTING, [&] { Work().dwDlgMode = 0; }, TRUE,
         u"Set the details of the output method."},
        {"user paper in the printer interface's own sheet", IDD_USER_PAPER, [] {}, FALSE, u""},
        {"profile manager's device half, no downloads", IDD_MANAGE_PROFILE_DEVICE, [] {}, TRUE,
         u"The printer reports no stored profiles: enter yours with New."},
        {"profile manager's device half, a download", IDD_MANAGE_PROFILE_DEVICE,
         [&] { Work().anProfileDownloads[2] = 1; }, TRUE, u"Add the profiles stored on the printer that you use to your list."},
        {"a dialog without fixed hints", kNoRowDialog, [] {}, FALSE, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        WCHAR buffer[kFixedHintChars] = {};
        EXPECT_EQ(GetDlgSpecialHint(dlg_, &ctx_, c.dialogId, buffer, kFixedHintChars), c.result);
        EXPECT_EQ(std::u16string(buffer), c.text);
    }
}

// The user setting dialog's fixed hint also sets its note above the hint line (HintStr 55).
TEST_F(HintLineTest, UserSettingNote)
{
    Start();
    Work().dwDlgMode = 0x10;
    ASSERT_EQ(DispHintControl(dlg_, &ctx_, IDD_USER_SETTING), 1);
    EXPECT_EQ(Text(IDC_USER_SETTING_NOTE), u"The printer asks for these values before it prints the job.");
    EXPECT_EQ(Text(IDC_PAGE_HINT_TEXT), u"Store in box: the job is kept in a box of the printer.");
}

}  // namespace
