// The per-page editor's list name, staple and punch dialogs, opened with the editor's buttons as
// the user opens them: the name checks, Default and Cancel of the list name; the correction for
// the paper feed made at opening that Cancel keeps, and the choices that OK keeps.
#include <functional>
#include <string>

#include "dproc/dialogs/per_page/per_page_list_name_ids.h"
#include "dproc/dialogs/per_page/per_page_punch_ids.h"
#include "dproc/dialogs/per_page/per_page_staple_ids.h"
#include "dproc/tests/dialogs/per_page/per_page_fixture.h"

namespace {

using namespace perpagetest;

class PerPageSubDlgTest : public PerPageSettingDlgTest {
protected:
    // The editor on list 2, sub-dialog `templateId` opened with button `button` and driven by
    // `drive`; the editor then ends with `editorEnd`.
    void OpenSub(int button, UINT templateId, const std::function<void(HWND editor, HWND sub)>& drive,
                 int editorEnd = IDOK)
    {
        Oem().CoverMFP.nPerPageList = 2;
        Open([&](HWND d) {
            bool opened = false;
            ui_->AnswerDialog(templateId, [&](HWND sub) {
                opened = true;
                drive(d, sub);
            });
            EXPECT_TRUE(ui_->Click(d, button));
            EXPECT_TRUE(opened) << "dialog " << templateId << " did not open";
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
        const char16_t* refusal;  // the message that refuses it; null when taken
        const char16_t* stored;
    } const cases[] = {
        {u"List 5", u"is used by another list", u"List 2"},
        {u"", u"Enter a name for the list", u"List 2"},
        {u"List 2", nullptr, u"List 2"},
        {u"list 5", nullptr, u"list 5"},
        {u"ABCDEFGHIJKLMNOPQR", nullptr, u"ABCDEFGHIJKLMNOP"},
    };
    for (const Case& c : cases) {
        Seed(2, {{u"1"}});
        Seed(5, {{u"2"}});
        OpenSub(IDC_PPS_RENAME, IDD_PER_PAGE_LIST_NAME, [&](HWND editor, HWND n) {
            EXPECT_EQ(Text(n, IDC_PPLN_NAME), u"List 2");
            EXPECT_TRUE(ui_->Type(n, IDC_PPLN_NAME, c.typed));
            if (!*c.typed) {
                ui_->Press(VK_BACK);
            }
            if (c.refusal) {
                ui_->AnswerMessageBox(c.refusal, IDOK);
                EXPECT_TRUE(ui_->Click(n, IDOK));
                EXPECT_EQ(ui_->PendingAnswers(), 0u) << "not refused";
                EXPECT_EQ(GetFocus(), GetDlgItem(n, IDC_PPLN_NAME));
                EXPECT_TRUE(ui_->Click(n, IDCANCEL));
            } else {
                EXPECT_TRUE(ui_->Click(n, IDOK));
            }
            EXPECT_EQ(ComboText(editor, IDC_PPS_LIST), c.stored);
        });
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
        BYTE stored;         // not allowed at the left edge
        BYTE replacement;    // what opening makes of it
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

}  // namespace
