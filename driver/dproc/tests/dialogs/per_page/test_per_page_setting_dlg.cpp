// The per-page setting editor (template 137) opened from the Cover Page page as the user opens it,
// driven one action at a time: the list shown at opening, adding, deleting and moving rows, the
// page-number checks that refuse leaving a row, a list change or OK, the value choices, the tab
// numbers and tab positions, OK and Cancel; ending in the sheet's lists and settings.
#include "dproc/tests/dialogs/per_page/per_page_fixture.h"
#include "testsupport/layout_check.h"

namespace {

using namespace perpagetest;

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

// A row with tab paper: the tab preview's caption lines (the pages, the tab position) each stand on
// a band of the backdrop's dark colour, also the one that lies over the light sheet picture, and
// the list's cells and captions are whole (testsupport/layout_check.h).
TEST_F(PerPageSettingDlgTest, TabPreviewCaptionsAreReadableAndCellsWhole)
{
    Seed(1, {{u"2"}});
    Oem().CoverMFP.nPerPageList = 1;
    Open([&](HWND d) {
        EXPECT_TRUE(ClickItem(d, 1));
        EXPECT_TRUE(ChooseAttr(d, u"Tab Paper", u"On"));
        EXPECT_TRUE(ui_->Type(d, IDC_PPS_TABTEXT, u"Chapter 1"));
        const std::vector<std::string> faults = uilayout::LayoutFaults(d);
        EXPECT_TRUE(faults.empty()) << uilayout::Lines(faults);
        // The preview drawn into a canvas of its size, as its WM_DRAWITEM draws it.
        HWND preview = GetDlgItem(d, IDC_PPS_PREVIEW);
        RECT r{};
        GetClientRect(preview, &r);
        testkit::Canvas canvas(r.right, r.bottom);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = IDC_PPS_PREVIEW;
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = preview;
        item.hDC = canvas.dc();
        item.rcItem = r;
        SendMessageW(d, WM_DRAWITEM, IDC_PPS_PREVIEW, reinterpret_cast<LPARAM>(&item));
        const testkit::Picture p = canvas.Pixels();
        // The caption lines lie from 5 pixels below the top, one line of the bold 9-point caption
        // font each: the pages (0), the tab paper's name (1, empty here) and the tab position (2).
        // Just left of where their text begins (x 4) every pixel of lines 0 and 2 is dark.
        LOGFONTW lf{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfHeight = -MulDiv(9, GetDeviceCaps(canvas.dc(), LOGPIXELSY), 72);
        lf.lfWeight = FW_BOLD;
        testkit::UseFont font(canvas.dc(), CreateFontIndirectW(&lf));
        RECT line{0, 0, 200, 0};
        const int height = DrawTextW(canvas.dc(), u"Pages", -1, &line, DT_SINGLELINE | DT_CALCRECT);
        ASSERT_GT(height, 0);
        for (int n : {0, 2}) {
            for (int y = 5 + n * height; y < 5 + (n + 1) * height; ++y) {
                const COLORREF c = p.At(4, y);
                const int luminance = (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
                EXPECT_LT(luminance, 128) << "line " << n << ", y " << y << ": " << std::hex << c;
            }
        }
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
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
