// The user setting dialog (secure print and box, template 132) opened through its launcher on a
// document session, with the model's box switch set as each case needs: which group counts by the
// output method, what OK stores, and the Default button.
#include <cstring>
#include <memory>
#include <string>

#include "common/model/model_info.h"
#include "dproc/dialogs/auth/auth_launchers.h"
#include "dproc/dialogs/auth/user_setting_ids.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/ui_actions.h"
#include "testkit/pictures.h"

namespace {

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
// An edit's text of ASCII characters, as 8-bit text.
std::string Narrow(HWND dialog, int id)
{
    WCHAR buf[64] = {};
    GetDlgItemTextW(dialog, id, buf, 64);
    const std::u16string text = buf;
    return std::string(text.begin(), text.end());
}

// The dialog's three text fields in the settings.
struct UserFields {
    std::string id, boxFile, boxNum;
    bool operator==(const UserFields&) const = default;
};
void SetUserFields(OEMDEV& oem, const UserFields& f)
{
    std::memset(oem.szSecurePrintID, 0, sizeof oem.szSecurePrintID);
    std::memset(oem.szBoxFileName, 0, sizeof oem.szBoxFileName);
    std::memset(oem.szBoxNum, 0, sizeof oem.szBoxNum);
    f.id.copy(oem.szSecurePrintID, sizeof oem.szSecurePrintID - 1);
    f.boxFile.copy(oem.szBoxFileName, sizeof oem.szBoxFileName - 1);
    f.boxNum.copy(oem.szBoxNum, sizeof oem.szBoxNum - 1);
}
UserFields GetUserFields(const OEMDEV& oem)
{
    return {std::string(oem.szSecurePrintID, strnlen(oem.szSecurePrintID, sizeof oem.szSecurePrintID)),
            std::string(oem.szBoxFileName, strnlen(oem.szBoxFileName, sizeof oem.szBoxFileName)),
            std::string(oem.szBoxNum, strnlen(oem.szBoxNum, sizeof oem.szBoxNum))};
}
void PrintTo(const UserFields& f, std::ostream* os) { *os << f.id << "/" << f.boxFile << "/" << f.boxNum; }

class UserSettingDialogTest : public dproctest::PageTest {
protected:
    // The dialog through its launcher, with `drive` answering it; its result.
    INT_PTR Open(const std::function<void(HWND)>& drive)
    {
        ui_->AnswerDialog(IDD_USER_SETTING, drive);
        return PopupUserSettingDlg(sheet_, reinterpret_cast<LPARAM>(&ctx_));
    }
    void BoxSave(bool on) { GetModelInfo()->aFeature[MF_BoxSave] = on ? 1 : 0; }
};

TEST_F(UserSettingDialogTest, GroupsFollowTheOutputMethodAndTheBoxSwitch)
{
    // Secure print (3) or a model without box functions: the ID and password count; saving to a box
    // (7, 8): the box file and number; any other method on a model with boxes: all four. Only what
    // counts is stored at OK.
    struct Case {
        const char* what;
        bool boxSave;
        SHORT method;
        bool secure, box, boxShown;
        UserFields stored;  // after "4321", "report" and "12" typed into the enabled edits
    } const cases[] = {
        {"no box functions, save to box", false, 7, true, false, false, {"4321", "old", "1"}},
        {"boxes, secure print", true, 3, true, false, true, {"4321", "old", "1"}},
        {"boxes, save to box and print", true, 8, false, true, true, {"1111", "report", "12"}},
        {"boxes, normal print", true, 0, true, true, true, {"4321", "report", "12"}},
    };
    StartPages(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxSave(c.boxSave);
        Oem().nOutputMethod = c.method;
        Oem().wSecurePrintKeyLen = 0;
        SetUserFields(Oem(), {"1111", "old", "1"});
        const INT_PTR result = Open([&](HWND d) {
            EXPECT_EQ(Enabled(d, IDC_US_ID_EDIT), c.secure);
            EXPECT_EQ(Enabled(d, IDC_US_PW_EDIT), c.secure);
            EXPECT_EQ(Enabled(d, IDC_US_BOXFILE_EDIT), c.box);
            EXPECT_EQ(Enabled(d, IDC_US_BOXNUM_EDIT), c.box);
            EXPECT_EQ(Visible(d, IDC_US_BOXFILE_EDIT), c.boxShown);
            EXPECT_EQ(Visible(d, IDC_US_BOX_GROUP), c.boxShown);
            if (c.secure) {
                EXPECT_TRUE(ui_->Type(d, IDC_US_ID_EDIT, u"4321"));
                EXPECT_TRUE(ui_->Type(d, IDC_US_PW_EDIT, u"2468"));
            }
            if (c.box) {
                EXPECT_TRUE(ui_->Type(d, IDC_US_BOXFILE_EDIT, u"report"));
                EXPECT_TRUE(ui_->Type(d, IDC_US_BOXNUM_EDIT, u"12"));
            }
            if (c.boxSave && c.method == 0) {
                EXPECT_FALSE(testkit::SavePicture(ZPlat_UserSnapshot(d), "auth_dialogs", "user_setting_box").empty());
            }
            EXPECT_TRUE(ui_->Click(d, IDOK));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(GetUserFields(Oem()), c.stored);
        EXPECT_EQ(Oem().wSecurePrintKeyLen > 0, c.secure);
        const std::string settings(reinterpret_cast<const char*>(&Oem()), sizeof(OEMDEV));
        EXPECT_EQ(settings.find("2468"), std::string::npos);
    }
}

// The box file name keeps what was typed, or OK refuses it: the edit takes no more than the 30
// bytes its field keeps, whatever the model's rule allows, and a name with a character the ANSI code
// page lacks is refused (it would be stored as another name).
TEST_F(UserSettingDialogTest, TheBoxFileNameIsKeptAsTyped)
{
    StartPages(nullptr);
    BoxSave(true);
    Oem().nOutputMethod = 7;
    SetUserFields(Oem(), {"", "old", "1"});
    INPUTRULE* rule = nullptr;
    for (INPUTRULEROW& row : InputRuleTbl) {
        rule = row.nCtrlId == IDC_US_BOXFILE_EDIT ? row.pRule : rule;
    }
    ASSERT_NE(rule, nullptr);
    const INPUTRULE kept = *rule;
    // A model whose rule counts 32 characters, more than the field keeps.
    rule->nLenKind = kRuleLenChars;
    rule->nMaxLen = 32;
    const INT_PTR result = Open([&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_US_BOXFILE_EDIT, EM_GETLIMITTEXT, 0, 0), 30);
        EXPECT_TRUE(ui_->Type(d, IDC_US_BOXFILE_EDIT, std::u16string(40, u'r')));
        EXPECT_EQ(Narrow(d, IDC_US_BOXFILE_EDIT), std::string(30, 'r'));
        EXPECT_TRUE(ui_->Type(d, IDC_US_BOXFILE_EDIT, u"r\u0394port"));
        EXPECT_TRUE(ui_->Click(d, IDOK));
        EXPECT_TRUE(IsWindowVisible(d)) << "refused";
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_US_BOXFILE_EDIT));
        EXPECT_TRUE(ui_->Type(d, IDC_US_BOXFILE_EDIT, u"report"));
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    *rule = kept;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(GetUserFields(Oem()).boxFile, "report");
    const auto boxes = ui_->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(testkit::U8(boxes[0].text).substr(0, 31), "The text cannot be kept as type");
}

TEST_F(UserSettingDialogTest, DefaultShowsTheDefaultsAndCancelUndoesIt)
{
    StartPages(nullptr);
    BoxSave(true);
    auto def = std::make_unique<OEMDEV>();
    ASSERT_TRUE(GetSheetDefaultOEMDev(&ctx_, def.get()));
    const UserFields defaults = GetUserFields(*def);
    const UserFields old{"1111", "old", "1"};
    ASSERT_NE(defaults, old);
    Oem().nOutputMethod = 0;
    SetUserFields(Oem(), old);
    struct Step {
        const char* what;
        int finish;  // the button that ends the dialog after Default
        UserFields stored;
    } const steps[] = {{"Default, then Cancel", IDCANCEL, old}, {"Default, then OK", IDOK, defaults}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const INT_PTR result = Open([&](HWND d) {
            EXPECT_EQ(Narrow(d, IDC_US_ID_EDIT), "1111");
            EXPECT_TRUE(ui_->Click(d, IDC_US_DEFAULT));
            EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_US_DEFAULT));
            const UserFields shown{Narrow(d, IDC_US_ID_EDIT), Narrow(d, IDC_US_BOXFILE_EDIT),
                                   Narrow(d, IDC_US_BOXNUM_EDIT)};
            EXPECT_EQ(shown, defaults);
            EXPECT_TRUE(ui_->Click(d, step.finish));
        });
        EXPECT_EQ(result, step.finish);
        EXPECT_EQ(GetUserFields(Oem()), step.stored);
    }
}

}  // namespace
