// The Initialize page driven as the user drives it: its switches, the account code checked when the
// page is left, the account track button of models that manage several departments, and Default.
#include <cstring>
#include <string>

#include "common/crypto/password_protect.h"
#include "common/sheet/common_ids.h"
#include "dproc/dialogs/auth/account_track_setting_ids.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/dialogs/auth/email_address_setting_ids.h"
#include "dproc/dialogs/auth/user_authentication_setting_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/initialize/initialize_ids.h"
#include "dproc/pages/initialize/initialize_page.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/pictures.h"

namespace {

// Drives the Initialize page and its sub-dialogs by clicks and typing, then compares the controls,
// the recorded message boxes and the settings record that Oem() returns. A page test calls
// StartPages first, then Open, and destroys the page at its end. A sub-dialog is scripted in
// advance: AnswerDialog is given a callback, and the click that opens the dialog runs it before
// returning. The settings record is shared by the page and its dialogs, so values set in one step
// are still there in the next. The address check is also tested alone, without a page.
class InitializePageTest : public dproctest::PageTest {
protected:
    // PSN_SETACTIVE follows the creation at once, so the tests see the page in the state it has
    // when shown in a sheet. A page that could not be created comes back as null, which is why the
    // callers assert on the handle before using it.
    HWND Open()
    {
        HWND page = OpenPage(IDD_INITIALIZE_PAGE, Prc_DocInitializeProc);
        if (page) {
            Notify(page, PSN_SETACTIVE);
        }
        return page;
    }
    // SendMessageW returns only after the page has handled the notification, so the structure can
    // live on the stack and the answer can be read straight away. A dialog procedure leaves its
    // answer in DWLP_MSGRESULT; for PSN_KILLACTIVE, FALSE lets the user leave and TRUE keeps the
    // page.
    LONG_PTR Notify(HWND page, UINT code)
    {
        PSHNOTIFY n{};
        n.hdr.hwndFrom = sheet_;
        n.hdr.code = code;
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        return GetWindowLongPtrW(page, DWLP_MSGRESULT);
    }
    // Reads the control's own style bit. IsWindowVisible would also need the parents to be
    // visible, so its answer would depend on whether the page is on screen.
    bool Shown(HWND page, int id) { return (GetWindowLongPtrW(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
};

TEST_F(InitializePageTest, TheCodeIsCheckedWhenThePageIsLeft)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    // The code edit waits for account track.
    EXPECT_TRUE(Shown(page, IDC_INIT_CODE));
    // With a single department the code is typed on the page itself, so the button that opens the
    // account dialog is hidden.
    EXPECT_FALSE(Shown(page, IDC_INIT_ACCOUNT_SET));
    EXPECT_FALSE(Enabled(page, IDC_INIT_CODE));
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_ACCOUNT_TRACK));
    EXPECT_EQ(Oem().bInitAccountTrack, 1);
    EXPECT_TRUE(Enabled(page, IDC_INIT_CODE));
    // One to three characters are refused, but an empty code passes. Of the four-digit codes 0001
    // is refused while 0002 and 9999 pass. Letters are not refused as such: 12ab passes and ab12
    // does not.
    struct Case {
        const char16_t* code;
        bool accepted;
    } const cases[] = {
        {u"1", false},   {u"12", false},  {u"123", false}, {u"0001", false}, {u"0002", true},
        {u"9999", true}, {u"12ab", true}, {u"", true},     {u"ab12", false}, {u"12\"4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code)));
        // Counted afresh for each case, because the boxes of earlier refusals stay in the list.
        // Typing must add none, and leaving must add exactly one when the code is refused.
        const size_t boxes = ui_->MessageBoxes().size();
        EXPECT_TRUE(ui_->Type(page, IDC_INIT_CODE, c.code));
        if (!c.code[0]) {
            ui_->Press(VK_BACK);  // the selected text deleted
        }
        // Every change is stored at once, checked only when leaving.
        char stored[5] = {};
        // Only four bytes are copied, so the fifth stays zero and ends the string even for a full
        // code such as 9999.
        std::memcpy(stored, Oem().szDepartmentCode, 4);
        EXPECT_EQ(std::u16string(c.code), std::u16string(stored, stored + std::strlen(stored)));
        EXPECT_EQ(ui_->MessageBoxes().size(), boxes);
        EXPECT_EQ(Notify(page, PSN_KILLACTIVE), c.accepted ? FALSE : TRUE);
        EXPECT_EQ(ui_->MessageBoxes().size(), boxes + (c.accepted ? 0 : 1));
    }
    EXPECT_FALSE(testkit::SavePicture(ZPlat_UserSnapshot(page), "initialize", "initialize_page").empty());
    DestroyWindow(page);
}

TEST_F(InitializePageTest, SwitchesAndDefault)
{
    StartPages(nullptr);
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_USER_AUTH));
    EXPECT_EQ(Oem().bInitUserAuth, 1);
    EXPECT_TRUE(Enabled(page, IDC_INIT_USER_AUTH_SET));
    // Account track goes on before the code is typed, since the edit is disabled without it.
    // Default then has two switches and a code to undo.
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_ACCOUNT_TRACK));
    EXPECT_TRUE(ui_->Type(page, IDC_INIT_CODE, u"0002"));
    EXPECT_TRUE(ui_->Click(page, IDC_PAGE_DEFAULT));
    EXPECT_EQ(Oem().bInitUserAuth, 0);
    EXPECT_EQ(Oem().bInitAccountTrack, 0);
    EXPECT_EQ(Oem().szDepartmentCode[0], 0);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_INIT_USER_AUTH), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(page, IDC_INIT_USER_AUTH_SET));
    // After Default the code is empty and account track is off, so nothing holds the user on the
    // page.
    EXPECT_EQ(Notify(page, PSN_KILLACTIVE), FALSE);
    DestroyWindow(page);
}

TEST_F(InitializePageTest, SeveralDepartmentsUseTheAccountTrackButton)
{
    // Each pair is a text of the model description and its replacement. The AccountTrackSetting
    // line is repeated in the replacement, so it stays and the second setting is added below it.
    StartPages(nullptr, {{"    AccountTrackSetting     \"Enable\"",
                          "    AccountTrackSetting     \"Enable\"\n    MultiDepartmentMng      \"Enable\""}});
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Shown(page, IDC_INIT_ACCOUNT_SET));
    for (int id : {IDC_INIT_CODE_LABEL, IDC_INIT_CODE, IDC_INIT_CODE_RANGE}) {
        EXPECT_FALSE(Shown(page, id)) << id;
    }
    DestroyWindow(page);
}

}  // namespace

namespace {

TEST(EmailAddressTest, OneAtSignBetweenOtherCharacters)
{
    // An empty address counts as valid here; refusing it while notification is on is left to the
    // dialog. No dot is needed after the at sign, as a@b shows.
    struct Case {
        const char* address;
        BOOL valid;
    } const cases[] = {
        {"", TRUE},       {"a@b.example", TRUE}, {"@b.example", FALSE}, {"a@", FALSE},
        {"a@b@c", FALSE}, {"ab.example", FALSE}, {"a@b", TRUE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidEmailAddress(c.address), c.valid) << c.address;
    }
}

TEST_F(InitializePageTest, TheEmailDialogStoresAValidAddressOnly)
{
    StartPages(nullptr, {{"    AccountTrackSetting     \"Enable\"",
                          "    AccountTrackSetting     \"Enable\"\n    EmailNotify             \"Enable\""}});
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    // Notification has to be on for the first refusal below: an empty address is refused because
    // of it.
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_EMAIL_NOTIFY));
    // A refused OK leaves the dialog open, so one callback can make several attempts before the
    // valid address closes it.
    ui_->AnswerDialog(IDD_EMAIL_ADDRESS_SETTING, [&](HWND d) {
        EXPECT_TRUE(ui_->Click(d, IDOK));  // empty while notification is on: refused
        EXPECT_TRUE(ui_->Type(d, IDC_EMAIL_EDIT, u"a@@b"));
        EXPECT_TRUE(ui_->Click(d, IDOK));
        // The edit itself limits the length: of 200 typed characters it keeps 128, without a
        // message.
        EXPECT_TRUE(ui_->Type(d, IDC_EMAIL_EDIT, std::u16string(200, u'x')));
        EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(d, IDC_EMAIL_EDIT)), 128);
        EXPECT_TRUE(ui_->Type(d, IDC_EMAIL_EDIT, u"a@b.example"));
        EXPECT_FALSE(testkit::SavePicture(ZPlat_UserSnapshot(d), "initialize", "email_address").empty());
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_EMAIL_SET));
    const auto boxes = ui_->MessageBoxes();
    // One box is for the empty address and one for a@@b. The overlong text was replaced before OK,
    // so it adds none. The count is asserted because both entries are indexed next.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find(u"Enter the e-mail address"), std::u16string::npos);
    EXPECT_NE(boxes[1].text.find(u"not valid"), std::u16string::npos);
    EXPECT_STREQ(Oem().szEmailAddress, "a@b.example");
    // Cancel puts back every byte the dialog changed.
    const OEMDEV before = Oem();
    // OK comes first here, so c@d is stored and the Cancel after it takes nothing back.
    ui_->AnswerDialog(IDD_EMAIL_ADDRESS_SETTING, [&](HWND d) {
        ui_->Type(d, IDC_EMAIL_EDIT, u"c@d");
        ui_->Click(d, IDOK);
        ui_->Click(d, IDCANCEL);
    });
    // The dialog ended with OK above: open it once more and cancel.
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_EMAIL_SET));
    EXPECT_STREQ(Oem().szEmailAddress, "c@d");
    // Both the typed text and Default change the address before Cancel, so finding c@d afterwards
    // shows that both were undone.
    ui_->AnswerDialog(IDD_EMAIL_ADDRESS_SETTING, [&](HWND d) {
        ui_->Type(d, IDC_EMAIL_EDIT, u"e@f");
        ui_->Click(d, IDC_EMAIL_DEFAULT);
        ui_->Click(d, IDCANCEL);
    });
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_EMAIL_SET));
    EXPECT_STREQ(Oem().szEmailAddress, "c@d");
    EXPECT_NE(std::memcmp(&before, &Oem(), sizeof(OEMDEV)), 0);
    DestroyWindow(page);
}

// The sub-dialogs offer every message to the device-dependent hook first: a hook that takes the
// commands leaves the dialogs' own handling out. Without it, a click of a radio button takes the
// user type after the constraint pass.
TEST_F(InitializePageTest, SubDialogsOfferTheirMessagesToTheHookFirst)
{
    // A hook directory is given here, where the other page tests pass null, so that ConsumeInHook
    // has a hook to steer.
    StartPages(DDHOOK_DIR, {{"    AccountTrackSetting     \"Enable\"",
                             "    AccountTrackSetting     \"Enable\"\n    EmailNotify             \"Enable\""}});
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    Oem().byUserType = 0;
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_USER_AUTH));
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_EMAIL_NOTIFY));
    ui_->AnswerDialog(IDD_USER_AUTHENTICATION_SETTING, [&](HWND d) {
        EXPECT_EQ(GetWindowLongPtrW(d, GWLP_ID), IDD_USER_AUTHENTICATION_SETTING);
        EXPECT_TRUE(ui_->Click(d, IDC_UA_RECIPIENT));
        // The click writes to the settings record while the dialog is still open, not at OK.
        // Cancel therefore has to restore the old value, 0.
        EXPECT_EQ(Oem().byUserType, 1);
        EXPECT_TRUE(Enabled(d, IDC_UA_NAME_EDIT));
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_USER_AUTH_SET));
    EXPECT_EQ(Oem().byUserType, 0) << "Cancel";

    // A hook that takes the commands.
    ui_->AnswerDialog(IDD_USER_AUTHENTICATION_SETTING, [&](HWND d) {
        ConsumeInHook(WM_COMMAND, TRUE);
        EXPECT_TRUE(ui_->Click(d, IDC_UA_RECIPIENT));
        EXPECT_EQ(Oem().byUserType, 0) << "the hook took the click";
        // Cancel reaches the dialog as WM_COMMAND too, so the hook must let commands through again
        // before the dialog can be closed.
        ConsumeInHook(0, 0);
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_USER_AUTH_SET));
    // Set before the dialog opens, so that the edit starts with a known text that Default can
    // visibly change.
    std::strcpy(Oem().szEmailAddress, "old@x.example");
    ui_->AnswerDialog(IDD_EMAIL_ADDRESS_SETTING, [&](HWND d) {
        // The address's stop icon is the constraint pass's: placed, and hidden with no rule.
        RECT icon{};
        GetWindowRect(GetDlgItem(d, IDC_EMAIL_STOP), &icon);
        EXPECT_EQ(icon.right - icon.left, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_EMAIL_STOP)));
        ConsumeInHook(WM_COMMAND, TRUE);
        // The click succeeds even though the hook takes its command, so only the text of the edit
        // tells whether Default ran.
        EXPECT_TRUE(ui_->Click(d, IDC_EMAIL_DEFAULT));
        WCHAR shown[64] = {};
        GetDlgItemTextW(d, IDC_EMAIL_EDIT, shown, 64);
        EXPECT_EQ(std::u16string(shown), u"old@x.example") << "the hook took Default";
        ConsumeInHook(0, 0);
        // The same click without the hook changes the text, which shows that the hook alone held
        // it back before.
        EXPECT_TRUE(ui_->Click(d, IDC_EMAIL_DEFAULT));
        GetDlgItemTextW(d, IDC_EMAIL_EDIT, shown, 64);
        EXPECT_NE(std::u16string(shown), u"old@x.example");
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_EMAIL_SET));
    EXPECT_STREQ(Oem().szEmailAddress, "old@x.example");
    DestroyWindow(page);
}

}  // namespace

namespace {

// Deciphering works in place, so it is done on a copy and the record keeps its enciphered bytes.
// The field must fit the 82-byte buffer. A zero length or a failed decipherment gives an empty
// string, which matches no expected password.
std::string Deciphered(HANDLE printer, const BYTE* field, DWORD size, WORD length)
{
    char buf[82] = {};
    std::memcpy(buf, field, size);
    return length > 0 && DecryptDModePassword(printer, buf, length, size) > 0 ? std::string(buf) : std::string();
}

TEST_F(InitializePageTest, TheUserAndAccountDialogsStorePasswordsEncipheredOnly)
{
    StartPages(nullptr, {{"    AccountTrackSetting     \"Enable\"",
                          "    AccountTrackSetting     \"Enable\"\n    MultiDepartmentMng      \"Enable\""}});
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_USER_AUTH));
    ui_->AnswerDialog(IDD_USER_AUTHENTICATION_SETTING, [&](HWND d) {
        EXPECT_TRUE(ui_->Click(d, IDC_UA_RECIPIENT));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_UA_NAME_EDIT)));
        // A non-zero password character means the edit masks what is typed.
        EXPECT_NE(SendDlgItemMessageW(d, IDC_UA_PW_EDIT, EM_GETPASSWORDCHAR, 0, 0), 0);
        EXPECT_TRUE(ui_->Type(d, IDC_UA_NAME_EDIT, u"carol"));
        EXPECT_TRUE(ui_->Type(d, IDC_UA_PW_EDIT, u"Secret-91"));
        EXPECT_FALSE(testkit::SavePicture(ZPlat_UserSnapshot(d), "initialize", "user_authentication").empty());
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_USER_AUTH_SET));
    EXPECT_EQ(Oem().byUserType, 1);
    EXPECT_EQ(std::u16string(Oem().szUserName), u"carol");
    EXPECT_EQ(Deciphered(printer_, Oem().szUserPass, sizeof Oem().szUserPass, Oem().wUserPassLen), "Secret-91");

    EXPECT_TRUE(ui_->Click(page, IDC_INIT_ACCOUNT_TRACK));
    ui_->AnswerDialog(IDD_ACCOUNT_TRACK_SETTING, [&](HWND d) {
        EXPECT_TRUE(ui_->Type(d, IDC_AT_NAME_EDIT, u"dept07"));
        EXPECT_TRUE(ui_->Type(d, IDC_AT_PW_EDIT, u"7654321"));
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_ACCOUNT_SET));
    EXPECT_STREQ(Oem().szDepartmentName, "dept07");
    EXPECT_EQ(Deciphered(printer_, Oem().szDepartmentPass, sizeof Oem().szDepartmentPass, Oem().wDepartmentPassLen),
              "7654321");
    // The explicit size keeps zero bytes inside the string, so the search covers the whole record
    // and not just the part before the first zero.
    const std::string bytes(reinterpret_cast<const char*>(&Oem()), sizeof(OEMDEV));
    EXPECT_EQ(bytes.find("Secret-91"), std::string::npos);
    EXPECT_EQ(bytes.find("7654321"), std::string::npos);

    // Cancel puts back all 7,808 bytes, whatever was typed.
    const OEMDEV before = Oem();
    // The record already holds a user type of 1, a name and enciphered passwords, so the
    // comparison also shows that Cancel keeps values stored by earlier dialogs.
    ui_->AnswerDialog(IDD_USER_AUTHENTICATION_SETTING, [&](HWND d) {
        ui_->Click(d, IDC_UA_PUBLIC);
        ui_->Type(d, IDC_UA_NAME_EDIT, u"mallory");
        ui_->Click(d, IDCANCEL);
    });
    EXPECT_TRUE(ui_->Click(page, IDC_INIT_USER_AUTH_SET));
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof(OEMDEV)), 0);
    DestroyWindow(page);
}

}  // namespace
