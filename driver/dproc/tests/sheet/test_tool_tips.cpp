// Tool tips: the tab tips read from the model file and given to a property sheet's tabs (only a tab
// whose caption is exactly a page's caption gets one; the first page sets them up), the
// watermark-title formats of the preview panel's tips through the checked formatter, the panel's
// tip text within its buffer, and a control's tip from the tip table.
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/sheet/tab_tips.h"
#include "dproc/sheet/tool_tips.h"
#include "dproc/tests/model_text_fixture.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"
#include "winplat/commctrl.h"

namespace {

using dproctest::ModelTextTest;
using dproctest::Strings;

class TabTipTest : public ModelTextTest {
protected:
    void TearDown() override
    {
        LoadTabHintTexts(nullptr);
        ModelTextTest::TearDown();
    }
    static const TABHINT& Row(int k) { return GetTabHintTbl()[k]; }
};

// The captions come from the display sections by key, without regard to case; the tips join the
// non-empty texts of the hint sections with CR LF, cut to 511 characters; a missing section leaves
// a row empty.
TEST_F(TabTipTest, LoadTheCaptionsAndHints)
{
    const std::string longLine(280, 'w');
    VPDFILE* vf =
        Model(Strings("Property_1", "    prop_basic \"Basic\"\n    Other \"x\"\n") +
              Strings("Tab_Prop_Basic", "    L1 \"Paper and copies\"\n    L2 \"\"\n    L3 \"Output method\"\n") +
              Strings("Property_2", "    Prop_Layout \"Layout\"\n") +
              Strings("Tab_Prop_Layout", "    L1 \"" + longLine + "\"\n    L2 \"" + longLine + "\"\n"));
    ASSERT_NE(vf, nullptr);
    LoadTabHintTexts(vf);
    EXPECT_EQ(std::u16string(Row(0).szTabText), u"Basic");
    EXPECT_EQ(std::u16string(Row(0).szHint), u"Paper and copies\r\nOutput method");
    EXPECT_EQ(std::u16string(Row(1).szTabText), u"Layout");
    EXPECT_EQ(std::u16string(Row(1).szHint).size(), 511u);
    for (int k = 2; Row(k).szSection[0]; ++k) {
        SCOPED_TRACE(Row(k).szSection);
        EXPECT_EQ(Row(k).szTabText[0], 0);
        EXPECT_EQ(Row(k).szHint[0], 0);
    }
    int rows = 0;
    while (Row(rows).szSection[0]) {
        ++rows;
    }
    EXPECT_EQ(rows, 8);
}

// On a property sheet: the first page's WM_INITDIALOG gives the tab control a tool-tip window with
// a tool for each tab whose caption equals a row's caption exactly; "basic" and "Basic " get none;
// a later page's initialisation leaves the window as it is.
TEST_F(TabTipTest, TipsOnlyOnTheExactCaption)
{
    VPDFILE* vf = Model(Strings("Property_1", "    Prop_Basic \"Basic\"\n") +
                        Strings("Tab_Prop_Basic", "    L1 \"Paper and copies\"\n") +
                        Strings("Property_2", "    Prop_Layout \"Layout\"\n") +
                        Strings("Tab_Prop_Layout", "    L1 \"N-up and print type\"\n"));
    ASSERT_NE(vf, nullptr);
    LoadTabHintTexts(vf);
    testkit::UiScript ui;
    testkit::DialogTemplate t(WS_CHILD | DS_CONTROL, 200, 100);
    const std::vector<std::u16string> titles = {u"Basic", u"basic", u"Layout", u"Basic "};
    std::vector<PROPSHEETPAGEW> pages(titles.size());
    for (size_t k = 0; k < titles.size(); ++k) {
        PROPSHEETPAGEW& p = pages[k];
        p.dwSize = sizeof p;
        p.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        p.pResource = t.Get();
        p.pszTitle = titles[k].c_str();
        p.pfnDlgProc = [](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
            SetTabToolTips(h, m);
            return FALSE;
        };
    }
    std::vector<std::u16string> tips;
    HWND firstTip = nullptr;
    HWND laterTip = nullptr;
    LRESULT tools = 0;
    ui.AnswerPropertySheet([&](HWND sheet) {
        HWND tab = testkit::UiScript::SheetTab(sheet);
        firstTip = reinterpret_cast<HWND>(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0));
        for (size_t k = 0; k < titles.size(); ++k) {
            WCHAR text[512] = {};
            TTTOOLINFOW ti{};
            ti.cbSize = sizeof ti;
            ti.hwnd = tab;
            ti.uId = k;
            ti.lpszText = text;
            SendMessageW(firstTip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&ti));
            tips.push_back(text);
        }
        tools = SendMessageW(firstTip, TTM_GETTOOLCOUNT, 0, 0);
        ui.PickTab(sheet, 2);
        laterTip = reinterpret_cast<HWND>(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0));
        ui.PressSheetButton(sheet, PSBTN_CANCEL);
    });
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.pszCaption = u"Printing Preferences";
    h.nPages = static_cast<UINT>(pages.size());
    h.ppsp = pages.data();
    PropertySheetW(&h);
    ASSERT_NE(firstTip, nullptr);
    EXPECT_EQ(laterTip, firstTip);
    EXPECT_EQ(tools, 2);
    ASSERT_EQ(tips.size(), titles.size());
    EXPECT_EQ(tips[0], u"Paper and copies");
    EXPECT_EQ(tips[1], u"");
    EXPECT_EQ(tips[2], u"N-up and print type");
    EXPECT_EQ(tips[3], u"");
}

// The watermark-title entries are formats only with "%s" conversions, through the checked
// formatter; any other conversion makes the entry show as it stands.
TEST(WatermarkTipTest, OnlyTextConversionsAreFormatted)
{
    struct Case {
        const char16_t* format;
        const char16_t* want;
    };
    const Case cases[] = {
        {u"Watermark: %s", u"Watermark: CONFIDENTIAL"},
        {u"%s (100%%)", u"CONFIDENTIAL (100%)"},
        {u"no conversion", u"no conversion"},
        {u"%s and %s", u"CONFIDENTIAL and "},
        {u"%d copies of %s", u"%d copies of %s"},
        {u"%n%s", u"%n%s"},
        {u"%ls", u"%ls"},
        {u"50%", u"50%"},
        {u"%10000s", u"%10000s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testkit::U8(c.format));
        WCHAR out[kViewTipTitleChars + 1] = {};
        FormatWatermarkTip(c.format, u"CONFIDENTIAL", out, kViewTipTitleChars + 1);
        EXPECT_EQ(std::u16string(out), c.want);
    }
    // A title that fills the result is cut to its buffer.
    const std::u16string longTitle(400, u'T');
    WCHAR out[kViewTipTitleChars + 1] = {};
    FormatWatermarkTip(u"%s", longTitle.c_str(), out, kViewTipTitleChars + 1);
    EXPECT_EQ(std::u16string(out).size(), static_cast<size_t>(kViewTipTitleChars));
}

class PanelTipTest : public dproctest::PageTest {};

// The panel's tip joins its entries with CR LF; the two watermark entries take the settings'
// watermark title (and add nothing without a page context); the tool stands on the cell moved by
// the panel's place in the dialog. Many entries stay within the text's buffer.
TEST_F(PanelTipTest, PanelCellTips)
{
    // The sample's first watermark entry, and a second one with another conversion and a line break.
    const dproctest::Edits edits = {
        {"    View152 \"Watermark on the first page only: %s\"\n", "    View152 \"Watermark %d: %s\\\\nlines\"\n"},
    };
    StartPages(nullptr, edits);
    lstrcpynW(Oem().WmkInfo.szWmkTitle, u"DRAFT", 32);
    testkit::DialogTemplate t(WS_CHILD | WS_VISIBLE, 200, 100);
    t.Control(u"Static", u"", IDC_PAGE_FUNCTION_ICONS, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 20, 30, 100, 20);
    HWND dlg = CreateDialogIndirectParamW(
        nullptr, t.Get(), sheet_, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(dlg, nullptr);
    // Each case's tool in a tool-tip window of its own.
    auto newTip = [&]() {
        return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, dlg, nullptr, nullptr, nullptr);
    };
    HWND tip = nullptr;
    RECT panel{};
    GetWindowRect(GetDlgItem(dlg, IDC_PAGE_FUNCTION_ICONS), &panel);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&panel), 2);
    auto toolText = [&](RECT* rect) {
        WCHAR text[8192] = {};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&ti));
        *rect = ti.rect;
        ti.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, 8192, reinterpret_cast<LPARAM>(&ti));
        return std::u16string(text);
    };
    struct Case {
        const char* name;
        bool context;
        std::vector<int> numbers;
        const char16_t* want;
    };
    const Case cases[] = {
        {"plain entries", true, {1, 3}, u"Output method: Print\r\nOutput method: Document box and print"},
        {"the watermark title", true, {151, 2}, u"Watermark: DRAFT\r\nOutput method: Document box"},
        {"another conversion: shown as it stands, its line break turned", true, {152}, u"Watermark %d: %s \nlines"},
        {"no page context: the watermark entries add nothing",
         false,
         {1, 151, 152, 4},
         u"Output method: Print\r\nOutput method: Secure print"},
    };
    const RECT cell{4, 2, 24, 18};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tip = newTip();
        SetWindowLongPtrW(dlg, DWLP_USER, c.context ? reinterpret_cast<LONG_PTR>(&ctx_) : 0);
        AddViewTipTool(dlg, tip, cell, c.numbers.data(), static_cast<int>(c.numbers.size()));
        RECT at{};
        EXPECT_EQ(toolText(&at), c.want);
        EXPECT_EQ(at.left, cell.left + panel.left);
        EXPECT_EQ(at.top, cell.top + panel.top);
        EXPECT_EQ(at.right, cell.right + panel.left);
    }
    // 300 entries of up to 289 characters each: the tip holds them all, within its buffer.
    std::vector<int> many(300, 151);
    SetWindowLongPtrW(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&ctx_));
    tip = newTip();
    AddViewTipTool(dlg, tip, cell, many.data(), static_cast<int>(many.size()));
    RECT at{};
    EXPECT_EQ(toolText(&at).size(), 300u * 16 + 299u * 2);
    EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 1024);
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);

    // A control's tip from the tip table; -1 and a missing tooltip window register nothing.
    HWND panelCtrl = GetDlgItem(dlg, IDC_PAGE_FUNCTION_ICONS);
    tip = newTip();
    SetToolTipMsg(panelCtrl, tip, -1);
    SetToolTipMsg(panelCtrl, nullptr, 66);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    SetToolTipMsg(panelCtrl, tip, 66);
    SetToolTipMsg(panelCtrl, tip, 66);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(toolText(&at), u"The printer prints its own header and footer.");
    DestroyWindow(dlg);
}

}  // namespace
