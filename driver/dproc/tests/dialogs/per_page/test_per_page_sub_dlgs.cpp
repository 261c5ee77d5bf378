// The per-page editor's list name, staple, punch, tab paper and tab text dialogs, opened with the editor's buttons as
// the user opens them: the name checks, Default and Cancel of the list name; the correction for
// the paper feed made at opening that Cancel keeps, and the choices that OK keeps.
#include <cstring>
#include <functional>
#include <string>

#include "dproc/dialogs/per_page/per_page_dialogs.h"
#include "dproc/dialogs/per_page/per_page_list_name_ids.h"
#include "dproc/dialogs/per_page/per_page_punch_ids.h"
#include "dproc/dialogs/per_page/per_page_staple_ids.h"
#include "dproc/dialogs/per_page/tab_paper_settings_ids.h"
#include "dproc/dialogs/per_page/tab_text_details_ids.h"
#include "dproc/sheet/font_name_list.h"
#include "dproc/store/per_page_lists.h"
#include "dproc/tests/dialogs/per_page/per_page_fixture.h"

namespace {

using namespace perpagetest;

class PerPageSubDlgTest : public PerPageSettingDlgTest {
protected:
    // The editor on list 2, sub-dialog `templateId` opened with button `button` and driven by
    // `drive`; the editor then ends with `editorEnd`. `before` acts in the editor before the button.
    void OpenSub(int button, UINT templateId, const std::function<void(HWND editor, HWND sub)>& drive,
                 int editorEnd = IDOK, const std::function<void(HWND editor)>& after = nullptr,
                 const std::function<void(HWND editor)>& before = nullptr)
    {
        Oem().CoverMFP.nPerPageList = 2;
        Open([&](HWND d) {
            bool opened = false;
            ui_->AnswerDialog(templateId, [&](HWND sub) {
                opened = true;
                drive(d, sub);
            });
            if (before) {
                before(d);
            }
            EXPECT_TRUE(ui_->Click(d, button));
            EXPECT_TRUE(opened) << "dialog " << templateId << " did not open";
            if (after) {
                after(d);
            }
            EXPECT_TRUE(ui_->Click(d, editorEnd));
        });
    }
};

// Renaming list 2: a name another list has is refused, as is an empty one (the dialog stays open
// until Cancel); its own name and a name differing only in case are taken; a 16-character name is
// stored whole and longer input is not taken.
TEST_F(PerPageSubDlgTest, ListNameChecks)
{
    struct Case {
        const char16_t* typed;
        bool refused;
        const char16_t* stored;
    } const cases[] = {
        {u"List 5", true, u"List 2"},
        {u"", true, u"List 2"},
        {u"List 2", false, u"List 2"},
        {u"list 5", false, u"list 5"},
        {u"ABCDEFGHIJKLMNOPQR", false, u"ABCDEFGHIJKLMNOP"},
    };
    for (const Case& c : cases) {
        Seed(2, {{u"1"}});
        Seed(5, {{u"2"}});
        OpenSub(
            IDC_PPS_RENAME, IDD_PER_PAGE_LIST_NAME,
            [&](HWND, HWND n) {
                EXPECT_EQ(Text(n, IDC_PPLN_NAME), u"List 2");
                if (*c.typed) {
                    EXPECT_TRUE(ui_->Type(n, IDC_PPLN_NAME, c.typed));
                } else {
                    EXPECT_TRUE(ui_->Type(n, IDC_PPLN_NAME, u"x"));
                    ui_->Press(VK_BACK);
                    EXPECT_EQ(Text(n, IDC_PPLN_NAME), u"");
                }
                if (c.refused) {
                    // The refusal's text comes from the model's MessageStr entries 3 and 130 or 4 and 170.
                    ui_->AnswerMessageBox(u"", IDOK);
                    EXPECT_TRUE(ui_->Click(n, IDOK));
                    EXPECT_EQ(ui_->PendingAnswers(), 0u) << "not refused";
                    EXPECT_EQ(GetFocus(), GetDlgItem(n, IDC_PPLN_NAME));
                    EXPECT_TRUE(ui_->Click(n, IDCANCEL));
                } else {
                    EXPECT_TRUE(ui_->Click(n, IDOK));
                }
            },
            IDOK, [&](HWND editor) { EXPECT_EQ(ComboText(editor, IDC_PPS_LIST), c.stored); });
        ASSERT_NE(Sheet(2), nullptr);
        EXPECT_EQ(std::u16string(Sheet(2)->szListName), c.stored);
        EXPECT_EQ(std::u16string(Sheet(5)->szListName), u"List 5");
    }
}

// Default shows the model's name of the list; Cancel afterwards keeps the old name. OK keeps it.
TEST_F(PerPageSubDlgTest, ListNameDefault)
{
    for (int end : {IDCANCEL, IDOK}) {
        Seed(2, {{u"1"}});
        OpenSub(IDC_PPS_RENAME, IDD_PER_PAGE_LIST_NAME, [&](HWND, HWND n) {
            EXPECT_TRUE(ui_->Click(n, IDC_PPLN_DEFAULT));
            EXPECT_EQ(Text(n, IDC_PPLN_NAME), u"Setting List 2");
            EXPECT_EQ(GetFocus(), GetDlgItem(n, IDC_PPLN_DEFAULT));
            EXPECT_TRUE(ui_->Click(n, end));
        });
        EXPECT_EQ(std::u16string(Sheet(2)->szListName), end == IDOK ? u"Setting List 2" : u"List 2");
    }
}

// The staple and punch dialogs: a kind the left binding edge does not allow is replaced when the
// dialog opens (already chosen and stored); Cancel after another choice keeps the replacement;
// a choice with OK is kept; the punch's Default takes the default settings' kind (Off).
TEST_F(PerPageSubDlgTest, StapleAndPunchKinds)
{
    struct Case {
        int button;
        UINT templateId;
        int combo;
        BYTE OEMDEV::*field;
        BYTE stored;       // not allowed at the left edge
        BYTE replacement;  // what opening makes of it
        const char16_t* replacementText;
        const char16_t* other;
        BYTE otherId;
    } const cases[] = {
        {IDC_PPS_STAPLE, IDD_PER_PAGE_STAPLE, IDC_PPST_MODE, &OEMDEV::nStapleMode, 4, 3, u"1 Staple (Top Left)",
         u"2 Staples (Left)", 5},
        {IDC_PPS_PUNCH, IDD_PER_PAGE_PUNCH, IDC_PPPU_KIND, &OEMDEV::nPunchNum, 5, 4, u"2 Holes (Left)",
         u"3 Holes (Left)", 7},
    };
    for (const Case& c : cases) {
        Seed(2, {{u"1"}});
        Oem().nBinding = 15;  // the left edge
        Oem().*c.field = c.stored;
        OpenSub(c.button, c.templateId, [&](HWND, HWND s) {
            EXPECT_EQ(ComboText(s, c.combo), c.replacementText);
            EXPECT_EQ(Oem().*c.field, c.replacement);
            EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, c.combo), c.other));
            EXPECT_EQ(Oem().*c.field, c.otherId);
            testkit::SaveWindowPicture(s, "per_page", c.templateId == IDD_PER_PAGE_STAPLE ? "staple" : "punch");
            EXPECT_TRUE(ui_->Click(s, IDCANCEL));
        });
        EXPECT_EQ(Oem().*c.field, c.replacement) << "Cancel keeps the correction made at opening";
        OpenSub(c.button, c.templateId, [&](HWND, HWND s) {
            EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, c.combo), c.other));
            EXPECT_TRUE(ui_->Click(s, IDOK));
        });
        EXPECT_EQ(Oem().*c.field, c.otherId);
    }
    OpenSub(IDC_PPS_PUNCH, IDD_PER_PAGE_PUNCH, [&](HWND, HWND s) {
        EXPECT_TRUE(ui_->Click(s, IDC_PPPU_DEFAULT));
        EXPECT_EQ(ComboText(s, IDC_PPPU_KIND), u"Off");
        EXPECT_TRUE(ui_->Click(s, IDOK));
    });
    EXPECT_EQ(BYTE{Oem().nPunchNum}, 0);
}

// The tab paper dialog on list 2, as a table: what opening makes of the stored block, what the
// user then does, and the block the list keeps after the dialog's OK or Cancel.
TEST_F(PerPageSubDlgTest, TabPaperSettings)
{
    struct Case {
        const char* name;
        TABPAPER stored;
        std::function<void(HWND)> act;  // the user's actions in the dialog, ending it
        TABPAPER kept;
    };
    const TABPAPER def = GetDefTabPaper();
    const TABPAPER a4 = {9, 2225, 2970, 125, 5, 34, 34, 10, 0};
    const TABPAPER letter = {1, 2286, 2794, 127, 10, 15, 15, 19, 0};
    auto with = [](TABPAPER t, LONG TABPAPER::*f, LONG v) {
        t.*f = v;
        return t;
    };
    TABPAPER unknown = a4;
    unknown.nPaperSize = 77;
    TABPAPER replaced = a4;
    replaced.nPaperSize = def.nPaperSize;
    replaced.sizPaper_cx = def.sizPaper_cx;
    replaced.sizPaper_cy = def.sizPaper_cy;
    replaced.ofsHorzTab = def.ofsHorzTab;
    const Case cases[] = {
        {"an unknown size is replaced, Cancel keeps the replacement", unknown,
         [&](HWND s) {
             EXPECT_NE(ComboText(s, IDC_TPS_SIZE), u"");
             EXPECT_TRUE(ui_->Click(s, IDCANCEL));
         },
         replaced},
        {"12 tabs on A4: gap 0..18, a stored 20 becomes 18",
         with(with(a4, &TABPAPER::nNumberOfTab, 12), &TABPAPER::nGap, 20),
         [&](HWND s) {
             EXPECT_EQ(Text(s, IDC_TPS_GAP_RANGE), u"mm [0...18]");
             EXPECT_EQ(Text(s, IDC_TPS_GAP), u"18");
             EXPECT_TRUE(ui_->Click(s, IDCANCEL));
         },
         with(with(a4, &TABPAPER::nNumberOfTab, 12), &TABPAPER::nGap, 18)},
        {"10 to 12 tabs on Letter: gap 0..17", letter,
         [&](HWND s) {
             EXPECT_EQ(Text(s, IDC_TPS_GAP_RANGE), u"mm [0...19]");
             EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, IDC_TPS_COUNT), u"12 tabs"));
             EXPECT_EQ(Text(s, IDC_TPS_GAP_RANGE), u"mm [0...17]");
             EXPECT_EQ(Text(s, IDC_TPS_GAP), u"17");
             EXPECT_TRUE(ui_->Click(s, IDOK));
         },
         with(with(letter, &TABPAPER::nNumberOfTab, 12), &TABPAPER::nGap, 17)},
        {"a negative space above is not stored and refused at OK", a4,
         [&](HWND s) {
             EXPECT_TRUE(ui_->Type(s, IDC_TPS_ABOVE, u"-1"));
             ui_->AnswerMessageBox(u"space above", IDOK);
             EXPECT_TRUE(ui_->Click(s, IDOK));
             EXPECT_EQ(ui_->PendingAnswers(), 0u) << "not refused";
             EXPECT_EQ(GetFocus(), GetDlgItem(s, IDC_TPS_ABOVE));
             EXPECT_TRUE(ui_->Type(s, IDC_TPS_ABOVE, u"40"));
             EXPECT_TRUE(ui_->Click(s, IDOK));
         },
         with(a4, &TABPAPER::nSpaceAbove, 40)},
        {"Cancel after several changes restores the block", with(a4, &TABPAPER::nNumberOfTab, 7),
         [&](HWND s) {
             testkit::SaveWindowPicture(s, "per_page", "tab_paper_7_tabs");
             EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, IDC_TPS_SIZE), u"Letter Tab (9 x 11 in)"));
             EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, IDC_TPS_COUNT), u"3 tabs"));
             EXPECT_TRUE(ui_->Type(s, IDC_TPS_BELOW, u"12"));
             EXPECT_TRUE(ui_->Type(s, IDC_TPS_TEXTPOS, u"-4"));
             EXPECT_EQ(Text(s, IDC_TPS_TEXTPOS), u"-4");
             EXPECT_EQ(LONG{GetPerPageEditState().workLists[1]->TabPaper.nTextPosition}, -4);
             testkit::SaveWindowPicture(s, "per_page", "tab_paper_3_tabs");
             EXPECT_TRUE(ui_->Click(s, IDCANCEL));
         },
         with(a4, &TABPAPER::nNumberOfTab, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed(2, {{u"1"}});
        Work().apPerPageLists[1]->TabPaper = c.stored;
        OpenSub(IDC_PPS_TABPAPER, IDD_TAB_PAPER_SETTINGS, [&](HWND, HWND s) { c.act(s); });
        ASSERT_NE(Sheet(2), nullptr);
        const TABPAPER got = Sheet(2)->TabPaper;
        EXPECT_EQ(std::memcmp(&got, &c.kept, sizeof got), 0)
            << got.nPaperSize << " " << got.nNumberOfTab << " " << got.nSpaceAbove << " " << got.nSpaceBelow << " "
            << got.nGap << " " << got.nTextPosition << " " << got.sizPaper_cx;
    }
}

// The tab paper dialog's Default and its up-down arrows: Default puts back the default tab paper
// (A4 tabs on this model) whatever was stored; an arrow steps the value within its range and
// stores it, as a typed value is.
TEST_F(PerPageSubDlgTest, TabPaperDefaultAndArrows)
{
    const TABPAPER def = GetDefTabPaper();
    Seed(2, {{u"1"}});
    Work().apPerPageLists[1]->TabPaper = {1, 2286, 2794, 127, 12, 3, 4, 5, 6};
    OpenSub(IDC_PPS_TABPAPER, IDD_TAB_PAPER_SETTINGS, [&](HWND, HWND s) {
        EXPECT_TRUE(ui_->Click(s, IDC_TPS_DEFAULT));
        EXPECT_EQ(GetFocus(), GetDlgItem(s, IDC_TPS_DEFAULT));
        const std::string above = std::to_string(def.nSpaceAbove);
        EXPECT_EQ(Text(s, IDC_TPS_ABOVE), std::u16string(above.begin(), above.end()));
        EXPECT_EQ(Text(s, IDC_TPS_GAP_RANGE), u"mm [0...20]");
        EXPECT_TRUE(ui_->Click(s, IDOK));
    });
    TABPAPER got = Sheet(2)->TabPaper;
    EXPECT_EQ(std::memcmp(&got, &def, sizeof got), 0) << got.nPaperSize << " " << got.nNumberOfTab;

    // The arrows: up from 49 to 50 and no further; down from -10 stays at -10.
    Work().apPerPageLists[1]->TabPaper = {9, 2225, 2970, 125, 5, 49, 34, 10, -10};
    OpenSub(IDC_PPS_TABPAPER, IDD_TAB_PAPER_SETTINGS, [&](HWND, HWND s) {
        RECT r{};
        HWND above = GetDlgItem(s, IDC_TPS_ABOVE_SPIN);
        GetClientRect(above, &r);
        EXPECT_TRUE(ui_->ClickAt(above, r.right / 2, 2));
        EXPECT_EQ(Text(s, IDC_TPS_ABOVE), u"50");
        EXPECT_TRUE(ui_->ClickAt(above, r.right / 2, 2));
        EXPECT_EQ(Text(s, IDC_TPS_ABOVE), u"50");
        HWND pos = GetDlgItem(s, IDC_TPS_TEXTPOS_SPIN);
        GetClientRect(pos, &r);
        EXPECT_TRUE(ui_->ClickAt(pos, r.right / 2, r.bottom - 2));
        EXPECT_EQ(Text(s, IDC_TPS_TEXTPOS), u"-10");
        EXPECT_TRUE(ui_->Click(s, IDOK));
    });
    got = Sheet(2)->TabPaper;
    EXPECT_EQ(LONG{got.nSpaceAbove}, 50);
    EXPECT_EQ(LONG{got.nTextPosition}, -10);
}

// The tab text details dialog on the first row of list 2 (a tab row "Results" on a bank of five),
// as a table: what opening makes of the stored block, the user's actions, and the block the row
// keeps after the dialog and the editor's OK.
TEST_F(PerPageSubDlgTest, TabTextDetails)
{
    struct Case {
        const char* name;
        std::function<void(TABTEXT&)> stored;
        std::function<void(HWND)> act;  // ends the dialog
        std::function<void(const TABTEXT&)> kept;
    };
    auto row = [&]() -> TABTEXT {
        TABTEXT t{};
        std::memcpy(&t, &GetPerPageEditState().workLists[1]->pPages[0].TabText, sizeof t);
        return t;
    };
    TABTEXT opened{};  // the block as the dialog had opened it
    const Case cases[] = {
        {"a tab position past the bank opens as continue, and Cancel keeps that", [](TABTEXT& t) { t.nTabPos = 7; },
         [&](HWND s) {
             EXPECT_EQ(ComboText(s, IDC_TTD_TABPOS), u"Continue from the previous tab");
             EXPECT_EQ(SendDlgItemMessageW(s, IDC_TTD_TABPOS, CB_GETCOUNT, 0, 0), 6);
             EXPECT_EQ(LONG{row().nTabPos}, 0);
             EXPECT_TRUE(ui_->Click(s, IDCANCEL));
         },
         [](const TABTEXT& t) { EXPECT_EQ(LONG{t.nTabPos}, 0); }},
        {"an English model offers no vertical writing", [](TABTEXT& t) { t.nOrient = 2; },
         [&](HWND s) {
             EXPECT_EQ(SendDlgItemMessageW(s, IDC_TTD_ORIENT, CB_GETCOUNT, 0, 0), 2);
             EXPECT_EQ(ComboText(s, IDC_TTD_ORIENT), u"");
             EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, IDC_TTD_ORIENT), u"Flipped"));
             EXPECT_TRUE(ui_->Click(s, IDOK));
         },
         [](const TABTEXT& t) { EXPECT_EQ(LONG{t.nOrient}, 1); }},
        {"a face that is not installed is not selected and kept",
         [](TABTEXT& t) { std::u16string(u"No Such Face").copy(t.szFontName, kTabFontNameChars - 1); },
         [&](HWND s) {
             EXPECT_GT(SendDlgItemMessageW(s, IDC_TTD_FACE, CB_GETCOUNT, 0, 0), 0);
             EXPECT_EQ(SendDlgItemMessageW(s, IDC_TTD_FACE, CB_GETCURSEL, 0, 0), CB_ERR);
             EXPECT_TRUE(ui_->Click(s, IDOK));
         },
         [](const TABTEXT& t) { EXPECT_EQ(std::u16string(t.szFontName), u"No Such Face"); }},
        {"a face of full length, in other case, is selected",
         [](TABTEXT& t) { std::u16string(u"ARIAL").copy(t.szFontName, kTabFontNameChars - 1); },
         [&](HWND s) {
             WCHAR face[80] = {};
             GetDlgItemTextW(s, IDC_TTD_FACE, face, 80);
             EXPECT_EQ(std::u16string(face), u"Arial");
             EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, IDC_TTD_FACE), u"Courier New"));
             EXPECT_TRUE(ui_->Click(s, IDOK));
         },
         [](const TABTEXT& t) { EXPECT_EQ(std::u16string(t.szFontName), u"Courier New"); }},
        {"a size of 40 opens as 32", [](TABTEXT& t) { t.dwSize = 40; },
         [&](HWND s) {
             EXPECT_EQ(Text(s, IDC_TTD_SIZE), u"32");
             EXPECT_EQ(DWORD{row().dwSize}, 32u);
             EXPECT_TRUE(ui_->Click(s, IDCANCEL));
         },
         [](const TABTEXT& t) { EXPECT_EQ(DWORD{t.dwSize}, 32u); }},
        {"a size of 0 opens as 8; the up arrow makes it 9", [](TABTEXT& t) { t.dwSize = 0; },
         [&](HWND s) {
             EXPECT_EQ(Text(s, IDC_TTD_SIZE), u"8");
             RECT r{};
             HWND spin = GetDlgItem(s, IDC_TTD_SIZE_SPIN);
             GetClientRect(spin, &r);
             EXPECT_TRUE(ui_->ClickAt(spin, r.right / 2, 2));
             EXPECT_EQ(Text(s, IDC_TTD_SIZE), u"9");
             EXPECT_TRUE(ui_->Click(s, IDOK));
         },
         [](const TABTEXT& t) { EXPECT_EQ(DWORD{t.dwSize}, 9u); }},
        {"a size out of range is not stored and refused at OK", nullptr,
         [&](HWND s) {
             EXPECT_TRUE(ui_->Type(s, IDC_TTD_SIZE, u"40"));
             EXPECT_EQ(DWORD{row().dwSize}, 12u);
             ui_->AnswerMessageBox(u"8 to 32", IDOK);
             EXPECT_TRUE(ui_->Click(s, IDOK));
             EXPECT_EQ(ui_->PendingAnswers(), 0u) << "not refused";
             EXPECT_EQ(GetFocus(), GetDlgItem(s, IDC_TTD_SIZE));
             EXPECT_TRUE(ui_->Type(s, IDC_TTD_SIZE, u"20"));
             EXPECT_TRUE(ui_->Click(s, IDOK));
         },
         [](const TABTEXT& t) { EXPECT_EQ(DWORD{t.dwSize}, 20u); }},
        {"Default",
         [](TABTEXT& t) {
             t.nOrient = 1;
             t.nPositionV = 2;
             t.nPositionH = 0;
             t.nStyle = 3;
             t.dwSize = 30;
             t.nRealTabPos = 0;
             std::u16string(u"Courier New").copy(t.szFontName, kTabFontNameChars - 1);
         },
         [&](HWND s) {
             EXPECT_TRUE(ui_->Click(s, IDC_TTD_DEFAULT));
             EXPECT_EQ(GetFocus(), GetDlgItem(s, IDC_TTD_DEFAULT));
             EXPECT_EQ(ComboText(s, IDC_TTD_ORIENT), u"Normal");
             EXPECT_EQ(ComboText(s, IDC_TTD_POSV), u"Center");
             EXPECT_EQ(ComboText(s, IDC_TTD_STYLE), u"Regular");
             EXPECT_EQ(Text(s, IDC_TTD_SIZE), u"12");
             EXPECT_TRUE(ui_->Click(s, IDOK));
         },
         [](const TABTEXT& t) {
             EXPECT_EQ(LONG{t.nOrient}, 0);
             EXPECT_EQ(LONG{t.nPositionV}, 1);
             EXPECT_EQ(LONG{t.nPositionH}, 1);
             EXPECT_EQ(LONG{t.nStyle}, 0);
             EXPECT_EQ(DWORD{t.dwSize}, 12u);
             EXPECT_EQ(LONG{t.nRealTabPos}, 1);
             EXPECT_EQ(std::u16string(t.szFontName), u"Arial");
         }},
        {"Cancel after changing orientation, place, face, style and size restores the block", nullptr,
         [&](HWND s) {
             opened = row();
             testkit::SaveWindowPicture(s, "per_page", "tab_text");
             EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, IDC_TTD_ORIENT), u"Flipped"));
             EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, IDC_TTD_POSH), u"Right"));
             EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, IDC_TTD_FACE), u"Courier New"));
             EXPECT_TRUE(ui_->ChooseText(GetDlgItem(s, IDC_TTD_STYLE), u"Bold Italic"));
             EXPECT_TRUE(ui_->Type(s, IDC_TTD_SIZE, u"24"));
             EXPECT_EQ(LONG{row().nStyle}, 3);
             EXPECT_EQ(DWORD{row().dwSize}, 24u);
             testkit::SaveWindowPicture(s, "per_page", "tab_text_changed");
             EXPECT_TRUE(ui_->Click(s, IDCANCEL));
         },
         [&](const TABTEXT& t) { EXPECT_EQ(std::memcmp(&t, &opened, sizeof t), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed(2, {{u"1", 1, 0, u"Results"}});
        if (c.stored) {
            TABTEXT t{};
            std::memcpy(&t, &Work().apPerPageLists[1]->pPages[0].TabText, sizeof t);
            c.stored(t);
            std::memcpy(&Work().apPerPageLists[1]->pPages[0].TabText, &t, sizeof t);
        }
        OpenSub(
            IDC_PPS_TABTEXT_DETAIL, IDD_TAB_TEXT_DETAILS, [&](HWND, HWND s) { c.act(s); }, IDOK, nullptr,
            [&](HWND d) { EXPECT_TRUE(ClickItem(d, 1)); });
        ASSERT_NE(Sheet(2), nullptr);
        ASSERT_EQ(DWORD{Sheet(2)->dwCount}, 1u);
        TABTEXT kept{};
        std::memcpy(&kept, &Sheet(2)->pPages[0].TabText, sizeof kept);
        EXPECT_EQ(std::u16string(kept.szText), u"Results");
        c.kept(kept);
    }
}

// The sheet's face list is built by the first tab text dialog and outlives its OK and Cancel: the
// next dialog finds the same list whole, and the sheet frees it when it ends.
TEST_F(PerPageSubDlgTest, TabTextFaceListStaysWithTheSheet)
{
    Seed(2, {{u"1", 1, 0, u"Results"}});
    auto names = [&]() -> const FONTNAMELIST* { return Work().pFontNames; };  // the packed field read whole
    EXPECT_EQ(names(), nullptr);
    const FONTNAMELIST* built = nullptr;
    auto faces = [&] {
        std::u16string all;
        for (const FONTNAMENODE* n = names() ? names()->pFirst : nullptr; n; n = n->pNext) {
            all += std::u16string(n->szFace) + u";";
        }
        return all;
    };
    std::u16string first;
    for (int end : {IDOK, IDCANCEL, IDOK}) {
        OpenSub(
            IDC_PPS_TABTEXT_DETAIL, IDD_TAB_TEXT_DETAILS, [&](HWND, HWND s) { EXPECT_TRUE(ui_->Click(s, end)); }, IDOK,
            nullptr, [&](HWND d) { EXPECT_TRUE(ClickItem(d, 1)); });
        ASSERT_NE(names(), nullptr);
        if (first.empty()) {
            first = faces();
            built = names();
        }
        EXPECT_EQ(names(), built);
        EXPECT_NE(first.find(u"Arial;"), std::u16string::npos);
        EXPECT_EQ(faces(), first);
    }
}

// The picture's tab labels by tab count: all of them up to five; for seven and fifteen the first
// two, an empty place and the last two.
TEST(TabPaperView, TabLabels)
{
    struct Case {
        LONG tabs;
        std::u16string labels;  // the five places, "|" between them
    } const cases[] = {
        {2, u"1/2|2/2|||"}, {5, u"1/5|2/5|3/5|4/5|5/5"}, {7, u"1/7|2/7||6/7|7/7"}, {15, u"1/15|2/15||14/15|15/15"},
        {0, u"||||"},
    };
    for (const Case& c : cases) {
        WCHAR labels[5][32];
        GetTabPaperViewLabels(c.tabs, labels);
        std::u16string got;
        for (int i = 0; i < 5; ++i) {
            got += std::u16string(labels[i]) + (i < 4 ? u"|" : u"");
        }
        EXPECT_EQ(got, c.labels) << c.tabs;
    }
}

// The maximum gap by size and tab count.
TEST(TabPaperGap, MaximumGap)
{
    struct Case {
        LONG size;
        LONG tabs;
        LONG max;
    } const cases[] = {{9, 5, 20},  {9, 10, 20}, {9, 11, 19}, {9, 15, 15}, {1, 9, 20},
                       {1, 10, 19}, {1, 15, 14}, {1, 16, 20}, {9, 0, 20}};
    for (const Case& c : cases) {
        TABPAPER t{};
        t.nPaperSize = c.size;
        t.nNumberOfTab = c.tabs;
        EXPECT_EQ(GetMaxTabGap(t), c.max) << c.size << "/" << c.tabs;
    }
}

}  // namespace
