// The per-page setting editor (template 137) opened from the Cover Page page as the user opens it,
// driven one action at a time: the list shown at opening, adding, deleting and moving rows, the
// page-number checks that refuse leaving a row, a list change or OK, the value choices, the tab
// numbers and tab positions, OK and Cancel; ending in the sheet's lists and settings.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/model/model_info.h"
#include "dproc/constraints/pps_lists.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/dialogs/per_page/per_page_editor.h"
#include "dproc/dialogs/per_page/per_page_lists.h"
#include "dproc/dialogs/per_page/per_page_setting_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/ui_actions.h"
#include "testkit/pictures.h"
#include "winplat/commctrl.h"

namespace {

struct Row {
    const char16_t* pages;
    LONG tab = 0;     // fgUseTabPaper
    LONG tabPos = 0;  // TabText.nTabPos
    const char16_t* text = u"";
};

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
int Items(HWND d) { return static_cast<int>(SendDlgItemMessageW(d, IDC_PPS_ROWS, LVM_GETITEMCOUNT, 0, 0)); }
int Selected(HWND d)
{
    return static_cast<int>(
        SendDlgItemMessageW(d, IDC_PPS_ROWS, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
std::u16string Cell(HWND d, int item, int sub)
{
    WCHAR text[256] = {};
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = text;
    it.cchTextMax = 256;
    SendDlgItemMessageW(d, IDC_PPS_ROWS, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    return text;
}
std::u16string Text(HWND d, int id)
{
    WCHAR text[256] = {};
    GetDlgItemTextW(d, id, text, 256);
    return text;
}
std::u16string ComboText(HWND d, int id)
{
    WCHAR text[128] = {};
    const LRESULT sel = SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0);
    if (sel >= 0) {
        SendDlgItemMessageW(d, id, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    }
    return text;
}
// The column of the list view whose header is `caption` (-1 when none).
int Column(HWND d, const char16_t* caption)
{
    HWND list = GetDlgItem(d, IDC_PPS_ROWS);
    for (int c = 0; c < 12; ++c) {
        WCHAR text[64] = {};
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT;
        col.pszText = text;
        col.cchTextMax = 64;
        if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col))) {
            return -1;
        }
        if (std::u16string(text) == caption) {
            return c;
        }
    }
    return -1;
}

class PerPageSettingDlgTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        dproctest::PageTest::SetUp();
        StartPages(nullptr);
    }
    void TearDown() override
    {
        if (page_) {
            DestroyWindow(page_);
        }
        dproctest::PageTest::TearDown();
    }
    // The Cover Page page as the sheet makes it (its lists loaded), per-page settings on.
    HWND CoverPage()
    {
        if (!page_) {
            // EMF spooling hands pages on without per-page lists: the administrator turned it off.
            GetSheetDevOption(&ctx_)->EMFSpool = 0;
            page_ = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_COVER_PAGE), sheet_,
                                       Prc_DocCoverPageProc_T2, reinterpret_cast<LPARAM>(&ctx_));
            EXPECT_NE(page_, nullptr);
            ShowWindow(page_, SW_SHOW);
            PSHNOTIFY active{};
            active.hdr.hwndFrom = sheet_;
            active.hdr.code = PSN_SETACTIVE;
            SendMessageW(page_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
            if (SendDlgItemMessageW(page_, IDC_COVER_PER_PAGE, BM_GETCHECK, 0, 0) != BST_CHECKED) {
                EXPECT_TRUE(ui_->Click(page_, IDC_COVER_PER_PAGE));
            }
        }
        return page_;
    }
    // The sheet's list `number` replaced by one with `rows` and a tab bank of `tabs`.
    void Seed(int number, std::initializer_list<Row> rows, LONG tabs = 5)
    {
        CoverPage();
        std::vector<ISPERPAGE> pages;
        for (const Row& r : rows) {
            ISPERPAGE p = GetDefaultPerPageEntry();
            std::u16string(r.pages).copy(p.szPageNumber, kPerPageNumberChars - 1);
            p.fgUseTabPaper = r.tab;
            p.TabText.nTabPos = r.tabPos;
            std::u16string(r.text).copy(p.TabText.szText, kTabTextChars - 1);
            p.nIndex = static_cast<LONG>(pages.size() + 1);
            pages.push_back(p);
        }
        INTERSHEETLIST list{};
        const std::u16string name = u"List " + std::u16string(1, static_cast<char16_t>(u'0' + number % 10));
        name.copy(list.szListName, kInterSheetListNameChars - 1);
        list.dwCount = static_cast<DWORD>(pages.size());
        list.pPages = pages.empty() ? nullptr : pages.data();
        list.TabPaper = GetDefTabPaper();
        list.TabPaper.nNumberOfTab = tabs;
        INTERSHEETLIST*& slot = Work().apPerPageLists[number - 1];
        FreeInterSheetList(slot);
        slot = CopyInterSheetList(&list);
        ASSERT_NE(slot, nullptr);
    }
    // The editor opened with the page's edit button, `drive` answering it.
    void Open(const std::function<void(HWND)>& drive)
    {
        HWND page = CoverPage();
        bool answered = false;
        ui_->AnswerDialog(IDD_PER_PAGE_SETTING, [&](HWND d) {
            answered = true;
            drive(d);
        });
        EXPECT_TRUE(ui_->Click(page, IDC_COVER_PER_PAGE_EDIT));
        EXPECT_TRUE(answered) << "the editor did not open";
    }
    // Clicks item `index` of the row list, as the user picks it.
    bool ClickItem(HWND d, int index)
    {
        RECT r{};
        r.left = LVIR_BOUNDS;
        HWND list = GetDlgItem(d, IDC_PPS_ROWS);
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
        if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
            return false;
        }
        return ui_->ClickAt(list, r.left + 30, (r.top + r.bottom) / 2);
    }
    // Selects the attribute line whose caption begins with `caption` and chooses `value`.
    bool ChooseAttr(HWND d, const char16_t* caption, const char16_t* value)
    {
        HWND attrs = GetDlgItem(d, IDC_PPS_ATTRS);
        const LRESULT n = SendMessageW(attrs, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            WCHAR line[128] = {};
            SendMessageW(attrs, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
            if (std::u16string(line).rfind(caption, 0) == 0) {
                return ui_->Select(attrs, static_cast<int>(i)) && ui_->ChooseText(GetDlgItem(d, IDC_PPS_VALUE), value);
            }
        }
        return false;
    }
    const INTERSHEETLIST* Sheet(int number) { return Work().apPerPageLists[number - 1]; }
    std::u16string Pages(int number, int row)
    {
        const INTERSHEETLIST* l = Sheet(number);
        return l && row < static_cast<int>(l->dwCount) ? std::u16string(l->pPages[row].szPageNumber) : u"(none)";
    }

    HWND page_ = nullptr;
};

// Opening on list 3: list 3 chosen, the body item selected, the template's values and the row
// controls disabled; a stored choice outside the ten lists opens list 1.
TEST_F(PerPageSettingDlgTest, OpensOnTheDocumentsList)
{
    Seed(3, {{u"2"}, {u"4-5"}});
    Oem().CoverMFP.nPerPageList = 3;
    Open([&](HWND d) {
        EXPECT_EQ(ComboText(d, IDC_PPS_LIST), u"List 3");
        EXPECT_EQ(Items(d), 4);
        EXPECT_EQ(Selected(d), 0);
        EXPECT_EQ(Cell(d, 1, 0), u"2");
        EXPECT_EQ(Cell(d, 2, 0), u"4-5");
        EXPECT_EQ(Cell(d, 3, 0), u"Following pages");
        for (int id : {IDC_PPS_PAGES, IDC_PPS_ATTRS, IDC_PPS_VALUE, IDC_PPS_UP, IDC_PPS_DOWN, IDC_PPS_DELETE}) {
            EXPECT_FALSE(Enabled(d, id)) << id;
        }
        EXPECT_TRUE(Enabled(d, IDC_PPS_ADD));
        EXPECT_EQ(Text(d, IDC_PPS_PAGES), u"");
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
    Oem().CoverMFP.nPerPageList = 0;
    Open([&](HWND d) {
        EXPECT_EQ(GetPerPageEditState().curList, 0);
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
    EXPECT_EQ(SHORT{Oem().CoverMFP.nPerPageList}, 0) << "Cancel keeps the stored choice";
}

// Add gives the template's values and focuses the page numbers; the 20th row disables Add, a
// delete enables it again; deleting the last row selects the last item; moving the first row up
// or the last one down does nothing; a move takes the row along.
TEST_F(PerPageSettingDlgTest, AddDeleteAndMove)
{
    Seed(1, {{u"1"},
             {u"2"},
             {u"3"},
             {u"4"},
             {u"5"},
             {u"6"},
             {u"7"},
             {u"8"},
             {u"9"},
             {u"10"},
             {u"11"},
             {u"12"},
             {u"13"},
             {u"14"},
             {u"15"},
             {u"16"},
             {u"17"},
             {u"18"}});
    Oem().CoverMFP.nPerPageList = 1;
    Open([&](HWND d) {
        EXPECT_TRUE(ui_->Click(d, IDC_PPS_ADD));
        EXPECT_EQ(Selected(d), 19);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_PPS_PAGES));
        EXPECT_EQ(Text(d, IDC_PPS_PAGES), u"");
        EXPECT_TRUE(ui_->Type(d, IDC_PPS_PAGES, u"19"));
        EXPECT_EQ(Cell(d, 19, 0), u"19");
        EXPECT_TRUE(Enabled(d, IDC_PPS_ADD));
        EXPECT_TRUE(ui_->Click(d, IDC_PPS_ADD));
        EXPECT_TRUE(ui_->Type(d, IDC_PPS_PAGES, u"20"));
        EXPECT_FALSE(Enabled(d, IDC_PPS_ADD)) << "20 rows";
        // The last row: Down is off, a click does nothing; Up moves it.
        EXPECT_FALSE(Enabled(d, IDC_PPS_DOWN));
        EXPECT_TRUE(ui_->Click(d, IDC_PPS_UP));
        EXPECT_EQ(Selected(d), 19);
        EXPECT_EQ(Cell(d, 19, 0), u"20");
        EXPECT_EQ(Cell(d, 20, 0), u"19");
        // Delete the last row: the last item is selected with the template's values.
        EXPECT_TRUE(ClickItem(d, 20));
        EXPECT_EQ(Selected(d), 20);
        EXPECT_TRUE(ui_->Click(d, IDC_PPS_DELETE));
        EXPECT_EQ(Items(d), 21);
        EXPECT_EQ(Selected(d), 20);
        EXPECT_EQ(Text(d, IDC_PPS_PAGES), u"");
        EXPECT_TRUE(Enabled(d, IDC_PPS_ADD));
        // The first row cannot go up.
        EXPECT_TRUE(ClickItem(d, 1));
        EXPECT_FALSE(Enabled(d, IDC_PPS_UP));
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_PPS_UP, BN_CLICKED), 0);
        EXPECT_EQ(Cell(d, 1, 0), u"1");
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    ASSERT_NE(Sheet(1), nullptr);
    ASSERT_EQ(DWORD{Sheet(1)->dwCount}, 19u);
    EXPECT_EQ(Pages(1, 18), u"20");
    // An added row starts from the template: the model's tray ("Same as Body") and staple ("Off"),
    // the job's own punch, a 12-point text.
    const ISPERPAGE added = Sheet(1)->pPages[18];
    EXPECT_EQ(LONG{added.nPaperSource}, 32767);
    EXPECT_EQ(SHORT{added.nStaple}, 0);
    EXPECT_EQ(SHORT{added.nHolePunch}, 255);
    EXPECT_EQ(DWORD{added.TabText.dwSize}, 12u);
    EXPECT_EQ(std::u16string(added.TabText.szFontName), u"Arial");
    for (DWORD i = 0; i < Sheet(1)->dwCount; ++i) {
        EXPECT_EQ(LONG{Sheet(1)->pPages[i].nIndex}, static_cast<LONG>(i + 1));
    }
}

// Empty page numbers: choosing another list and leaving the row are refused, the row stays.
TEST_F(PerPageSettingDlgTest, EmptyPageNumbersAreRefused)
{
    Seed(3, {{u"2"}});
    Oem().CoverMFP.nPerPageList = 3;
    int asked = 0;
    Open([&](HWND d) {
        EXPECT_TRUE(ui_->Click(d, IDC_PPS_ADD));
        ui_->AnswerMessageBox(u"Enter the page numbers", IDOK);
        EXPECT_TRUE(ui_->Choose(d, IDC_PPS_LIST, 4));
        ++asked;
        EXPECT_EQ(ComboText(d, IDC_PPS_LIST), u"List 3");
        EXPECT_EQ(SHORT{Oem().CoverMFP.nPerPageList}, 3);
        ui_->AnswerMessageBox(u"Enter the page numbers", IDOK);
        EXPECT_TRUE(ClickItem(d, 0));
        ++asked;
        EXPECT_EQ(Selected(d), 2) << "the empty row stays selected";
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_PPS_PAGES));
        EXPECT_TRUE(ui_->Type(d, IDC_PPS_PAGES, u"5"));
        EXPECT_TRUE(ClickItem(d, 0));
        EXPECT_EQ(Selected(d), 0);
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(DWORD{Sheet(3)->dwCount}, 1u) << "Cancel drops the added row";
}

// Page numbers checked at OK: overlaps of rows of one kind, malformed numbers, pages too high;
// a list that passes is stored in normal form.
TEST_F(PerPageSettingDlgTest, PageNumbersAtOk)
{
    const struct {
        const char16_t* first;
        const char16_t* second;   // null: one row
        const char16_t* message;  // null: OK passes
        const char16_t* stored;
    } cases[] = {
        {u"1-3", u"2-5", u"set more than once: 2-3", nullptr},
        {u"3,1-2", nullptr, nullptr, u"1-3"},
        {u"0", nullptr, u"not valid", nullptr},
        {u"01", nullptr, u"not valid", nullptr},
        {u"1,,2", nullptr, u"not valid", nullptr},
        {u"a", nullptr, u"not valid", nullptr},
        {u"10000", nullptr, u"too high", nullptr},
        {u"7,9-12,8", u"1", nullptr, u"7-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first, c.first + std::char_traits<char16_t>::length(c.first)));
        Seed(2, {});
        Oem().CoverMFP.nPerPageList = 2;
        Open([&](HWND d) {
            EXPECT_TRUE(ui_->Click(d, IDC_PPS_ADD));
            EXPECT_TRUE(ui_->Type(d, IDC_PPS_PAGES, c.first));
            if (c.second) {
                EXPECT_TRUE(ui_->Click(d, IDC_PPS_ADD));
                EXPECT_TRUE(ui_->Type(d, IDC_PPS_PAGES, c.second));
            }
            if (c.message) {
                // Refused: the dialog stays open for Cancel, which stores nothing.
                ui_->AnswerMessageBox(c.message, IDOK);
                EXPECT_TRUE(ui_->Click(d, IDOK));
                EXPECT_TRUE(ui_->Click(d, IDCANCEL));
            } else {
                EXPECT_TRUE(ui_->Click(d, IDOK));
            }
        });
        if (c.stored) {
            EXPECT_EQ(Pages(2, 0), c.stored);
        } else {
            EXPECT_EQ(DWORD{Sheet(2)->dwCount}, 0u);
        }
    }
}

// Cancel after a list change, added rows and the staple sub-dialog restores the list choice, the
// settings, the rows and the rule marks; OK keeps them.
TEST_F(PerPageSettingDlgTest, CancelRestoresEverything)
{
    Seed(3, {{u"2"}});
    Seed(5, {});
    Oem().CoverMFP.nPerPageList = 3;
    Oem().nStapleMode = 2;
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Open([&](HWND d) {
            EXPECT_TRUE(ui_->Choose(d, IDC_PPS_LIST, 4));
            EXPECT_EQ(SHORT{Oem().CoverMFP.nPerPageList}, 5);
            EXPECT_EQ(Items(d), 2);
            EXPECT_TRUE(ui_->Click(d, IDC_PPS_ADD));
            EXPECT_TRUE(ui_->Type(d, IDC_PPS_PAGES, u"4"));
            EXPECT_TRUE(ui_->Click(d, IDC_PPS_ADD));
            EXPECT_TRUE(ui_->Type(d, IDC_PPS_PAGES, u"6-8"));
            Oem().nStapleMode = 5;  // as a staple dialog would change it
            EXPECT_TRUE(ui_->Click(d, IDC_PPS_STAPLE));
            EXPECT_TRUE(ui_->Click(d, ok ? IDOK : IDCANCEL));
        });
        EXPECT_EQ(SHORT{Oem().CoverMFP.nPerPageList}, ok ? 5 : 3);
        EXPECT_EQ(BYTE{Oem().nStapleMode}, ok ? 5 : 2);
        EXPECT_EQ(DWORD{Sheet(5)->dwCount}, ok ? 2u : 0u);
        EXPECT_EQ(DWORD{Sheet(3)->dwCount}, 1u);
        if (ok) {
            EXPECT_EQ(Pages(5, 1), u"6-8");
        }
        Oem().CoverMFP.nPerPageList = 3;
        Oem().nStapleMode = 2;
        Seed(5, {});
    }
}

// With document changes not allowed the list and row controls are disabled after every change;
// the list view, OK and Cancel stay usable.
TEST_F(PerPageSettingDlgTest, NoDocumentChanges)
{
    Seed(1, {{u"3"}});
    Oem().CoverMFP.nPerPageList = 1;
    CoverPage();
    session_->dwPermission = 0;
    Open([&](HWND d) {
        const int locked[] = {1139, 1087, 1092, 1095, 1102, 1098, 1107, 1100, 1109, 1284, 1613,
                              1614, 2234, 1616, 1610, 1612, 1105, 1618, 1146, 1674, 1676};
        EXPECT_TRUE(ClickItem(d, 1));
        EXPECT_EQ(Selected(d), 1);
        for (int id : locked) {
            EXPECT_FALSE(Enabled(d, id)) << id;
        }
        EXPECT_TRUE(Enabled(d, IDC_PPS_ROWS));
        EXPECT_TRUE(Enabled(d, IDOK));
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
}

// Tab rows: the caption-position cells follow the tab numbering; a fixed position is chosen in the
// tab-position chooser; a changed tab bank resets the rows' positions to "continue".
TEST_F(PerPageSettingDlgTest, TabPositionsAndTabCount)
{
    Seed(4, {{u"3", 1, 0, u"Intro"}, {u"5", 1, 0, u"Method\r\nResults"}, {u"9"}});
    Oem().CoverMFP.nPerPageList = 4;
    Open([&](HWND d) {
        const int pos = Column(d, u"Caption Position");
        ASSERT_GT(pos, 0);
        EXPECT_EQ(Cell(d, 1, pos), u"*1/5");
        EXPECT_EQ(Cell(d, 2, pos), u"*2/5");
        EXPECT_EQ(Cell(d, 3, pos), u"");
        EXPECT_TRUE(ClickItem(d, 1));
        EXPECT_TRUE(Enabled(d, IDC_PPS_TABPOS));
        EXPECT_EQ(ComboText(d, IDC_PPS_TABPOS), u"Continue from the previous tab");
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_PPS_TABPOS, CB_GETCOUNT, 0, 0), 6);
        EXPECT_TRUE(ui_->Choose(d, IDC_PPS_TABPOS, 4));
        EXPECT_EQ(Cell(d, 1, pos), u"4/5");
        EXPECT_EQ(Cell(d, 2, pos), u"*5/5");
        EXPECT_TRUE(ClickItem(d, 2));
        EXPECT_FALSE(testkit::SaveWindowPicture(d, "per_page", "editor_tab_rows").empty());
        EXPECT_TRUE(ClickItem(d, 3));
        EXPECT_FALSE(testkit::SaveWindowPicture(d, "per_page", "editor_sheet_row").empty());
        EXPECT_TRUE(ClickItem(d, 0));
        EXPECT_FALSE(testkit::SaveWindowPicture(d, "per_page", "editor_body").empty());
        // The tab-paper dialog changes the bank in the published working list: positions reset.
        GetPerPageEditState().workLists[3]->TabPaper.nNumberOfTab = 8;
        EXPECT_TRUE(ui_->Click(d, IDC_PPS_TABPAPER));
        EXPECT_EQ(Cell(d, 1, pos), u"*1/8");
        EXPECT_EQ(Cell(d, 2, pos), u"*2/8");
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(LONG{Sheet(4)->pPages[0].TabText.nTabPos}, 0);
    EXPECT_EQ(LONG{Sheet(4)->TabPaper.nNumberOfTab}, 8);
}

// Choosing values: the row and its cells take them; with the binding edge on the left the staple
// options that do not suit it are marked.
TEST_F(PerPageSettingDlgTest, ValuesAndStapleMarks)
{
    Seed(1, {{u"2"}});
    Oem().CoverMFP.nPerPageList = 1;
    Oem().nBinding = 15;  // the left edge
    Open([&](HWND d) {
        EXPECT_TRUE(ClickItem(d, 1));
        EXPECT_TRUE(ChooseAttr(d, u"Print Type", u"2-Sided"));
        EXPECT_EQ(Cell(d, 1, Column(d, u"Print Type")), u"2-Sided");
        EXPECT_TRUE(ChooseAttr(d, u"Tab Paper", u"On"));
        EXPECT_TRUE(Enabled(d, IDC_PPS_TABTEXT));
        EXPECT_TRUE(ui_->Type(d, IDC_PPS_TABTEXT, u"Chapter 1"));
        EXPECT_EQ(Cell(d, 1, Column(d, u"Caption")), u"Chapter 1");
        EXPECT_TRUE(Enabled(d, IDC_PPS_TABTEXT_DETAIL));
        EXPECT_FALSE(testkit::SaveWindowPicture(d, "per_page", "editor_tab_preview").empty());
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(LONG{Sheet(1)->pPages[0].nPrintType}, 2);
    EXPECT_EQ(LONG{Sheet(1)->pPages[0].fgUseTabPaper}, 1);
    EXPECT_EQ(std::u16string(Sheet(1)->pPages[0].TabText.szText), u"Chapter 1");
    // The staple list's marks by binding edge (left, 15).
    const MEDIAROW* staples = GetModelInfo()->pPerPageStaple;
    ASSERT_NE(staples, nullptr);
    std::string marked;
    for (const MEDIAROW* r = staples; r->hd.szKey[0]; ++r) {
        if (r->hd.nFlag) {
            marked += std::string(r->hd.szKey) + " ";
        }
    }
    EXPECT_EQ(marked, "PPSOneStapleRTop PPSTwoStaplesR PPSTwoStaplesTop ");
}

// A row the rules correct (no staple on transparencies) asks when it is selected: No shows the
// template's values with an empty page-number edit and the row controls disabled, and the row keeps
// its values; Yes takes the corrected row.
TEST_F(PerPageSettingDlgTest, CorrectedRowAsksWhenSelected)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        Seed(1, {{u"2"}, {u"4"}});
        Work().apPerPageLists[0]->pPages[0].nStaple = 1;
        Oem().CoverMFP.nPerPageList = 1;
        Oem().PTInfoAuto.nPaperType2 = 270;  // transparencies
        Open([&](HWND d) {
            ui_->AnswerMessageBox(u"Staple will be set to Off.", answer);
            EXPECT_TRUE(ClickItem(d, 1));
            EXPECT_EQ(Selected(d), 1);
            const int staple = Column(d, u"Staple");
            if (answer == IDNO) {
                EXPECT_EQ(Text(d, IDC_PPS_PAGES), u"");
                EXPECT_FALSE(Enabled(d, IDC_PPS_PAGES));
                EXPECT_FALSE(Enabled(d, IDC_PPS_VALUE));
                EXPECT_EQ(Cell(d, 1, staple), u"Staple");
                EXPECT_FALSE(testkit::SaveWindowPicture(d, "per_page", "editor_declined").empty());
            } else {
                EXPECT_EQ(Text(d, IDC_PPS_PAGES), u"2");
                EXPECT_TRUE(Enabled(d, IDC_PPS_PAGES));
                EXPECT_EQ(Cell(d, 1, staple), u"Off");
            }
            EXPECT_TRUE(ui_->Click(d, IDOK));
        });
        EXPECT_EQ(SHORT{Sheet(1)->pPages[0].nStaple}, answer == IDYES ? 0 : 1);
        EXPECT_EQ(SHORT{Sheet(1)->pPages[0].nCorrected}, answer == IDYES ? 0 : 1) << "the rules' mark stays";
    }
}

// The tab numbering by itself: first pages in order, two rows a page, fixed positions, the wrap
// at the end of the bank, rows without a number, a list without tabs.
TEST(PerPageTabNumbers, Table)
{
    struct Case {
        const char* what;
        std::vector<Row> rows;
        LONG tabs;
        std::vector<std::u16string> cells;
    } const cases[] = {
        {"continued", {{u"3", 1}, {u"5", 1}}, 5, {u"*1/5", u"*2/5"}},
        {"fixed then continued", {{u"3", 1, 4}, {u"5", 1}}, 5, {u"4/5", u"*5/5"}},
        {"wrap", {{u"3", 1, 5}, {u"5", 1}}, 5, {u"5/5", u"*1/5"}},
        {"page order, not row order", {{u"9", 1}, {u"2-4", 1}}, 5, {u"*2/5", u"*1/5"}},
        {"three on one page", {{u"7", 1}, {u"7", 1}, {u"7", 1}}, 5, {u"*1/5", u"*2/5", u""}},
        {"non-digit start", {{u"a3", 1}, {u"4", 1}}, 5, {u"", u"*1/5"}},
        {"no tab paper", {{u"3", 0}, {u"4", 1}}, 5, {u"", u"*1/5"}},
        {"no tabs", {{u"3", 1}}, 0, {u""}},
        {"bank above 15", {{u"3", 1, 15}, {u"4", 1}}, 99, {u"15/15", u"*1/15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ISPERPAGE> pages(c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            std::u16string(c.rows[i].pages).copy(pages[i].szPageNumber, kPerPageNumberChars - 1);
            pages[i].fgUseTabPaper = c.rows[i].tab;
            pages[i].TabText.nTabPos = c.rows[i].tabPos;
        }
        INTERSHEETLIST list{};
        list.dwCount = static_cast<DWORD>(pages.size());
        list.pPages = pages.data();
        list.TabPaper.nNumberOfTab = c.tabs;
        LONG numbers[kTabNumberSlots];
        LONG starts[kTabNumberSlots];
        ComputeTabNumbers(&list, numbers, starts);
        for (size_t i = 0; i < pages.size(); ++i) {
            WCHAR cell[32];
            FormatTabNumberCell(pages[i], numbers[i], GetPerPageTabCount(&list), cell, 32);
            EXPECT_EQ(std::u16string(cell), c.cells[i]) << "row " << i;
        }
    }
}

}  // namespace
