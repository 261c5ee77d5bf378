// The list view in report view: the notifications of changes from code and of the user's actions
// (one table per behaviour, a refused LVN_ITEMCHANGING among them), items, sub-items, columns,
// states, geometry, image lists and owner drawing.
#include "comctl/tests/comctl_fixture.h"

namespace {

using namespace comctltest;

constexpr int kList = 20;

class ListViewTest : public UiTest {
protected:
    // A dialog with a report-view list of three columns and `rows` items ("row 0", ...; item data
    // 100 + index; sub-items "a0"/"b0", ...). Its procedure refuses LVN_ITEMCHANGING for an item
    // that would become selected while refuseItem_ names it.
    HWND ListDialog(DWORD listStyle, int rows = 3)
    {
        DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION, 200, 120, u"List");
        t.Control(WC_LISTVIEWW, u"", kList, WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | listStyle, 5, 5, 190,
                  90);
        t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 100, 50, 14);
        HWND dlg = Dialog(t, [this](HWND h, UINT m, WPARAM, LPARAM l) -> INT_PTR {
            if (m == WM_NOTIFY) {
                const auto* nm = reinterpret_cast<const NMLISTVIEW*>(l);
                if (nm->hdr.code == LVN_ITEMCHANGING && nm->iItem == refuseItem_ &&
                    (nm->uNewState & ~nm->uOldState & LVIS_SELECTED)) {
                    return Answer(h, TRUE);
                }
            }
            return FALSE;
        });
        HWND list = GetDlgItem(dlg, kList);
        const char16_t* heads[] = {u"Name", u"Size", u"Kind"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = const_cast<LPWSTR>(heads[c]);
            col.cx = 80;
            EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col)), c);
        }
        for (int i = 0; i < rows; ++i) {
            AddRow(list, i);
        }
        return dlg;
    }
    static void AddRow(HWND list, int i)
    {
        std::u16string text = u"row " + std::u16string(1, static_cast<char16_t>(u'0' + i));
        LVITEMW it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = i;
        it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(text.c_str()));
        it.lParam = 100 + i;
        const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
        for (int sub = 1; sub <= 2; ++sub) {
            std::u16string cell(1, sub == 1 ? u'a' : u'b');
            cell += static_cast<char16_t>(u'0' + i);
            LVITEMW st{};
            st.iSubItem = sub;
            st.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(cell.c_str()));
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&st));
        }
    }
    static BOOL SetState(HWND list, int i, UINT state, UINT mask)
    {
        LVITEMW it{};
        it.state = state;
        it.stateMask = mask;
        return static_cast<BOOL>(
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
    }
    static UINT StateOf(HWND list, int i)
    {
        return static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), 0xFF));
    }
    static POINT RowPoint(HWND list, int i)
    {
        RECT r{LVIR_LABEL, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    int refuseItem_ = -1;
};

ExpectedMsg Changing(int item) { return NotifyItem(kList, LVN_ITEMCHANGING, item); }

ExpectedMsg Changed(int item) { return NotifyItem(kList, LVN_ITEMCHANGED, item); }

struct Case {
    const char* name;
    DWORD style;
    int refuse;
    std::function<void(HWND dlg, HWND list, UiScript& u)> action;
    std::vector<ExpectedMsg> expected;
    std::function<void(HWND list)> check;
};

TEST_F(ListViewTest, NotificationSequences)
{
    const UINT SF = LVIS_SELECTED | LVIS_FOCUSED;
    auto click = [](HWND list, int i, UiScript& u) {
        POINT p = RowPoint(list, i);
        EXPECT_TRUE(u.ClickAt(list, p.x, p.y));
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"selecting from code in a single-selection list", LVS_SINGLESEL, -1,
         [&](HWND, HWND list, UiScript&) { EXPECT_TRUE(SetState(list, 1, SF, SF)); },
         {Changing(1), Changing(0), Changed(0), Changing(0), Changed(0), Changed(1)},
         [&](HWND list) {
             EXPECT_EQ(StateOf(list, 0), 0u);
             EXPECT_EQ(StateOf(list, 1), SF);
         }},
        {"a refused LVN_ITEMCHANGING from code changes nothing", LVS_SINGLESEL, 1,
         [&](HWND, HWND list, UiScript&) { EXPECT_FALSE(SetState(list, 1, SF, SF)); },
         {Changing(1)},
         [&](HWND list) {
             EXPECT_EQ(StateOf(list, 0), SF);
             EXPECT_EQ(StateOf(list, 1), 0u);
         }},
        {"a state that is already set notifies nothing", LVS_SINGLESEL, -1,
         [&](HWND, HWND list, UiScript&) { EXPECT_TRUE(SetState(list, 0, LVIS_SELECTED, LVIS_SELECTED)); },
         {},
         nullptr},
        {"every item from code (index -1)", 0, -1,
         [&](HWND, HWND list, UiScript&) { EXPECT_TRUE(SetState(list, -1, LVIS_SELECTED, LVIS_SELECTED)); },
         {Changing(1), Changed(1), Changing(2), Changed(2)},
         [&](HWND list) { EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 3); }},
        {"the text of an item from code", LVS_SINGLESEL, -1,
         [&](HWND, HWND list, UiScript&) {
             LVITEMW it{};
             it.pszText = const_cast<LPWSTR>(u"renamed");
             EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&it)));
             it.iSubItem = 1;
             EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&it)));
         },
         {Changing(2), Changed(2)},
         nullptr},
        {"the user's click on another item", LVS_SINGLESEL, -1,
         [&](HWND, HWND list, UiScript& u) { click(list, 2, u); },
         {Notify(kList, NM_SETFOCUS), Changing(0), Changed(0), Changing(2), Changing(0), Changed(0), Changed(2),
          NotifyItem(kList, NM_CLICK, 2)},
         [&](HWND list) {
             EXPECT_EQ(StateOf(list, 2), SF);
             EXPECT_EQ(StateOf(list, 0), 0u);
         }},
        {"the user's click refused by LVN_ITEMCHANGING", LVS_SINGLESEL, 2,
         [&](HWND, HWND list, UiScript& u) { click(list, 2, u); },
         {Notify(kList, NM_SETFOCUS), Changing(0), Changed(0), Changing(2), NotifyItem(kList, NM_CLICK, 2)},
         [&](HWND list) {
             EXPECT_EQ(StateOf(list, 2), 0u);
             EXPECT_EQ(StateOf(list, 0), static_cast<UINT>(LVIS_FOCUSED)) << "the old item lost its selection";
         }},
        {"a click below the items", LVS_SINGLESEL, -1,
         [&](HWND, HWND list, UiScript& u) {
             RECT r;
             GetClientRect(list, &r);
             EXPECT_TRUE(u.ClickAt(list, 20, r.bottom - 3));
         },
         {Notify(kList, NM_SETFOCUS), Changing(0), Changed(0), NotifyItem(kList, NM_CLICK, -1)},
         nullptr},
        {"a double click", LVS_SINGLESEL, -1,
         [&](HWND, HWND list, UiScript&) {
             POINT p = RowPoint(list, 1);
             ZPlat_UserClick(list, p.x, p.y, ZPLAT_CLICK_DOUBLE);
         },
         {Notify(kList, NM_SETFOCUS), Changing(0), Changed(0), Changing(1), Changing(0), Changed(0), Changed(1),
          NotifyItem(kList, NM_CLICK, 1), NotifyItem(kList, NM_DBLCLK, 1), NotifyItem(kList, LVN_ITEMACTIVATE, 1)},
         nullptr},
        {"a right click on an item", LVS_SINGLESEL, -1,
         [&](HWND, HWND list, UiScript&) {
             POINT p = RowPoint(list, 1);
             ZPlat_UserClick(list, p.x, p.y, ZPLAT_CLICK_RIGHT);
         },
         {Notify(kList, NM_SETFOCUS), Changing(0), Changed(0), Changing(1), Changing(0), Changed(0), Changed(1),
          NotifyItem(kList, NM_RCLICK, 1), AnyOf(WM_CONTEXTMENU)},
         nullptr},
        {"the Down key", LVS_SINGLESEL, -1,
         [&](HWND, HWND list, UiScript& u) {
             SetFocus(list);
             u.Press(VK_DOWN);
         },
         {Notify(kList, NM_SETFOCUS), Notify(kList, LVN_KEYDOWN), Changing(0), Changed(0), Changing(1), Changing(0),
          Changed(0), Changed(1)},
         [&](HWND list) { EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1); }},
        {"a key the list does not use", LVS_SINGLESEL, -1,
         [&](HWND, HWND list, UiScript& u) {
             SetFocus(list);
             u.Press(VK_F4);
         },
         {Notify(kList, NM_SETFOCUS), Notify(kList, LVN_KEYDOWN)},
         nullptr},
        {"a click on a column header", 0, -1,
         [&](HWND, HWND list, UiScript& u) {
             HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
             RECT r;
             SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
             EXPECT_TRUE(u.ClickAt(header, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
         },
         {NotifyItem(kList, LVN_COLUMNCLICK, -1)},
         nullptr},
        {"deleting an item", 0, -1,
         [&](HWND, HWND list, UiScript&) { EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0)); },
         {NotifyItem(kList, LVN_DELETEITEM, 1)},
         [&](HWND list) { EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2); }},
        {"deleting all items", 0, -1,
         [&](HWND, HWND list, UiScript&) { EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0)); },
         {NotifyItem(kList, LVN_DELETEALLITEMS, -1), NotifyItem(kList, LVN_DELETEITEM, 2),
          NotifyItem(kList, LVN_DELETEITEM, 1), NotifyItem(kList, LVN_DELETEITEM, 0)},
         [&](HWND list) { EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0); }},
        {"inserting an item", 0, -1,
         [&](HWND, HWND list, UiScript&) { AddRow(list, 3); },
         {NotifyItem(kList, LVN_INSERTITEM, 3)},
         nullptr},
        {"destroying the list deletes its items", 0, -1,
         [&](HWND, HWND list, UiScript&) { DestroyWindow(list); },
         {NotifyItem(kList, LVN_DELETEITEM, 2), NotifyItem(kList, LVN_DELETEITEM, 1),
          NotifyItem(kList, LVN_DELETEITEM, 0)},
         nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refuseItem_ = -1;
        HWND dlg = ListDialog(c.style);
        ASSERT_NE(dlg, nullptr);
        HWND list = GetDlgItem(dlg, kList);
        SetState(list, 0, SF, SF);
        SetFocus(GetDlgItem(dlg, IDOK));
        refuseItem_ = c.refuse;
        MessageLog log(dlg);
        c.action(dlg, list, ui());
        EXPECT_TRUE(SameMessages(log.Significant({DM_GETDEFID}), c.expected));
        if (c.check) {
            c.check(list);
        }
        DestroyWindow(dlg);
    }
}

TEST_F(ListViewTest, NotificationsCarryTheItemAndItsStates)
{
    HWND dlg = ListDialog(LVS_SINGLESEL);
    HWND list = GetDlgItem(dlg, kList);
    MessageLog log(dlg);
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<MsgRecord> got = NotificationsOf(log, kList);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].notify.item, 1);
    EXPECT_EQ(got[0].notify.newState, static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(got[0].notify.oldState, 0u);
    EXPECT_EQ(got[0].notify.changed, static_cast<UINT>(LVIF_STATE));
    EXPECT_EQ(got[0].notify.param, 101) << "the item data";
}

TEST_F(ListViewTest, ItemsSubItemsAndColumns)
{
    HWND dlg = ListDialog(0);
    HWND list = GetDlgItem(dlg, kList);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    WCHAR buf[32] = {};
    LVITEMW it{};
    it.iSubItem = 2;
    it.pszText = buf;
    it.cchTextMax = 32;
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&it)), 2);
    EXPECT_EQ(std::u16string(buf), u"b1");
    it.cchTextMax = 2;
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&it)), 1) << "cut to the buffer";
    LVITEMW get{};
    get.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    get.iItem = 2;
    get.stateMask = 0xFF;
    get.pszText = buf;
    get.cchTextMax = 32;
    EXPECT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(std::u16string(buf), u"row 2");
    EXPECT_EQ(get.lParam, 102);
    get.iItem = 9;
    EXPECT_FALSE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));

    LVITEMW set{};
    set.mask = LVIF_PARAM;
    set.iItem = 0;
    set.lParam = 7;
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
    LVFINDINFOW fi{};
    fi.flags = LVFI_PARAM;
    fi.lParam = 7;
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 0);
    fi.flags = LVFI_STRING;
    fi.psz = u"ROW 1";
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 1);

    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 80);
    EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(50, 0)));
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 50);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(ClassOf(header), u"SysHeader32");
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
    RECT hr;
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&hr));
    EXPECT_EQ(hr.right - hr.left, 50) << "the header follows the column";
    EXPECT_EQ(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0), 6);
    EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
    const int autoWidth = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    const int textWidth =
        static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(u"row 0")));
    EXPECT_GT(textWidth, 10);
    EXPECT_GE(autoWidth, textWidth);
    EXPECT_LT(autoWidth, textWidth + 20);
    EXPECT_TRUE(SendMessageW(list, LVM_DELETECOLUMN, 2, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(ListViewTest, StatesAndGeometry)
{
    HWND dlg = ListDialog(0, 30);
    HWND list = GetDlgItem(dlg, kList);
    EXPECT_TRUE(SetState(list, 4, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(SetState(list, 7, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 2) << "multiple selection without LVS_SINGLESEL";
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 4);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 4, LVNI_SELECTED), 7);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 7, LVNI_SELECTED), -1);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 7);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 4, LVIS_SELECTED), LVIS_SELECTED);

    RECT b{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&b)));
    RECT b0{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&b0));
    const int height = b.bottom - b.top;
    EXPECT_GT(height, 10);
    EXPECT_EQ(b.top, b0.bottom);
    EXPECT_EQ(b.right - b.left, 240) << "the row spans the columns";
    RECT cell{LVIR_BOUNDS, 2, 0, 0};
    ASSERT_TRUE(SendMessageW(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell)));
    EXPECT_EQ(cell.left, 160);
    EXPECT_EQ(cell.right, 240);
    LVHITTESTINFO ht{};
    ht.pt = POINT{170, b.top + 2};
    EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 1);
    EXPECT_EQ(ht.iSubItem, 2);
    EXPECT_NE(ht.flags & LVHT_ONITEM, 0u);
    ht.pt = POINT{170, 5};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), -1) << "on the header";

    const int perPage = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GT(perPage, 2);
    EXPECT_LT(perPage, 30);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 20, FALSE));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 20 - perPage + 1);
    EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 3, FALSE));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3);

    EXPECT_EQ(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0), static_cast<LRESULT>(CLR_DEFAULT));
    EXPECT_EQ(SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
}

TEST_F(ListViewTest, SortedInsertion)
{
    HWND dlg = ListDialog(LVS_SORTASCENDING, 0);
    HWND list = GetDlgItem(dlg, kList);
    for (const char16_t* s : {u"pear", u"Apple", u"fig"}) {
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = 99;
        it.pszText = const_cast<LPWSTR>(s);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
    WCHAR buf[16];
    LVITEMW it{};
    it.pszText = buf;
    it.cchTextMax = 16;
    std::vector<std::u16string> order;
    for (int i = 0; i < 3; ++i) {
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
        order.emplace_back(buf);
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"Apple", u"fig", u"pear"}));
}

TEST_F(ListViewTest, OwnerDrawnRowsAndImageLists)
{
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    DialogTemplate t(WS_POPUP | WS_VISIBLE, 200, 100);
    t.Control(WC_LISTVIEWW, u"", kList, WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL, 5, 5,
              190, 90);
    HWND dlg = Dialog(t, [&](HWND, UINT m, WPARAM, LPARAM l) -> INT_PTR {
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            measured.push_back(*mis);
            mis->itemHeight = 21;
            return TRUE;
        }
        if (m == WM_DRAWITEM) {
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
            return TRUE;
        }
        return FALSE;
    });
    HWND list = GetDlgItem(dlg, kList);
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(measured[0].CtlType, static_cast<UINT>(ODT_LISTVIEW));
    EXPECT_EQ(measured[0].CtlID, static_cast<UINT>(kList));
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH;
    col.cx = 120;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < 2; ++i) {
        AddRow(list, i);
    }
    SetState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(list);
    drawn.clear();
    testkit::SaveWindowPicture(dlg, "comctl", "listview_ownerdraw");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].CtlType, static_cast<UINT>(ODT_LISTVIEW));
    EXPECT_EQ(drawn[0].itemID, 0u);
    EXPECT_EQ(drawn[0].itemData, 100u);
    EXPECT_EQ(drawn[0].itemState, 0u);
    EXPECT_EQ(drawn[1].itemState, static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
    EXPECT_EQ(drawn[1].rcItem.bottom - drawn[1].rcItem.top, 21) << "the measured height";
    EXPECT_EQ(drawn[1].rcItem.right - drawn[1].rcItem.left, 120);

    HIMAGELIST il = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 2, 0);
    EXPECT_EQ(SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(il)), 0);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), il);
    DestroyWindow(dlg);
    EXPECT_FALSE(ImageList_Destroy(il)) << "a list without LVS_SHAREIMAGELISTS destroys its image lists";
}

TEST_F(ListViewTest, Picture)
{
    HWND dlg = ListDialog(LVS_SINGLESEL | LVS_SHOWSELALWAYS, 5);
    HWND list = GetDlgItem(dlg, kList);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SetState(list, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(list);
    testkit::Picture p = testkit::SnapshotWindow(dlg);
    ASSERT_GT(p.width, 0);
    testkit::SaveWindowPicture(dlg, "comctl", "listview_report");
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    POINT pt{r.right - 5, (r.top + r.bottom) / 2};
    MapWindowPoints(list, dlg, &pt, 1);
    RECT wr, cr;
    GetWindowRect(dlg, &wr);
    GetClientRect(dlg, &cr);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    const COLORREF c = p.At(pt.x + origin.x - wr.left, pt.y + origin.y - wr.top);
    EXPECT_EQ(c, GetSysColor(COLOR_HIGHLIGHT)) << "a full-row selection";
}

// Columns wider than the list scroll sideways, as a user moves them: a scroll bar along the
// bottom (the rows above it), its arrows and track, Left and Right; cells, hit tests and the
// header follow, the view stays inside the columns, and a click on the bar selects nothing.
TEST_F(ListViewTest, ColumnsWiderThanTheListScrollSideways)
{
    HWND dlg = ListDialog(LVS_SINGLESEL, 30);
    HWND list = GetDlgItem(dlg, kList);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT client{};
    GetClientRect(list, &client);
    const int perPageNarrow = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    for (int c = 0; c < 3; ++c) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), MAKELPARAM(200, 0));
    }
    ASSERT_GT(600, client.right) << "the columns pass the right edge";
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    RECT row0{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row0));
    const int rowHeight = row0.bottom - row0.top;
    EXPECT_EQ(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), (client.bottom - row0.top - bar) / rowHeight)
        << "the bar takes its height from the rows";
    EXPECT_LE(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), perPageNarrow);

    auto cellLeft = [&](int col) {
        RECT r{LVIR_BOUNDS, col, 0, 0};
        SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        return static_cast<int>(r.left);
    };
    auto headerLeft = [&] {
        RECT hr{};
        GetWindowRect(header, &hr);
        POINT p{hr.left, hr.top};
        ScreenToClient(list, &p);
        return static_cast<int>(p.x);
    };
    const int midBar = client.bottom - bar / 2;
    const int maxLeft = 600 - client.right;
    struct Step {
        const char* what;
        std::function<void()> act;
        int left;  // how far the columns are scrolled afterwards
    };
    // clang-format off
    const Step steps[] = {
        {"the right arrow", [&] { EXPECT_TRUE(ui().ClickAt(list, client.right - 3, midBar)); }, 16},
        {"Right", [&] { SetFocus(list); ui().Press(VK_RIGHT); }, 32},
        {"Left", [&] { ui().Press(VK_LEFT); }, 16},
        {"the left arrow", [&] { EXPECT_TRUE(ui().ClickAt(list, 3, midBar)); }, 0},
        {"the left arrow at the start", [&] { EXPECT_TRUE(ui().ClickAt(list, 3, midBar)); }, 0},
        {"the track right of the thumb", [&] { EXPECT_TRUE(ui().ClickAt(list, client.right - bar - 2, midBar)); },
         std::min(maxLeft, static_cast<int>(client.right))},
        {"the track again, up to the end", [&] { EXPECT_TRUE(ui().ClickAt(list, client.right - bar - 2, midBar)); },
         maxLeft},
        {"LVM_SCROLL to the left", [&] { SendMessageW(list, LVM_SCROLL, static_cast<WPARAM>(-40), 0); },
         maxLeft - 40},
        {"WM_HSCROLL SB_LEFT", [&] { SendMessageW(list, WM_HSCROLL, SB_LEFT, 0); }, 0},
    };
    // clang-format on
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        EXPECT_EQ(cellLeft(1), 200 - st.left);
        EXPECT_EQ(cellLeft(2), 400 - st.left);
        EXPECT_EQ(headerLeft(), -st.left) << "the header moves with the columns";
    }
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 0) << "clicks on the bar select no row";

    SendMessageW(list, WM_HSCROLL, SB_RIGHT, 0);
    LVHITTESTINFO ht{};
    ht.pt = POINT{client.right - 5, row0.top + 2};
    EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 0);
    EXPECT_EQ(ht.iSubItem, 2) << "the last column under the right edge";
    ht.pt = POINT{client.right / 2, midBar};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), -1) << "on the bar";
    testkit::SaveWindowPicture(dlg, "comctl", "listview_scrolled_sideways");
    const testkit::Picture shown = testkit::SnapshotWindow(list);
    RECT lw{};
    GetWindowRect(list, &lw);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    const int dx = origin.x - lw.left, dy = origin.y - lw.top;
    EXPECT_EQ(shown.At(dx + client.right - bar - 3, dy + midBar), GetSysColor(COLOR_BTNFACE))
        << "the thumb at the right end of the track";
    EXPECT_EQ(shown.At(dx + bar + 3, dy + midBar), GetSysColor(COLOR_SCROLLBAR)) << "the track left of it";

    SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(20, 0));
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(20, 0));
    EXPECT_EQ(cellLeft(1), 200) << "narrower columns bring the view back to the start";
    EXPECT_EQ(headerLeft(), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), perPageNarrow) << "and the bar is gone";
}

// A column as wide as its caption and the header's two margins (what LVSCW_AUTOSIZE_USEHEADER
// gives a column without wider cells) shows its whole caption: the header draws it from the
// margin, as the caption alone drawn there looks.
TEST_F(ListViewTest, HeaderShowsTheCaptionOfAColumnAsWideAsIt)
{
    HWND dlg = ListDialog(LVS_SINGLESEL, 0);
    HWND list = GetDlgItem(dlg, kList);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<LPWSTR>(u"Profile Name");
    SendMessageW(list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    const int margin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    RECT item{};
    SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const testkit::Picture shown = testkit::SnapshotWindow(header);
    // The caption alone, in the header's font and colours, from the margin.
    testkit::Canvas alone(item.right - item.left, item.bottom - item.top);
    RECT all{0, 0, item.right - item.left, item.bottom - item.top};
    FillRect(alone.dc(), &all, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(alone.dc(), reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)));
    SetBkMode(alone.dc(), TRANSPARENT);
    SetTextColor(alone.dc(), GetSysColor(COLOR_BTNTEXT));
    RECT text{margin, 2, all.right - margin, all.bottom - 2};
    DrawTextW(alone.dc(), u"Profile Name", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    RECT calc{0, 0, 1000, 100};
    DrawTextW(alone.dc(), u"Profile Name", -1, &calc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(alone.dc(), old);
    const testkit::Picture expected = alone.Pixels();
    ASSERT_GE(shown.width, item.right);
    EXPECT_EQ(item.right - item.left, calc.right + 2 * margin) << "as wide as the caption and the margins";
    int differing = 0;
    for (int y = 2; y < all.bottom - 2; ++y) {
        for (int x = margin; x < margin + calc.right; ++x) {
            differing += shown.At(item.left + x, item.top + y) != expected.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "the caption is drawn whole, without an ellipsis";
}

}  // namespace
