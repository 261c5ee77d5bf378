// The user's actions that a script names by text (platctl/ui_actions.h): a row of a list box or a
// list view by its text or its first column, rows out of view scrolled to and clicked, and a tab of
// a tab control by the text it shows.
#include <string>

#include "comctl/tests/comctl_fixture.h"
#include "platctl/ui_actions.h"

namespace {

using namespace comctltest;

constexpr int kList = 20;
constexpr int kTab = 21;

class UiActionsTest : public UiTest {
protected:
    // A dialog with a list of `cls` (a list box or a report-view list view) some four rows high.
    HWND ListDialog(const char16_t* cls, DWORD style)
    {
        DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 200, 120, u"List");
        t.Control(cls, u"", kList, WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | style, 5, 5, 150, 40);
        return Dialog(t, Nothing);
    }
    static int TopRow(HWND list, bool listView)
    {
        return static_cast<int>(SendMessageW(list, listView ? LVM_GETTOPINDEX : LB_GETTOPINDEX, 0, 0));
    }
};

// Rows of a list box whose text holds tab-separated columns: the whole text or the first column
// names a row, without regard to case; another column or a part of a column does not. A row below
// the last visible one is scrolled into view and clicked, which notifies the dialog.
TEST_F(UiActionsTest, ListBoxRowsByTheirTextOrFirstColumn)
{
    HWND dlg = ListDialog(u"ListBox", LBS_NOTIFY | LBS_USETABSTOPS);
    HWND list = GetDlgItem(dlg, kList);
    const char16_t* rows[] = {u"Machine Type\tQLM720",    u"Tray 1\tInstalled",        u"Tray 2\tInstalled",
                              u"Finisher\tNot Installed", u"Hard Disk\tInstalled",     u"Punch Kit\tNot Installed",
                              u"Fax Unit\tInstalled",     u"User Authentication\tOff", u"Plain"};
    for (const char16_t* row : rows) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    }
    const struct {
        std::u16string text;
        int row;  // -1: none
    } cases[] = {
        {u"user authentication", 7}, {u"Tray 2", 2}, {u"Plain", 8},     {u"Tray 2\tInstalled", 2},
        {u"Installed", -1},          {u"Tray", -1},  {u"Tray 2\t", -1}, {u"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(platctl::FindRow(list, c.text), c.row);
        MessageLog log(dlg);
        EXPECT_EQ(platctl::ChooseRow(list, c.text), c.row >= 0);
        if (c.row >= 0) {
            EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), c.row);
            EXPECT_EQ(log.CommandCodes(kList), (std::vector<WORD>{LBN_SELCHANGE}));
        }
    }
    // The last row was scrolled to: it was out of view after the first choice.
    EXPECT_GT(TopRow(list, false), 0);

    // A row whose top shows but whose middle, where a click goes, lies below the list is scrolled
    // into view too: the list three rows and two pixels high, its fourth row chosen.
    const int rowHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT window{}, client{};
    GetWindowRect(list, &window);
    GetClientRect(list, &client);
    const int frame = (window.bottom - window.top) - client.bottom;
    SetWindowPos(list, nullptr, 0, 0, window.right - window.left, 3 * rowHeight + 2 + frame, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    ASSERT_TRUE(platctl::ChooseRow(list, u"Finisher"));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_GT(TopRow(list, false), 0);
}

// A list box that draws its rows without strings holds item data, not texts: no row has a name.
TEST_F(UiActionsTest, OwnerDrawnListBoxWithoutStringsHasNoNamedRows)
{
    HWND dlg = ListDialog(u"ListBox", LBS_NOTIFY | LBS_OWNERDRAWFIXED);
    HWND list = GetDlgItem(dlg, kList);
    SendMessageW(list, LB_ADDSTRING, 0, 0x41);
    EXPECT_EQ(platctl::FindRow(list, u"A"), -1);
    EXPECT_FALSE(platctl::ChooseRow(list, u"A"));
}

// A list view's rows by their first column; a row past the visible ones is scrolled into view and
// its label clicked: it becomes the selection, and the dialog hears the change.
TEST_F(UiActionsTest, ListViewRowsByTheirFirstColumn)
{
    HWND dlg = ListDialog(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    HWND list = GetDlgItem(dlg, kList);
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<LPWSTR>(c == 0 ? u"Tray" : u"Paper");
        col.cx = 100;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    for (int i = 0; i < 12; ++i) {
        std::u16string text =
            u"Tray " + std::u16string(i >= 9 ? u"1" : u"") + static_cast<char16_t>(u'0' + (i + 1) % 10);
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = text.data();
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
        LVITEMW sub{};
        sub.iSubItem = 1;
        sub.pszText = const_cast<LPWSTR>(u"Letter");
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
    }
    EXPECT_EQ(platctl::FindRow(list, u"tray 11"), 10);
    EXPECT_EQ(platctl::FindRow(list, u"Letter"), -1) << "the second column names no row";
    EXPECT_EQ(platctl::FindRow(list, u"Tray 13"), -1);
    ASSERT_EQ(TopRow(list, true), 0);
    MessageLog log(dlg);
    ASSERT_TRUE(platctl::ChooseRow(list, u"Tray 11"));
    EXPECT_GT(TopRow(list, true), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 10);
    bool heard = false;
    for (const MsgRecord& m : NotificationsOf(log, kList)) {
        heard = heard || (m.notifyCode == LVN_ITEMCHANGED && m.notify.item == 10);
    }
    EXPECT_TRUE(heard);
    EXPECT_FALSE(platctl::ChooseRow(list, u"Tray 13"));

    // A list scrolled sideways past its first column: the row is still chosen by its first column.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(900, 0));
    SendMessageW(list, WM_HSCROLL, SB_RIGHT, 0);
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&label));
    ASSERT_LT(label.right, 0) << "the first column out of sight";
    ASSERT_TRUE(platctl::ChooseRow(list, u"Tray 3"));
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
}

// A tab by the text it shows: mnemonics do not count ("&Print" shows "Print", "&&" shows "&"),
// case does not either; the click selects the tab as the user's does (TCN_SELCHANGE).
TEST_F(UiActionsTest, TabsByTheTextTheyShow)
{
    DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 200, 120, u"Tabs");
    t.Control(WC_TABCONTROLW, u"", kTab, WS_VISIBLE | WS_TABSTOP, 5, 5, 190, 90);
    HWND dlg = Dialog(t, Nothing);
    HWND tab = GetDlgItem(dlg, kTab);
    const char16_t* labels[] = {u"&Print Items", u"Composite &Method", u"Black && White"};
    for (int i = 0; i < 3; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(labels[i]);
        SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(platctl::WithoutMnemonics(u"Black && White"), u"Black & White");
    EXPECT_EQ(platctl::WithoutMnemonics(u"&Print&"), u"Print&");
    const struct {
        std::u16string text;
        int tab;  // -1: none
    } cases[] = {
        {u"composite method", 1}, {u"Black & White", 2}, {u"Print Items", 0}, {u"&Print Items", -1}, {u"Print", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        MessageLog log(dlg);
        EXPECT_EQ(platctl::ChooseTab(tab, c.text), c.tab >= 0);
        if (c.tab >= 0) {
            EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), c.tab);
        }
        bool changed = false;
        for (const MsgRecord& m : NotificationsOf(log, kTab)) {
            changed = changed || m.notifyCode == TCN_SELCHANGE;
        }
        EXPECT_EQ(changed, c.tab >= 0) << "each found tab is another than the one before";
    }
}

}  // namespace
