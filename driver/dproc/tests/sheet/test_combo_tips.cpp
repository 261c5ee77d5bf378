// The combo-item tips on the platform's clock: while a list is dropped, the highlighted item's
// restriction text shows beside it within one 100 ms tick, moves and hides as the keys move the
// selection; two restrictions of one item are one tip on two lines; an item whose data is a
// pointer finds no tip; Esc puts the earlier choice back; the timer and the tip end with the list
// and with the dialog.
#include <memory>

#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/control.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"
#include "winplat/commctrl.h"

namespace {

constexpr int kOptions = 1300;   // items carry option ids
constexpr int kPointers = 1301;  // items carry pointers

INT_PTR CALLBACK HookedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboTipsDlgHook(dialog, message, wParam, lParam);
    return message == WM_INITDIALOG;
}

class ComboTipsTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ui_ = std::make_unique<testkit::UiScript>();
        tmpl_ = std::make_unique<testkit::DialogTemplate>(WS_POPUP | WS_VISIBLE | DS_SETFONT, 200, 120);
        tmpl_->Control(0x85, u"", kOptions, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 100, 80);
        tmpl_->Control(0x85, u"", kPointers, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 40, 100, 80);
        dialog_ = CreateDialogIndirectParamW(nullptr, tmpl_->Get(), nullptr, HookedProc, 0);
        ASSERT_NE(dialog_, nullptr);
        const char16_t* names[] = {u"Off", u"Staple", u"Punch"};
        for (int i = 0; i < 3; ++i) {
            Add(kOptions, names[i], 5 + i);
            Add(kPointers, names[i], reinterpret_cast<LRESULT>(&names[i]));
        }
        SendDlgItemMessageW(dialog_, kOptions, CB_SETCURSEL, 0, 0);
        // Two restrictions of option 6, as the constraint engine records them.
        AppendMsgLine(AddComboTipText(kOptions, 6, 4096), 4096, u"Needs the finisher.");
        AppendMsgLine(FindComboTipText(kOptions, 6), 4096, u"Not with envelopes.");
        // A text keyed by what the pointer items' option id could be mistaken for.
        AppendMsgLine(AddComboTipText(kPointers, 1, 4096), 4096, u"Never shown.");
    }
    void TearDown() override
    {
        if (IsWindow(dialog_)) {
            DestroyWindow(dialog_);
        }
        FreeComboTipList();
        ui_.reset();
        testkit::PlatformTest::TearDown();
    }
    void Add(int id, const char16_t* text, LRESULT data)
    {
        const LRESULT i = SendDlgItemMessageW(dialog_, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendDlgItemMessageW(dialog_, id, CB_SETITEMDATA, static_cast<WPARAM>(i), data);
    }
    // The tip shown now: its text, or "" for none.
    std::u16string Tip()
    {
        HWND tip = GetComboTipWindow();
        if (!tip) {
            return u"";
        }
        WCHAR text[512] = {};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = dialog_;
        ti.lpszText = text;
        SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti));
        return text;
    }
    std::unique_ptr<testkit::UiScript> ui_;
    std::unique_ptr<testkit::DialogTemplate> tmpl_;
    HWND dialog_ = nullptr;
};

TEST_F(ComboTipsTest, TheTipFollowsTheHighlightedItemAndEscRestoresTheChoice)
{
    HWND combo = GetDlgItem(dialog_, kOptions);
    EXPECT_TRUE(SendMessageW(combo, CB_GETEXTENDEDUI, 0, 0)) << "extended UI from WM_INITDIALOG";
    ASSERT_TRUE(ui_->OpenList(combo));
    ui_->AdvanceClock(100);
    EXPECT_EQ(Tip(), u"") << "Off has no restriction";

    struct Step {
        UINT key;
        int sel;
        const char16_t* tip;
    } const steps[] = {
        {VK_DOWN, 1, u"Needs the finisher.\r\nNot with envelopes."},
        {VK_DOWN, 2, u""},
        {VK_UP, 1, u"Needs the finisher.\r\nNot with envelopes."},
    };
    for (const Step& s : steps) {
        ui_->Press(s.key);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), s.sel);
        ui_->AdvanceClock(100);
        EXPECT_EQ(Tip(), s.tip) << "selection " << s.sel;
    }
    ui_->Press(VK_ESCAPE);
    ui_->Pump();
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << "the choice before the list dropped";
    EXPECT_EQ(GetComboTipWindow(), nullptr);
    ui_->AdvanceClock(300);
    EXPECT_EQ(GetComboTipWindow(), nullptr) << "the timer ended with the list";
}

TEST_F(ComboTipsTest, PointerItemsFindNoTipAndTheTipEndsWithItsDialog)
{
    HWND pointers = GetDlgItem(dialog_, kPointers);
    ASSERT_TRUE(ui_->OpenList(pointers));
    for (int i = 0; i < 3; ++i) {
        ui_->Press(i == 0 ? VK_HOME : VK_DOWN);
        ui_->AdvanceClock(100);
        EXPECT_EQ(Tip(), u"") << i;
    }
    ui_->Press(VK_ESCAPE);

    HWND combo = GetDlgItem(dialog_, kOptions);
    ASSERT_TRUE(ui_->OpenList(combo));
    ui_->Press(VK_DOWN);
    ui_->AdvanceClock(100);
    ASSERT_NE(GetComboTipWindow(), nullptr);
    HWND tip = GetComboTipWindow();
    DestroyWindow(dialog_);
    EXPECT_EQ(GetComboTipWindow(), nullptr);
    EXPECT_FALSE(IsWindow(tip));
    ui_->AdvanceClock(300);
    EXPECT_EQ(GetComboTipWindow(), nullptr);
}

// Before Windows 2000 the cursor left over the open list moves onto the item the keys selected; from
// Windows 2000 on it never moves.
TEST_F(ComboTipsTest, TheCursorFollowsTheKeysBeforeWindows2000Only)
{
    HWND combo = GetDlgItem(dialog_, kOptions);
    struct Case {
        DWORD major;
        bool moves;
    } const cases[] = {{4, true}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.major);
        ZPlat_SetOsVersion(c.major, 0, 1381, VER_PLATFORM_WIN32_NT);
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        ASSERT_TRUE(ui_->OpenList(combo));
        HWND list = ui_->DroppedList(combo);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(ui_->MoveTo(list, 5, 2));
        POINT before{};
        GetCursorPos(&before);
        ui_->Press(VK_DOWN);
        ui_->Press(VK_DOWN);
        POINT after{};
        GetCursorPos(&after);
        RECT r{};
        GetWindowRect(list, &r);
        const LONG h = static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
        if (c.moves) {
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, r.top + 2 * h + h / 4);
        } else {
            EXPECT_EQ(after.y, before.y);
        }
        ui_->Press(VK_ESCAPE);
    }
    ZPlat_SetOsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT);
}

// The Layout page's print-type combo (1286) carries print-type values: its tips are keyed by the
// option id of the print-type row with that value, and a value no row has finds none.
class PrintTypeTipsTest : public dproctest::PageTest {};

TEST_F(PrintTypeTipsTest, PrintTypeItemsAreKeyedByTheirRow)
{
    StartPages();
    testkit::DialogTemplate tmpl(WS_POPUP | WS_VISIBLE | DS_SETFONT, 200, 120);
    tmpl.Control(0x85, u"", 1286, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 100, 80);
    HWND dialog = CreateDialogIndirectParamW(nullptr, tmpl.Get(), nullptr, HookedProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND combo = GetDlgItem(dialog, 1286);
    const struct {
        const char16_t* text;
        LRESULT value;
    } items[] = {{u"1-Sided", 1}, {u"2-Sided", 2}, {u"Unknown", 9}};
    for (const auto& item : items) {
        const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), item.value);
    }
    AppendMsgLine(AddComboTipText(1286, 2, 4096), 4096, u"Not with envelopes.");
    AppendMsgLine(AddComboTipText(1286, 9, 4096), 4096, u"No row has this value.");
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    ASSERT_TRUE(ui_->OpenList(combo));
    const bool shown[] = {true, false};
    for (bool expectTip : shown) {
        ui_->Press(VK_DOWN);
        ui_->AdvanceClock(100);
        EXPECT_EQ(GetComboTipWindow() != nullptr, expectTip);
    }
    ui_->Press(VK_ESCAPE);
    DestroyWindow(dialog);
    FreeComboTipList();
}

}  // namespace
