// The Layout page as users meet it: the chapter list checked and normalised when the page is left
// (a table of texts and the messages they give), the edit's cut of a long text, the layout fields
// derived for the renderer, the print type remembered before a booklet, the binding position that
// falls back to the list's first, an empty chapter list at apply, the controls a model without a
// feature hides, and the page on Windows NT 4 (own and hosted sheets).
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/pages/layout/page_layout.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/combo_items.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/control.h"
#include "platctl/ui_actions.h"
#include "testkit/pictures.h"

namespace {

using dproctest::ComboIndexOf;
using dproctest::ComboItemIds;

class LayoutPageTest : public dproctest::PageTest {
protected:
    HWND OpenLayoutPage()
    {
        HWND page = OpenPage(IDD_LAYOUT_PAGE, Prc_DocPaper2Proc);
        if (page) {
            Notify(page, PSN_SETACTIVE);
        }
        return page;
    }
    // The page's answer to a notification: the handler's result and DWLP_MSGRESULT.
    struct Answer {
        INT_PTR handled;
        LONG_PTR result;
    };
    Answer Notify(HWND page, UINT code)
    {
        PSHNOTIFY n{};
        n.hdr.hwndFrom = sheet_;
        n.hdr.code = code;
        SetWindowLongPtrW(page, DWLP_MSGRESULT, -7);
        const INT_PTR handled = SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        return {handled, GetWindowLongPtrW(page, DWLP_MSGRESULT)};
    }
    static std::string EditText(HWND page)
    {
        CHAR text[300] = {};
        GetDlgItemTextA(page, IDC_LAYOUT_CHAPTER_PAGES, text, sizeof text);
        return text;
    }
    static bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
};

// The chapter list as the user types it, with chapters on, when the page is left.
TEST_F(LayoutPageTest, ChapterListCheckedWhenThePageIsLeft)
{
    struct Case {
        const char16_t* typed;
        bool kept;                // the page may be left
        const char* stored;       // szChapterPage afterwards (when kept)
        const char16_t* message;  // a part of the message shown (when refused)
    };
    const Case cases[] = {
        {u"5-7,1,3", true, "1,3,5-7", nullptr},   {u"3-1", true, "1-3", nullptr},
        {u"1-5,3-8", false, nullptr, u"3-5"},     {u"0", false, nullptr, u"not valid"},
        {u"2,,3", false, nullptr, u"not valid"},  {u"10000", false, nullptr, u"too high"},
        {u"1-31", false, nullptr, u"at most 30"}, {u"", false, nullptr, u"first pages of the chapters"},
    };
    StartPages(nullptr);
    HWND page = OpenLayoutPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Visible(page, IDC_LAYOUT_CHAPTER)) << "the sample model prints chapters";
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_LAYOUT_CHAPTER)));
    EXPECT_EQ(Oem().bChapterMode, 1);
    EXPECT_TRUE(Enabled(page, IDC_LAYOUT_CHAPTER_PAGES));
    for (const Case& c : cases) {
        SCOPED_TRACE(testkit::U8(c.typed));
        SetFieldTextA(Oem().szChapterPage, sizeof Oem().szChapterPage, "9");
        ui_->Forget();
        if (c.typed[0]) {
            ASSERT_TRUE(ui_->Type(page, IDC_LAYOUT_CHAPTER_PAGES, c.typed));
        } else {
            SetDlgItemTextW(page, IDC_LAYOUT_CHAPTER_PAGES, u"");  // the user cleared the edit
        }
        const Answer a = Notify(page, PSN_KILLACTIVE);
        const auto boxes = ui_->MessageBoxes();
        if (c.kept) {
            EXPECT_EQ(a.result, FALSE);
            EXPECT_TRUE(boxes.empty());
            EXPECT_STREQ(Oem().szChapterPage, c.stored);
            EXPECT_EQ(EditText(page), c.stored) << "the edit shows the normal form";
        } else {
            EXPECT_EQ(a.result, TRUE) << "the page is kept";
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(c.message), std::u16string::npos) << testkit::U8(boxes[0].text);
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
            EXPECT_STREQ(Oem().szChapterPage, "9") << "a refused list is not stored";
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_LAYOUT_CHAPTER_PAGES);
        }
    }

    // With chapters off (the edit disabled), a list the parser would refuse passes.
    ASSERT_TRUE(ui_->Type(page, IDC_LAYOUT_CHAPTER_PAGES, u"0"));
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_LAYOUT_CHAPTER)));
    EXPECT_FALSE(Enabled(page, IDC_LAYOUT_CHAPTER_PAGES));
    ui_->Forget();
    EXPECT_EQ(Notify(page, PSN_KILLACTIVE).result, FALSE);
    EXPECT_TRUE(ui_->MessageBoxes().empty());
    DestroyWindow(page);
}

TEST_F(LayoutPageTest, LongChapterTextIsCutWhereNoCharacterIsSplit)
{
    StartPages(nullptr);
    HWND page = OpenLayoutPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_LAYOUT_CHAPTER)));
    // An application's 170-byte text: the edit keeps 160 bytes, the selection stays.
    const std::string pasted = std::string(85, '1') + std::string(85, ',');
    SendDlgItemMessageW(page, IDC_LAYOUT_CHAPTER_PAGES, EM_SETSEL, 3, 5);
    SetDlgItemTextA(page, IDC_LAYOUT_CHAPTER_PAGES, pasted.c_str());
    EXPECT_EQ(EditText(page), pasted.substr(0, 160));

    // The cut itself, in code page 932: a double-byte character that starts at byte 159 goes whole.
    struct Case {
        std::string text;
        UINT codePage;
        size_t kept;
    };
    const std::string lead = "\x82\xa0";  // one double-byte character of code page 932
    const Case cases[] = {
        {std::string(170, '1'), 932, 160},
        {std::string(159, '1') + lead + "22", 932, 159},
        {std::string(158, '1') + lead + "22", 932, 160},
        {std::string(159, '1') + lead + "22", 1252, 160},
        {std::string(160, '1'), 932, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.text.size()) + " bytes, code page " + std::to_string(c.codePage));
        std::string text = c.text;
        const BOOL cut = CutChapterText(text.data(), c.codePage);
        EXPECT_EQ(std::strlen(text.c_str()), c.kept);
        EXPECT_EQ(cut != FALSE, c.text.size() > c.kept);
    }
    DestroyWindow(page);
}

TEST_F(LayoutPageTest, DerivedLayoutFieldsForTheRenderer)
{
    struct Case {
        const char* what;
        BYTE bNup, nNup, nDuplex, nBookletOrder, bBookletBorder, bNupBorderUi, nPosterMarginLine;
        BYTE byNupPages, byBookletOrder, bNupBorder, bPosterBorder;
    };
    const Case cases[] = {
        {"driver booklet", 0, 1, 3, 4, 1, 0, 0, 0, 4, 1, 0},
        {"driver booklet without border", 0, 1, 3, 2, 0, 1, 0, 0, 2, 0, 0},
        {"poster 3x3 with margin lines", 1, 8, 1, 1, 0, 0, 1, 1, 1, 2, 1},
        {"poster 3x3 without", 1, 8, 1, 1, 0, 0, 0, 1, 1, 0, 0},
        {"2-up with border", 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0},
        {"2-up switched off", 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0},
    };
    AttachModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OEMDEV oem{};
        oem.bNup = c.bNup;
        oem.nNup = c.nNup;
        oem.nDuplex = c.nDuplex;
        oem.nBookletOrder = c.nBookletOrder;
        oem.bBookletBorder = c.bBookletBorder;
        oem.bNupBorder_ui = c.bNupBorderUi;
        oem.nPosterMarginLine = c.nPosterMarginLine;
        DeriveLayoutFields(oem);
        EXPECT_EQ(oem.byNupPages, c.byNupPages);
        EXPECT_EQ(oem.byBookletOrder, c.byBookletOrder);
        EXPECT_EQ(oem.bNupBorder, c.bNupBorder);
        EXPECT_EQ(oem.bPosterBorder, c.bPosterBorder);
    }
}

// On Windows NT 4 leaving the page derives nothing beyond the N-up border: a booklet and a poster
// keep one page a side, order 1 and no poster border, in the driver's own sheet and in a hosted
// one; a hosted sheet on NT 4 offers no booklet at all (no Booklet print type, no booklet button).
// Windows 2000 derives the same settings as the renderer needs them.
TEST_F(LayoutPageTest, DerivedLayoutFieldsOnWindowsNt4)
{
    struct Case {
        const char* what;
        DWORD major;  // platform version
        bool hosted;
        BYTE bNup, nNup, nDuplex;
        BYTE byNupPages, byBookletOrder, bNupBorder, bPosterBorder;
    };
    const Case cases[] = {
        {"NT 4, driver booklet", 4, false, 0, 1, 3, 1, 1, 0, 0},
        {"NT 4, poster 3x3 with margin lines", 4, false, 1, 8, 1, 1, 1, 0, 0},
        {"NT 4, 2-up with border", 4, false, 1, 1, 1, 1, 1, 1, 0},
        {"NT 4 hosted, poster 3x3 with margin lines", 4, true, 1, 8, 1, 1, 1, 0, 0},
        {"NT 4 hosted, 2-up with border", 4, true, 1, 1, 2, 1, 1, 1, 0},
        {"Windows 2000, driver booklet", 5, false, 0, 1, 3, 0, 2, 1, 0},
        {"Windows 2000 hosted, poster 3x3 with margin lines", 5, true, 1, 8, 1, 1, 1, 2, 1},
    };
    StartPages(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZPlat_SetOsVersion(c.major, 0, c.major == 4 ? 1381 : 2195, VER_PLATFORM_WIN32_NT);
        Oem().bNup = c.bNup;
        Oem().nNup = c.nNup;
        Oem().nDuplex = c.nDuplex;
        Oem().nBookletOrder = 2;  // right binding, of the portrait pair
        Oem().bBookletBorder = 1;
        Oem().bNupBorder_ui = 1;
        Oem().nPosterMarginLine = 1;
        Oem().byNupPages = Oem().byBookletOrder = Oem().bNupBorder = Oem().bPosterBorder = 9;
        auto hosted = std::make_unique<dproctest::HostedContext>(printer_, &Oem(), &Dm());
        HWND page = c.hosted ? CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(IDD_LAYOUT_PAGE), sheet_,
                                                  &Prc_DocPaper2Proc, reinterpret_cast<LPARAM>(&hosted->ctx))
                             : OpenPage(IDD_LAYOUT_PAGE, Prc_DocPaper2Proc);
        ASSERT_NE(page, nullptr);
        ShowWindow(page, SW_SHOW);
        Notify(page, PSN_SETACTIVE);
        const bool noBooklet = c.hosted && c.major == 4;
        EXPECT_EQ(ComboIndexOf(page, IDC_LAYOUT_PRINT_TYPE, 3) < 0, noBooklet);
        EXPECT_EQ(Visible(page, IDC_LAYOUT_BOOKLET), !noBooklet);
        EXPECT_EQ(Notify(page, PSN_KILLACTIVE).result, FALSE);
        EXPECT_EQ(Oem().nNup, c.nNup) << "the page read back what it showed";
        EXPECT_EQ(Oem().nDuplex, c.nDuplex);
        EXPECT_EQ(Oem().byNupPages, c.byNupPages);
        EXPECT_EQ(Oem().byBookletOrder, c.byBookletOrder);
        EXPECT_EQ(Oem().bNupBorder, c.bNupBorder);
        EXPECT_EQ(Oem().bPosterBorder, c.bPosterBorder);
        DestroyWindow(page);
    }
    ZPlat_SetOsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT);
}

TEST_F(LayoutPageTest, BookletRemembersThePrintTypeBeforeIt)
{
    StartPages(nullptr);
    Oem().nDuplex = 1;
    SetPrintTypeBeforeBooklet(0);
    HWND page = OpenLayoutPage();
    ASSERT_NE(page, nullptr);
    const int duplex = ComboIndexOf(page, IDC_LAYOUT_PRINT_TYPE, 2);
    const int booklet = ComboIndexOf(page, IDC_LAYOUT_PRINT_TYPE, 3);
    ASSERT_GE(duplex, 0);
    ASSERT_GE(booklet, 0);
    HWND list = GetDlgItem(page, IDC_LAYOUT_PRINT_TYPE);
    ASSERT_TRUE(platctl::Choose(list, duplex));
    EXPECT_EQ(Oem().nDuplex, 2);
    EXPECT_EQ(Dm().dmDuplex, DMDUP_VERTICAL) << "the public DEVMODE follows (long edge)";
    ASSERT_TRUE(platctl::Choose(list, booklet));
    EXPECT_EQ(Oem().nDuplex, 3);
    EXPECT_EQ(GetPrintTypeBeforeBooklet(), 2);
    ASSERT_TRUE(platctl::Choose(list, booklet));
    EXPECT_EQ(GetPrintTypeBeforeBooklet(), 2) << "a second Booklet keeps the first value";
    // A driver booklet: the booklet button is the binding group's only enabled control.
    EXPECT_TRUE(Enabled(page, IDC_LAYOUT_BOOKLET));
    EXPECT_FALSE(Enabled(page, IDC_LAYOUT_BINDING));
    EXPECT_FALSE(Enabled(page, IDC_LAYOUT_BINDING_SHIFT));
    EXPECT_FALSE(Enabled(page, IDC_LAYOUT_BINDING_SHIFT_SET));
    testkit::SaveWindowPicture(page, "pages", "layout-booklet");
    SetPrintTypeBeforeBooklet(0);
    DestroyWindow(page);
}

TEST_F(LayoutPageTest, StoredBindingTheListLacksFallsBackToTheFirst)
{
    // A model with the device's own binding choices: a stored sheet-edge position is not among them.
    StartPages(nullptr, {{"    BindingEdge             \"4Bind\"\n", ""}});
    Oem().bNup = 0;
    Oem().nOrientation = 1;
    Oem().nBinding = 3;
    HWND page = OpenLayoutPage();
    ASSERT_NE(page, nullptr);
    const std::vector<LONG> ids = ComboItemIds(page, IDC_LAYOUT_BINDING);
    EXPECT_EQ(ids, (std::vector<LONG>{14, 15, 16, 17}));
    EXPECT_EQ(Oem().nBinding, 14);
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_LAYOUT_BINDING, CB_GETCURSEL, 0, 0), 0);
    DestroyWindow(page);

    // The model's sheet-edge positions: the portrait ones on a portrait sheet; a landscape position
    // is moved to its portrait counterpart by the binding fix-up.
    StartPages(nullptr);
    Oem().bNup = 0;
    Oem().nOrientation = 1;
    Oem().nBinding = 3;
    page = OpenLayoutPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ComboItemIds(page, IDC_LAYOUT_BINDING), (std::vector<LONG>{0, 1, 6, 7}));
    EXPECT_EQ(Oem().nBinding, 1);
    DestroyWindow(page);
}

TEST_F(LayoutPageTest, EmptyChapterListAtApply)
{
    StartPages(nullptr);
    SetFieldTextA(Oem().szChapterPage, sizeof Oem().szChapterPage, "2,4");
    HWND page = OpenLayoutPage();
    ASSERT_NE(page, nullptr);
    SetDlgItemTextA(page, IDC_LAYOUT_CHAPTER_PAGES, "");
    // Chapters off: the stored list stays and the sheet may close.
    Oem().bChapterMode = 0;
    Answer a = Notify(page, PSN_APPLY);
    EXPECT_EQ(a.result, PSNRET_NOERROR);
    EXPECT_STREQ(Oem().szChapterPage, "2,4");
    // Chapters on: the page is kept, explicitly.
    Oem().bChapterMode = 1;
    a = Notify(page, PSN_APPLY);
    EXPECT_EQ(a.handled, TRUE);
    EXPECT_EQ(a.result, PSNRET_INVALID);
    EXPECT_STREQ(Oem().szChapterPage, "2,4");
    // A list is stored at apply.
    SetDlgItemTextA(page, IDC_LAYOUT_CHAPTER_PAGES, "7");
    a = Notify(page, PSN_APPLY);
    EXPECT_EQ(a.result, PSNRET_NOERROR);
    EXPECT_STREQ(Oem().szChapterPage, "7");
    DestroyWindow(page);
}

TEST_F(LayoutPageTest, ModelFeaturesHideTheirControls)
{
    struct Case {
        const char* what;
        dproctest::Edits edits;
        std::vector<int> hidden;
    };
    const Case cases[] = {
        {"no chapters",
         {{"    Chapter                 \"Enable\"\n", ""}},
         {IDC_LAYOUT_CHAPTER, IDC_LAYOUT_CHAPTER_PAGES, IDC_LAYOUT_CHAPTER_LABEL, IDC_LAYOUT_CHAPTER_STOP}},
        {"no image shift",
         {{"    ImageShift              \"Enable\"\n", ""}},
         {IDC_LAYOUT_IMAGE_SHIFT, IDC_LAYOUT_IMAGE_SHIFT_SET, IDC_LAYOUT_IMAGE_SHIFT_STOP}},
        {"no driver booklet", {{"    BookletPrint            \"Driver\"\n", ""}}, {IDC_LAYOUT_BOOKLET}},
        {"no print position", {{"    PrintPosition           \"Enable\"\n", ""}}, {IDC_LAYOUT_PRINT_POSITION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartPages(nullptr, c.edits);
        HWND page = OpenLayoutPage();
        ASSERT_NE(page, nullptr);
        for (int id : c.hidden) {
            EXPECT_FALSE(Visible(page, id)) << id;
        }
        // Combination is not in the sample model.
        for (int id : {IDC_LAYOUT_COMBINATION, IDC_LAYOUT_COMBINATION_MODE}) {
            EXPECT_FALSE(Visible(page, id)) << id;
        }
        DestroyWindow(page);
        DestroyWindow(sheet_);
        sheet_ = nullptr;
    }
    // Without poster printing the N-up list has no poster types.
    StartPages(nullptr, {{"    Poster                  \"Enable\"\n", ""}});
    HWND page = OpenLayoutPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ComboItemIds(page, IDC_LAYOUT_NUP_TYPE), (std::vector<LONG>{1, 2, 3, 4, 5}));
    DestroyWindow(page);
}

TEST_F(LayoutPageTest, NupChoiceAndDefault)
{
    StartPages(nullptr);
    Oem().bNup = 0;
    HWND page = OpenLayoutPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ComboItemIds(page, IDC_LAYOUT_NUP_TYPE), (std::vector<LONG>{1, 2, 3, 4, 5, 7, 8, 9}));
    EXPECT_FALSE(Enabled(page, IDC_LAYOUT_NUP_TYPE));
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_LAYOUT_NUP)));
    EXPECT_EQ(Oem().bNup, 1);
    EXPECT_TRUE(Enabled(page, IDC_LAYOUT_NUP_TYPE));
    EXPECT_TRUE(Enabled(page, IDC_LAYOUT_NUP_STYLE));
    ASSERT_TRUE(platctl::Choose(GetDlgItem(page, IDC_LAYOUT_NUP_TYPE), ComboIndexOf(page, IDC_LAYOUT_NUP_TYPE, 8)));
    EXPECT_EQ(Oem().nNup, 8);
    EXPECT_EQ(Oem().byPosterPages, 3);
    testkit::SaveWindowPicture(page, "pages", "layout-poster");
    ASSERT_TRUE(platctl::Click(GetDlgItem(page, IDC_PAGE_DEFAULT)));
    EXPECT_EQ(Oem().bNup, 0);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_LAYOUT_NUP), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(page, IDC_LAYOUT_NUP_TYPE));
    DestroyWindow(page);
}

}  // namespace
