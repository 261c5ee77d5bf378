// The page kit's bound controls: a test page on the Basic page's template whose check, combo, edit
// and radio group are rows (shown, changed, defaulted, locked and helped by the kit alone), and
// every page's rows held against the settings field table, its help-id map and its lock list.
#include <cstring>
#include <set>
#include <string>

#include "common/settings/oemdev.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_fields.h"
#include "common/sheet/common_ids.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/page_fixture.h"
#include "dproc/texts/option_texts.h"

namespace {

using dproctest::PageTest;

HWND g_toolWnd = nullptr;

constexpr DWORD kCheckHelp = 7101;
constexpr DWORD kComboHelp = 7102;
constexpr DWORD kEditHelp = 7103;
constexpr DWORD kRadioHelp = 7104;

// The fixture's rows: the copies edit is left out of the lock list; the combo is filled by the kit
// with the pattern table, items kPatternItem high.
constexpr int kPatternItem = 23;
constexpr BoundHook kPatternCombo = {.options = &TableOptions<OT_Pattern>, .itemHeight = kPatternItem};
constexpr BoundRow kRows[] = {
    {IDC_BASIC_JOB_OFFSET, "bTonerSave", BoundKind::Check, kCheckHelp},
    {IDC_BASIC_OUTPUT_METHOD, "nColorPattern", BoundKind::Combo, kComboHelp, true, 0, -1, -1, &kPatternCombo},
    {IDC_BASIC_COPIES, "nPageLoopNum", BoundKind::Edit, kEditHelp, false},
    {IDC_BASIC_PORTRAIT, "nColorMode", BoundKind::Radio, kRadioHelp, true, 0},
    {IDC_BASIC_LANDSCAPE, "nColorMode", BoundKind::Radio, kRadioHelp, true, 1},
};
constexpr auto kHelpMap = KitHelpMap(kRows, {IDC_BASIC_COLLATE, 7100}, {IDC_PAGE_DEFAULT, 9510, 0, 0});
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {IDC_BASIC_COLLATE}, {IDC_PAGE_DEFAULT, 0});

const PageDef kTestPage = {IDD_BASIC_PAGE, PageChain::DocViewFirst, DT_Property_1,
                           1000,           kHelpMap.data(),         kLockList.data(),
                           FALSE,          IDC_PAGE_PREVIEW,        &g_toolWnd};
int g_refreshes = 0;
const KitPage kTestKit = {kTestPage, kRows, [](HWND, const UICONTEXT*) { ++g_refreshes; }};

void ShowRows(HWND page, const UICONTEXT* ctx)
{
    FillBoundCombos(page, kRows);
    ShowBoundRows(page, kRows, *GetSheetOEMDev(ctx));
    ApplyLockList(kTestPage, page, ctx);
}

const PageHooks kTestHooks = {
    .setActive = &ShowRows,
    .killActive =
        [](HWND page, const UICONTEXT* ctx) {
            ReadBoundRows(page, kRows, *GetSheetOEMDev(ctx));
            return static_cast<BOOL>(AnswerNotify(page, FALSE));
        },
    .command = [](HWND page, WPARAM wParam) -> BOOL {
        if (LOWORD(wParam) == IDC_PAGE_DEFAULT && HIWORD(wParam) == BN_CLICKED) {
            const UICONTEXT* ctx = PageContext(page);
            OEMDEV d{};
            if (OEMDEV* oem = StartPageDefault(page, ctx, d); oem && !TakeBoundDefaults(kRows, *oem, d).empty()) {
                ShowBoundRows(page, kRows, *oem);
                RecheckChangedPage(kTestPage, page, ctx);
            }
            return TRUE;
        }
        return RunBoundCommand(kTestKit, page, wParam);
    },
    .kit = &kTestKit,
};

INT_PTR CALLBACK TestPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kTestPage, page, message, wParam, lParam, &KitPageSwitch<kTestHooks>);
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

LONG SelectedId(HWND page, int id)
{
    const BYTE* row = SelectedComboRow(page, id);
    return row ? OptionRowIdAt(row) : -1;
}

// The index of the combo item with option id `value`.
int ItemOf(HWND page, int id, LONG value)
{
    const LRESULT count = SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const BYTE* row = ComboItemRow(page, id, i);
        if (row && OptionRowIdAt(row) == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class BoundRowsTest : public PageTest {
protected:
    HWND Open()
    {
        HWND page = OpenPage(IDD_BASIC_PAGE, TestPageProc);
        if (page) {
            PSHNOTIFY active{};
            active.hdr.hwndFrom = sheet_;
            active.hdr.code = PSN_SETACTIVE;
            SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
        }
        return page;
    }
    // Two option ids of the pattern list, the first the settings' own.
    LONG OtherPattern(HWND page, LONG current)
    {
        const LRESULT count = SendDlgItemMessageW(page, IDC_BASIC_OUTPUT_METHOD, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const BYTE* row = ComboItemRow(page, IDC_BASIC_OUTPUT_METHOD, i);
            if (row && OptionRowIdAt(row) != current) {
                return OptionRowIdAt(row);
            }
        }
        return -1;
    }
};

// Show: every control from its field, the radio button of the field's value.
TEST_F(BoundRowsTest, ControlsShowTheirFields)
{
    StartPages(nullptr);
    Oem().bTonerSave = 1;
    Oem().nPageLoopNum = 42;
    Oem().nColorMode = 1;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Checked(page, IDC_BASIC_JOB_OFFSET));
    EXPECT_EQ(SelectedId(page, IDC_BASIC_OUTPUT_METHOD), Oem().nColorPattern);
    EXPECT_EQ(GetDlgItemInt(page, IDC_BASIC_COPIES, nullptr, TRUE), 42u);
    EXPECT_FALSE(Checked(page, IDC_BASIC_PORTRAIT));
    EXPECT_TRUE(Checked(page, IDC_BASIC_LANDSCAPE));
    DestroyWindow(page);
}

// A radio group whose field holds a value none of its buttons has is left as it was.
TEST_F(BoundRowsTest, RadioGroupWithoutTheValueIsLeftAlone)
{
    StartPages(nullptr);
    Oem().nColorMode = 1;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    OEMDEV other = Oem();
    other.nColorMode = 2;
    ShowBoundRows(page, kRows, other);
    EXPECT_TRUE(Checked(page, IDC_BASIC_LANDSCAPE));
    EXPECT_FALSE(Checked(page, IDC_BASIC_PORTRAIT));
    // Reading it back takes the checked button's value.
    ReadBoundRows(page, kRows, other);
    EXPECT_EQ(other.nColorMode, 1);
    DestroyWindow(page);
}

// Click and change: each kind writes its field through the change protocol (the page's enable
// rules run, the sheet is told).
TEST_F(BoundRowsTest, ChangesWriteTheirFields)
{
    StartPages(nullptr);
    Oem().bTonerSave = 0;
    Oem().nColorMode = 0;
    Oem().nPageLoopNum = 1;
    HWND page = Open();
    ASSERT_NE(page, nullptr);

    g_refreshes = 0;
    ASSERT_TRUE(ui_->Click(page, IDC_BASIC_JOB_OFFSET));
    EXPECT_EQ(Oem().bTonerSave, 1);
    EXPECT_EQ(g_refreshes, 1);
    ASSERT_TRUE(ui_->Click(page, IDC_BASIC_JOB_OFFSET));
    EXPECT_EQ(Oem().bTonerSave, 0);

    const LONG other = OtherPattern(page, Oem().nColorPattern);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(ui_->Choose(page, IDC_BASIC_OUTPUT_METHOD, ItemOf(page, IDC_BASIC_OUTPUT_METHOD, other)));
    EXPECT_EQ(Oem().nColorPattern, other);

    ASSERT_TRUE(ui_->Type(page, IDC_BASIC_COPIES, u"17"));
    EXPECT_EQ(Oem().nPageLoopNum, 17);
    // A number the field's type cannot hold is not stored (nor cut to fit).
    SetDlgItemTextW(page, IDC_BASIC_COPIES, u"70000");
    EXPECT_EQ(Oem().nPageLoopNum, 17);
    SetDlgItemTextW(page, IDC_BASIC_COPIES, u"-3");
    EXPECT_EQ(Oem().nPageLoopNum, -3);

    ASSERT_TRUE(ui_->Click(page, IDC_BASIC_LANDSCAPE));
    EXPECT_EQ(Oem().nColorMode, 1);
    EXPECT_FALSE(Checked(page, IDC_BASIC_PORTRAIT));
    ASSERT_TRUE(ui_->Click(page, IDC_BASIC_PORTRAIT));
    EXPECT_EQ(Oem().nColorMode, 0);

    // A command the row does not change on is not the kit's.
    EXPECT_FALSE(RunBoundCommand(kTestKit, page, MAKEWPARAM(IDC_BASIC_OUTPUT_METHOD, CBN_DROPDOWN)));
    EXPECT_FALSE(RunBoundCommand(kTestKit, page, MAKEWPARAM(IDC_BASIC_COLLATE, BN_CLICKED)));
    DestroyWindow(page);
}

// Default: every bound field takes the defaults' value and the controls show it; nothing else of
// the settings moves.
TEST_F(BoundRowsTest, DefaultRestoresEveryRow)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    OEMDEV defaults{};
    ASSERT_TRUE(GetSheetDefaultOEMDev(&ctx_, &defaults));
    Oem().bTonerSave = defaults.bTonerSave ? 0 : 1;
    Oem().nPageLoopNum = static_cast<SHORT>(defaults.nPageLoopNum + 5);
    Oem().nColorMode = defaults.nColorMode ? 0 : 1;
    Oem().nColorPattern = static_cast<BYTE>(OtherPattern(page, defaults.nColorPattern));
    Oem().bGlossyMode = defaults.bGlossyMode ? 0 : 1;  // no row's
    ShowBoundRows(page, kRows, Oem());
    const OEMDEV before = Oem();

    ASSERT_TRUE(ui_->Click(page, IDC_PAGE_DEFAULT));
    EXPECT_EQ(Oem().bTonerSave, defaults.bTonerSave);
    EXPECT_EQ(Oem().nPageLoopNum, defaults.nPageLoopNum);
    EXPECT_EQ(Oem().nColorMode, defaults.nColorMode);
    EXPECT_EQ(Oem().nColorPattern, defaults.nColorPattern);
    EXPECT_EQ(Oem().bGlossyMode, before.bGlossyMode);
    EXPECT_EQ(Checked(page, IDC_BASIC_JOB_OFFSET), defaults.bTonerSave != 0);
    EXPECT_EQ(GetDlgItemInt(page, IDC_BASIC_COPIES, nullptr, TRUE), static_cast<UINT>(defaults.nPageLoopNum));
    EXPECT_EQ(SelectedId(page, IDC_BASIC_OUTPUT_METHOD), defaults.nColorPattern);
    EXPECT_EQ(Checked(page, IDC_BASIC_PORTRAIT), defaults.nColorMode == 0);
    DestroyWindow(page);
}

// Lock and help come from the rows: without the right to change, the locked rows are disabled and
// the row left out of the lock list is not; F1 and the context menu give each row's topic.
TEST_F(BoundRowsTest, LockAndHelpFromTheRows)
{
    StartPages(nullptr);
    session_->dwPermission = 0;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    for (int id :
         {IDC_BASIC_JOB_OFFSET, IDC_BASIC_OUTPUT_METHOD, IDC_BASIC_PORTRAIT, IDC_BASIC_LANDSCAPE, IDC_BASIC_COLLATE}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id)));
    }
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_BASIC_COPIES)));

    const struct {
        UINT message;
        int ctrl;
        DWORD topic;
    } cases[] = {
        {WM_HELP, IDC_BASIC_JOB_OFFSET, kCheckHelp},      {WM_CONTEXTMENU, IDC_BASIC_OUTPUT_METHOD, kComboHelp},
        {WM_HELP, IDC_BASIC_COPIES, kEditHelp},           {WM_HELP, IDC_BASIC_LANDSCAPE, kRadioHelp},
        {WM_CONTEXTMENU, IDC_BASIC_PORTRAIT, kRadioHelp}, {WM_HELP, IDC_BASIC_COLLATE, 7100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ctrl);
        ui_->Forget();
        dproctest::AskHelp(page, c.message, c.ctrl);
        const auto calls = ui_->HelpCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].context, c.topic);
    }
    DestroyWindow(page);
}

// A page whose help-id map and lock list are the shared ones: without the right to change, its
// locked rows and the other controls it names are disabled by hand, hidden ones too; the unlocked
// row is not. A page whose rows are in its own lock list is left to that list.
TEST_F(BoundRowsTest, SharedListsLockTheRowsByHand)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    const KitPage shared = {kTestPage, kRows, nullptr, nullptr, true};
    const int others[] = {IDC_BASIC_COLLATE};
    const int disabled[] = {IDC_BASIC_JOB_OFFSET, IDC_BASIC_OUTPUT_METHOD, IDC_BASIC_PORTRAIT, IDC_BASIC_LANDSCAPE,
                            IDC_BASIC_COLLATE};
    ShowWindow(GetDlgItem(page, IDC_BASIC_JOB_OFFSET), SW_HIDE);

    LockBoundRows(shared, page, &ctx_, others);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_BASIC_JOB_OFFSET))) << "changes are allowed";

    session_->dwPermission = 0;
    LockBoundRows(kTestKit, page, &ctx_, others);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_BASIC_JOB_OFFSET))) << "the page's own lock list has the rows";

    LockBoundRows(shared, page, &ctx_, others);
    for (int id : disabled) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id)));
    }
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_BASIC_COPIES)));
    DestroyWindow(page);
}

// A spin row with its up-down: showing the row sets the up-down's position to the field (in its
// range); a row without one leaves the up-down alone.
TEST_F(BoundRowsTest, SpinRowSetsItsUpDown)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    HWND upDown = GetDlgItem(page, IDC_BASIC_COPIES_UPDOWN);
    ASSERT_NE(upDown, nullptr);
    SendMessageW(upDown, UDM_SETBUDDY, 0, 0);
    SendMessageW(upDown, UDM_SETRANGE32, 1, 99);
    SendMessageW(upDown, UDM_SETPOS32, 0, 5);
    static constexpr BoundHook kUpDown = {.upDown = IDC_BASIC_COPIES_UPDOWN};
    const BoundRow plain = {IDC_BASIC_COPIES, "nPageLoopNum", BoundKind::Spin};
    const BoundRow spun = {IDC_BASIC_COPIES, "nPageLoopNum", BoundKind::Spin, kEditHelp, true, 0, -1, -1, &kUpDown};
    OEMDEV oem = Oem();
    oem.nPageLoopNum = 42;
    ShowBoundRow(page, plain, oem);
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 5);
    ShowBoundRow(page, spun, oem);
    EXPECT_EQ(GetDlgItemInt(page, IDC_BASIC_COPIES, nullptr, TRUE), 42u);
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 42);
    oem.nPageLoopNum = 500;
    ShowBoundRow(page, spun, oem);
    EXPECT_EQ(SendMessageW(upDown, UDM_GETPOS32, 0, 0), 99);
    DestroyWindow(page);
}

// An edit of a WCHAR text: shown from the field, read back cut to the field with its terminator.
TEST_F(BoundRowsTest, TextEditKeepsItsField)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    const BoundRow text = {IDC_BASIC_COPIES, "szEasySetName", BoundKind::Edit};
    OEMDEV oem = Oem();
    std::memset(oem.szEasySetName, 0, sizeof oem.szEasySetName);
    std::memcpy(oem.szEasySetName, u"Draft", 5 * sizeof(WCHAR));
    ShowBoundRow(page, text, oem);
    WCHAR shown[64] = {};
    GetDlgItemTextW(page, IDC_BASIC_COPIES, shown, 64);
    EXPECT_EQ(std::u16string(shown), u"Draft");

    const std::u16string longer(40, u'x');
    SendDlgItemMessageW(page, IDC_BASIC_COPIES, EM_LIMITTEXT, 0, 0);
    SetDlgItemTextW(page, IDC_BASIC_COPIES, longer.c_str());
    std::memset(oem.szEasySetName, 0x7F, sizeof oem.szEasySetName);
    ASSERT_TRUE(ReadBoundRow(page, text, oem));
    constexpr size_t kChars = sizeof oem.szEasySetName / sizeof(WCHAR);
    EXPECT_EQ(std::u16string(oem.szEasySetName), longer.substr(0, kChars - 1));
    DestroyWindow(page);
}

// An edit of an 8-bit text: shown from the field (one without its terminator shown whole, nothing
// behind it read), read back cut to the field, terminated, the rest of the field zeroed.
TEST_F(BoundRowsTest, EightBitTextEditKeepsItsField)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    SendDlgItemMessageW(page, IDC_BASIC_COPIES, EM_LIMITTEXT, 0, 0);
    const BoundRow text = {IDC_BASIC_COPIES, "szChapterPage", BoundKind::Edit};
    constexpr size_t kBytes = sizeof(OEMDEV::szChapterPage);
    OEMDEV oem = Oem();
    std::memset(oem.szChapterPage, 0, kBytes);
    std::memcpy(oem.szChapterPage, "1-3,5", 5);
    ShowBoundRow(page, text, oem);
    CHAR shown[400] = {};
    GetDlgItemTextA(page, IDC_BASIC_COPIES, shown, sizeof shown);
    EXPECT_STREQ(shown, "1-3,5");
    std::memset(oem.szChapterPage, '7', kBytes);
    ShowBoundRow(page, text, oem);
    GetDlgItemTextA(page, IDC_BASIC_COPIES, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), std::string(kBytes, '7'));

    const std::string longer(kBytes + 40, '9');
    SetDlgItemTextA(page, IDC_BASIC_COPIES, longer.c_str());
    std::memset(oem.szChapterPage, 0x7F, kBytes);
    ASSERT_TRUE(ReadBoundRow(page, text, oem));
    EXPECT_EQ(std::string(oem.szChapterPage), longer.substr(0, kBytes - 1));
    SetDlgItemTextA(page, IDC_BASIC_COPIES, "2");
    ASSERT_TRUE(ReadBoundRow(page, text, oem));
    EXPECT_STREQ(oem.szChapterPage, "2");
    EXPECT_EQ(oem.szChapterPage[kBytes - 1], 0);
    EXPECT_EQ(oem.szChapterPage[2], 0);
    DestroyWindow(page);
}

// A list box of option rows: shown from its field (no selection for a value it lacks), read back,
// and changed on its selection through the change protocol.
TEST_F(BoundRowsTest, ListBoxRowKeepsItsField)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    constexpr int kListId = 4711;
    HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 80, 60, page,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    // The pattern rows of the fixture's combo, as the list's items.
    const LRESULT count = SendDlgItemMessageW(page, IDC_BASIC_OUTPUT_METHOD, CB_GETCOUNT, 0, 0);
    ASSERT_GE(count, 2);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at),
                     SendDlgItemMessageW(page, IDC_BASIC_OUTPUT_METHOD, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    const BoundRow rows[] = {{kListId, "nColorPattern", BoundKind::List, kComboHelp}};
    const KitPage kit = {kTestPage, rows, nullptr};
    const LONG first = OptionRowIdAt(ComboItemRow(page, IDC_BASIC_OUTPUT_METHOD, 0));
    const LONG second = OptionRowIdAt(ComboItemRow(page, IDC_BASIC_OUTPUT_METHOD, 1));

    OEMDEV oem = Oem();
    oem.nColorPattern = static_cast<decltype(oem.nColorPattern)>(second);
    ShowBoundRow(page, rows[0], oem);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    oem.nColorPattern = static_cast<decltype(oem.nColorPattern)>(first + second + 1000);
    ShowBoundRow(page, rows[0], oem);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_FALSE(ReadBoundRow(page, rows[0], oem));

    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ASSERT_TRUE(ReadBoundRow(page, rows[0], oem));
    EXPECT_EQ(oem.nColorPattern, first);

    Oem().nColorPattern = static_cast<decltype(oem.nColorPattern)>(first);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    EXPECT_FALSE(RunBoundCommand(kit, page, MAKEWPARAM(kListId, LBN_DBLCLK)));
    EXPECT_TRUE(RunBoundCommand(kit, page, MAKEWPARAM(kListId, LBN_SELCHANGE)));
    EXPECT_EQ(Oem().nColorPattern, second);
    DestroyWindow(page);
}

// A list box of entries whose field is the selected item's position: fitted to the list before it
// is shown, read with the entry's record (nothing written when the item has none), changed on its
// selection with the record, and defaulted without it.
int g_fits = 0;
constexpr int kEntryListId = 4712;
constexpr LONG kNoRecordItem = 2;
constexpr FieldSpan kEntryRecord[] = {OEM_FIELD(dwOvlSrcType)};
constexpr BoundHook kEntryHook = {
    .fit =
        [](HWND page, const UICONTEXT* ctx) {
            ++g_fits;
            OEMDEV* oem = GetSheetOEMDev(ctx);
            const LRESULT count = SendDlgItemMessageW(page, kEntryListId, LB_GETCOUNT, 0, 0);
            if (oem && oem->nFormListPos >= count) {
                oem->nFormListPos = 0;
            }
        },
    .record =
        [](HWND, LRESULT index, OEMDEV& oem) {
            if (index == kNoRecordItem) {
                return false;
            }
            oem.dwOvlSrcType = static_cast<LONG>(100 + index);
            return true;
        },
    .recordFields = kEntryRecord,
};

TEST_F(BoundRowsTest, PositionRowKeepsItsEntry)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 80, 60, page,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEntryListId)), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    for (const char16_t* text : {u"first", u"second", u"third"}) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    const BoundRow rows[] = {
        {kEntryListId, "nFormListPos", BoundKind::Position, kComboHelp, true, 0, -1, -1, &kEntryHook}};
    const KitPage kit = {kTestPage, rows, nullptr};

    // Shown: fitted first (a position past the list becomes 0 in the sheet's settings), then selected.
    g_fits = 0;
    Oem().nFormListPos = 7;
    ShowBoundRow(page, rows[0], Oem());
    EXPECT_EQ(g_fits, 1);
    EXPECT_EQ(Oem().nFormListPos, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    Oem().nFormListPos = 1;
    ShowBoundRow(page, rows[0], Oem());
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    Oem().nFormListPos = -1;
    ShowBoundRow(page, rows[0], Oem());
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(g_fits, 3);

    // Read: the position with its record; no selection, or an item without a record, writes nothing.
    OEMDEV oem = Oem();
    oem.nFormListPos = 5;
    oem.dwOvlSrcType = 9;
    EXPECT_FALSE(ReadBoundRow(page, rows[0], oem));
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(kNoRecordItem), 0);
    EXPECT_FALSE(ReadBoundRow(page, rows[0], oem));
    EXPECT_EQ(oem.nFormListPos, 5);
    EXPECT_EQ(oem.dwOvlSrcType, 9);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    ASSERT_TRUE(ReadBoundRow(page, rows[0], oem));
    EXPECT_EQ(oem.nFormListPos, 1);
    EXPECT_EQ(oem.dwOvlSrcType, 101);

    // Changed on its selection: position and record into the sheet's settings.
    Oem().nFormListPos = 1;
    Oem().dwOvlSrcType = 101;
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    EXPECT_FALSE(RunBoundCommand(kit, page, MAKEWPARAM(kEntryListId, LBN_DBLCLK)));
    EXPECT_EQ(Oem().nFormListPos, 1);
    EXPECT_TRUE(RunBoundCommand(kit, page, MAKEWPARAM(kEntryListId, LBN_SELCHANGE)));
    EXPECT_EQ(Oem().nFormListPos, 0);
    EXPECT_EQ(Oem().dwOvlSrcType, 100);
    // The record is part of the change: a new record at the same position tells the sheet.
    Oem().dwOvlSrcType = 7;
    {
        testkit::MessageLog log(sheet_);
        EXPECT_TRUE(RunBoundCommand(kit, page, MAKEWPARAM(kEntryListId, LBN_SELCHANGE)));
        EXPECT_EQ(log.Only({PSM_CHANGED}).size(), 1u);
    }
    EXPECT_EQ(Oem().dwOvlSrcType, 100);

    // Default: the position is the row's, its record the page's.
    OEMDEV defaults = Oem();
    defaults.nFormListPos = 2;
    defaults.dwOvlSrcType = 55;
    const auto taken = TakeBoundDefaults(rows, Oem(), defaults);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(Oem().nFormListPos, 2);
    EXPECT_EQ(Oem().dwOvlSrcType, 100);
    DestroyWindow(page);
}

// A row of the device option block: shown from and read into that record only (a row of the other
// record is left alone), changed by itself through ApplyBoundCheck, never through the settings'
// change protocol.
TEST_F(BoundRowsTest, DeviceOptionRowKeepsItsRecord)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    const BoundRow device = {IDC_BASIC_JOB_OFFSET,  "EMFSpool", BoundKind::Check, kCheckHelp, true, 0, -1, -1, nullptr,
                             BoundRecord::DevOption};
    DEVOPTION dev{};
    dev.EMFSpool = 1;
    SetBoxCheck(page, IDC_BASIC_JOB_OFFSET, false);
    ShowBoundRow(page, device, dev);
    EXPECT_TRUE(IsBoxChecked(page, IDC_BASIC_JOB_OFFSET));
    // Given the settings, the row is no field of theirs.
    OEMDEV oem = Oem();
    const OEMDEV before = oem;
    SetBoxCheck(page, IDC_BASIC_JOB_OFFSET, false);
    EXPECT_FALSE(ReadBoundRow(page, device, oem));
    EXPECT_EQ(std::memcmp(&oem, &before, sizeof oem), 0);
    ASSERT_TRUE(ReadBoundRow(page, device, dev));
    EXPECT_EQ(dev.EMFSpool, 0);
    EXPECT_EQ(dev.DisplayConstMsg, 0);

    // Its click: the field takes the box, the sheet's settings do not move; the protocol is not run.
    const KitPage kit = {kTestPage, std::span<const BoundRow>(&device, 1), nullptr};
    EXPECT_FALSE(RunBoundCommand(kit, page, MAKEWPARAM(IDC_BASIC_JOB_OFFSET, BN_CLICKED)));
    SetBoxCheck(page, IDC_BASIC_JOB_OFFSET, true);
    const OEMDEV sheetBefore = Oem();
    EXPECT_TRUE(ApplyBoundCheck(kTestPage, page, &ctx_, device, dev));
    EXPECT_EQ(dev.EMFSpool, 1);
    EXPECT_FALSE(ApplyBoundCheck(kTestPage, page, &ctx_, device, dev));
    EXPECT_EQ(std::memcmp(&Oem(), &sheetBefore, sizeof sheetBefore), 0);
    DestroyWindow(page);
}

// A page's own change through the kit: whether the settings changed, and the rules' result for a
// handler that goes on only when the change stands.
TEST_F(BoundRowsTest, PageChangeGivesTheRulesResult)
{
    StartPages(nullptr);
    Oem().bTonerSave = 0;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    const FieldSpan fields[] = {OEM_FIELD(bTonerSave)};
    const auto change = [&](BYTE value, LONG* rules) {
        return RunPageChange(kTestKit, page, IDC_BASIC_JOB_OFFSET,
                             {.fields = fields,
                              .write = [value](OEMDEV& o, DEVMODEW*) { o.bTonerSave = value; },
                              .reset = [] {},
                              .rules = rules});
    };
    LONG rules = -1;
    EXPECT_TRUE(change(1, &rules));
    EXPECT_EQ(rules, CST_DONE);
    EXPECT_EQ(Oem().bTonerSave, 1);
    rules = -1;
    EXPECT_FALSE(change(1, &rules));
    EXPECT_EQ(rules, CST_DONE);
    EXPECT_TRUE(change(0, nullptr));
    DestroyWindow(page);
    // A page without settings writes nothing and says so.
    rules = -1;
    EXPECT_FALSE(change(1, &rules));
    EXPECT_EQ(rules, CST_NONE);
    EXPECT_EQ(Oem().bTonerSave, 0);
}

// A combo row with options: filled from them with the hook's item height (the selection field's
// and every item's); a row not offered is left out of the page's fill, a row without options is
// left to the page, and a row with a fill of its own is filled by it alone.
int g_ownFills = 0;
bool NotOffered() { return false; }
TEST_F(BoundRowsTest, ComboRowsAreFilledFromTheirOptions)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    const auto* first = static_cast<const BYTE*>(GetOptionTable(OT_Pattern));
    ASSERT_NE(first, nullptr);
    const auto count = [page] { return SendDlgItemMessageW(page, IDC_BASIC_OUTPUT_METHOD, CB_GETCOUNT, 0, 0); };
    ASSERT_GE(count(), 2);
    EXPECT_EQ(ComboItemRow(page, IDC_BASIC_OUTPUT_METHOD, 0), first);
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_BASIC_OUTPUT_METHOD, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0),
              kPatternItem);
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_BASIC_OUTPUT_METHOD, CB_GETITEMHEIGHT, 1, 0), kPatternItem);

    static constexpr BoundHook kHidden = {
        .offered = &NotOffered, .options = &TableOptions<OT_Pattern>, .itemHeight = kPatternItem};
    static constexpr BoundHook kOwnFill = {.options = &TableOptions<OT_Pattern>,
                                           .itemHeight = kPatternItem,
                                           .fill = [](HWND, const UICONTEXT* ctx, const BoundRow& row) {
                                               ++g_ownFills;
                                               EXPECT_NE(ctx, nullptr);
                                               EXPECT_EQ(row.id, IDC_BASIC_OUTPUT_METHOD);
                                           }};
    const auto rowWith = [](const BoundHook* hook) {
        return BoundRow{IDC_BASIC_OUTPUT_METHOD, "nColorPattern", BoundKind::Combo, kComboHelp, true, 0, -1, -1, hook};
    };
    const BoundRow hidden[] = {rowWith(&kHidden)};
    const BoundRow plain[] = {rowWith(nullptr)};
    const BoundRow own[] = {rowWith(&kOwnFill)};
    SendDlgItemMessageW(page, IDC_BASIC_OUTPUT_METHOD, CB_RESETCONTENT, 0, 0);
    FillBoundCombos(page, hidden);
    FillBoundCombos(page, plain);
    EXPECT_EQ(count(), 0);
    g_ownFills = 0;
    FillBoundCombos(page, own);
    EXPECT_EQ(g_ownFills, 1);
    EXPECT_EQ(count(), 0);
    // One combo filled on its own (a list the page fills again) is filled even when not offered.
    FillBoundCombo(page, hidden[0]);
    EXPECT_GE(count(), 2);
    DestroyWindow(page);
}

// WM_MEASUREITEM of a bound combo is answered by the kit with its row's item height; another
// control, or another control type, is left as it was.
TEST_F(BoundRowsTest, BoundComboAnswersItsItemHeight)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    const auto measure = [page](UINT type, int id) {
        MEASUREITEMSTRUCT m{};
        m.CtlType = type;
        m.CtlID = static_cast<UINT>(id);
        m.itemHeight = 5;
        SendMessageW(page, WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&m));
        return m.itemHeight;
    };
    EXPECT_EQ(measure(ODT_COMBOBOX, IDC_BASIC_OUTPUT_METHOD), static_cast<UINT>(kPatternItem));
    EXPECT_EQ(measure(ODT_COMBOBOX, IDC_BASIC_COPIES), 5u);
    EXPECT_EQ(measure(ODT_LISTBOX, IDC_BASIC_OUTPUT_METHOD), 5u);
    DestroyWindow(page);
}

// Controls hidden for good: every control of a group whose condition holds is hidden and
// disabled, a group whose condition does not hold is left alone, unused ids are skipped.
TEST_F(BoundRowsTest, HiddenGroupsHideTheirControls)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    const int hiddenIds[] = {IDC_BASIC_JOB_OFFSET, IDC_BASIC_COPIES, IDC_BASIC_PORTRAIT};
    const int keptIds[] = {IDC_BASIC_COLLATE, IDC_BASIC_LANDSCAPE};
    const auto shown = [page](int id) {
        HWND ctl = GetDlgItem(page, id);
        return (GetWindowLongW(ctl, GWL_STYLE) & WS_VISIBLE) != 0 && IsWindowEnabled(ctl) != FALSE;
    };
    for (int id :
         {IDC_BASIC_JOB_OFFSET, IDC_BASIC_COPIES, IDC_BASIC_PORTRAIT, IDC_BASIC_COLLATE, IDC_BASIC_LANDSCAPE}) {
        ASSERT_TRUE(shown(id)) << id;
    }
    const HiddenGroup groups[] = {
        {true, {IDC_BASIC_JOB_OFFSET, IDC_BASIC_COPIES}},
        {false, {IDC_BASIC_COLLATE, IDC_BASIC_LANDSCAPE}},
        {true, {0, IDC_BASIC_PORTRAIT}},
    };
    HideControlGroups(page, groups);
    for (int id : hiddenIds) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id)));
    }
    for (int id : keptIds) {
        EXPECT_TRUE(shown(id)) << id;
    }
    DestroyWindow(page);
}

// The kit's fit of a field's type to a control's kind.
TEST(BoundRowFit, TypeFitsKind)
{
    const struct {
        const char* field;
        BoundKind kind;
        bool fits;
    } cases[] = {
        {"bTonerSave", BoundKind::Check, true},      {"nColorMode", BoundKind::Radio, true},
        {"nPageLoopNum", BoundKind::Spin, true},     {"szEasySetName", BoundKind::Edit, true},
        {"szEasySetName", BoundKind::Combo, false},  {"szChapterPage", BoundKind::Edit, true},
        {"szChapterPage", BoundKind::Check, false},  {"nColorMatch", BoundKind::List, true},
        {"szEasySetName", BoundKind::List, false},   {"szEasySetName", BoundKind::Spin, false},
        {"nFormListPos", BoundKind::Position, true}, {"szOvlFname_PS", BoundKind::Position, false},
        {"no such field", BoundKind::Check, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(IsBoundFieldFit(BoundRow{1, c.field, c.kind}), c.fits);
    }
    // A field of the device option block is found in its own table, not in the settings'.
    const auto device = [](const char* field, BoundRecord record) {
        return BoundRow{1, field, BoundKind::Check, kNoHelpTopic, true, 0, -1, -1, nullptr, record};
    };
    EXPECT_TRUE(IsBoundFieldFit(device("EMFSpool", BoundRecord::DevOption)));
    EXPECT_FALSE(IsBoundFieldFit(device("EMFSpool", BoundRecord::Settings)));
    EXPECT_FALSE(IsBoundFieldFit(device("bTonerSave", BoundRecord::DevOption)));
    const BoundRow popup = device("PopupAuthenticDlg", BoundRecord::DevOption);
    ASSERT_NE(BoundField(popup), nullptr);
    EXPECT_EQ(BoundField(popup)->offset, offsetof(DEVOPTION, PopupAuthenticDlg));
}

// Every page's rows: a field of the table whose type fits the kind, each control once, in the
// page's help-id map with the row's topic and, when locked, in its lock list.
TEST(BoundRowPages, RowsFitTheTableAndThePageLists)
{
    ASSERT_FALSE(KitPagesWithRows().empty());
    for (const NamedKitPage& p : KitPagesWithRows()) {
        SCOPED_TRACE(p.name);
        const PageDef& def = p.kit->def;
        std::set<int> ids;
        for (const BoundRow& row : p.kit->rows) {
            SCOPED_TRACE(row.id);
            EXPECT_TRUE(ids.insert(row.id).second) << "a control bound twice";
            EXPECT_NE(BoundField(row), nullptr) << row.field;
            EXPECT_TRUE(IsBoundFieldFit(row)) << row.field;
            if (p.kit->sharedLists) {
                // The shared map and list hold no row: no topic of its own, locked by hand.
                EXPECT_EQ(row.help, kNoHelpTopic);
                for (const DWORD* pair = def.helpMap; pair && pair[0]; pair += 2) {
                    EXPECT_NE(pair[0], static_cast<DWORD>(row.id));
                }
                for (const LONG* id = def.lockList; id && *id > 0; ++id) {
                    EXPECT_NE(*id, row.id);
                }
                continue;
            }
            int helped = 0;
            for (const DWORD* pair = def.helpMap; pair && pair[0]; pair += 2) {
                if (pair[0] == static_cast<DWORD>(row.id)) {
                    ++helped;
                    EXPECT_EQ(pair[1], row.help);
                }
            }
            EXPECT_EQ(helped, 1);
            bool locked = false;
            for (const LONG* id = def.lockList; id && *id > 0; ++id) {
                locked = locked || *id == row.id;
            }
            EXPECT_EQ(locked, row.lock);
        }
    }
}

}  // namespace
