// The authentication dialogs driven as the user drives them, in the library's own process against
// the device simulator: the print-time login (Popup_UserAuthenticDlg) with Verify and the server
// dialog, the passwords that cannot be protected, and the per-user credential store.
#include <cstring>
#include <string>

#include "common/auth/auth_verify.h"
#include "common/model/dev_options.h"
#include "common/settings/cred_store.h"
#include "dproc/auth/user_credentials.h"
#include "dproc/dialogs/auth/auth_dialogs.h"
#include "dproc/dialogs/auth/auth_launchers.h"
#include "dproc/dialogs/auth/authentication_setting_ids.h"
#include "dproc/dialogs/auth/authentication_sv_setting_ids.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_settings.h"
#include "dproc/tests/auth/vlnt_fixture.h"
#include "platctl/ui_actions.h"
#include "testkit/pictures.h"

namespace dproctest {
namespace {

const std::string kAccepts = std::string("auth = Device\naccount-track = None\nuser = alice ") + kSecretHash +
                             "\naccount = dept01 " + kDeptHash + "\n";

std::u16string Text(HWND dialog, int id)
{
    WCHAR buf[128] = {};
    GetDlgItemTextW(dialog, id, buf, 128);
    return buf;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Whether `needle` occurs in `bytes`.
bool Holds(const void* bytes, size_t size, const std::string& needle)
{
    return std::string(static_cast<const char*>(bytes), size).find(needle) != std::string::npos;
}

class AuthDialogTest : public VlntTest {
protected:
    void SetUp() override
    {
        VlntTest::SetUp();
        dev_ = std::make_unique<DEVOPTION>();
        Prc_ResetDevOption(dev_.get());
        // The device at the stored address, with user authentication on the device.
        dev_->CustomAcquisition = 2;
        for (size_t i = 0; kDeviceAddress[i]; ++i) {
            dev_->IPAddress[i] = static_cast<WCHAR>(kDeviceAddress[i]);
        }
        Device(kAccepts);
        ASSERT_EQ(VLNT_GetAuthDevOption(printer_, kDeviceAddress, dev_.get(), nullptr), 1);
        request_ = {oem_.get(), dev_.get(), &printer_};
    }
    // The print-time login with `drive` answering it.
    int Login(const std::function<void(HWND)>& drive)
    {
        ui_->AnswerDialog(IDD_AUTHENTICATION_SETTING, drive);
        return Popup_UserAuthenticDlg(&request_);
    }
    std::string Deciphered(const BYTE* field, DWORD size, WORD length)
    {
        char buf[81] = {};
        std::memcpy(buf, field, size);
        return DecryptDModePassword(printer_, buf, length, size) > 0 ? std::string(buf) : std::string();
    }
    // Selects value `value` of the device option `option` in the test's device option block.
    void Select(const char* option, const char* value)
    {
        const DEVOPTIONDEF* defs = GetDevOptionDefs();
        const DEVOPTIONDEF* o = FindDevOption(defs, option);
        ASSERT_NE(o, nullptr) << option;
        const OPTIONROW* v = FindDevOptionValue(o, value);
        ASSERT_NE(v, nullptr) << value;
        dev_->OptionValue[o - defs] = static_cast<DWORD>(v - o->pValues);
    }
    void Picture(HWND dialog, const char* name)
    {
        EXPECT_FALSE(testkit::SavePicture(ZPlat_UserSnapshot(dialog), "auth_dialogs", name).empty());
    }

    std::unique_ptr<DEVOPTION> dev_;
    AUTHREQUEST request_{};
};

TEST_F(AuthDialogTest, PrintTimeLoginVerifiesAndStoresCiphertextOnly)
{
    std::vector<std::u16string> verified;
    const int result = Login([&](HWND d) {
        // The device authenticates users itself and tracks accounts by password: the public user
        // is chosen, so the name and password wait for the recipient user.
        EXPECT_TRUE(Enabled(d, IDC_AUTH_RECIPIENT));
        EXPECT_FALSE(Enabled(d, IDC_AUTH_NAME_EDIT));
        EXPECT_FALSE(Enabled(d, IDC_AUTH_SERVER));
        EXPECT_TRUE(Enabled(d, IDC_AUTH_VERIFY));
        EXPECT_TRUE(ui_->Click(d, IDC_AUTH_RECIPIENT));
        EXPECT_TRUE(Enabled(d, IDC_AUTH_NAME_EDIT));
        EXPECT_TRUE(Enabled(d, IDC_AUTH_PW_EDIT));
        // The device tracks no accounts.
        EXPECT_FALSE(Enabled(d, IDC_AUTH_DEPT_EDIT));
        EXPECT_TRUE(ui_->Type(d, IDC_AUTH_NAME_EDIT, u"alice"));
        EXPECT_TRUE(ui_->Type(d, IDC_AUTH_PW_EDIT, u"wrong"));
        EXPECT_TRUE(ui_->Click(d, IDC_AUTH_VERIFY));
        EXPECT_TRUE(ui_->Type(d, IDC_AUTH_PW_EDIT, u"secret"));
        EXPECT_TRUE(ui_->Click(d, IDC_AUTH_VERIFY));
        Picture(d, "authentication_print_time");
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(result, 1);
    const auto boxes = ui_->MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"The password is not correct.");
    EXPECT_EQ(boxes[0].caption, u"Authentication");
    EXPECT_EQ(boxes[1].text, u"Authentication succeeded.");
    EXPECT_EQ(oem_->byUserType, 1);
    EXPECT_EQ(std::u16string(oem_->szUserName), u"alice");
    EXPECT_GT(oem_->wUserPassLen, 0);
    EXPECT_EQ(Deciphered(oem_->szUserPass, sizeof oem_->szUserPass, oem_->wUserPassLen), "secret");
    EXPECT_FALSE(Holds(oem_.get(), sizeof(OEMDEV), "secret"));
    // The device saw the login, never a password.
    const std::string record = testkit::ReadFileBytes(record_);
    EXPECT_NE(record.find("user=\"alice\" password=given"), std::string::npos) << record;
    EXPECT_EQ(record.find("secret"), std::string::npos);
    EXPECT_FALSE(IsPrintTimeAuthentic());
}

TEST_F(AuthDialogTest, PrintTimeAnswersCancelAndRefusals)
{
    SetCredentials("bob", "old-pw", "", "");
    const std::vector<BYTE> before(reinterpret_cast<BYTE*>(oem_.get()),
                                   reinterpret_cast<BYTE*>(oem_.get()) + sizeof(OEMDEV));
    auto unchanged = [&] { return std::memcmp(before.data(), oem_.get(), sizeof(OEMDEV)) == 0; };
    struct Case {
        const char* what;
        std::function<void(HWND)> drive;  // null: nobody answers
        int result;
    } const cases[] = {
        {"nobody answers: the platform cancels", nullptr, 2},
        {"Cancel after typing",
         [&](HWND d) {
             EXPECT_TRUE(ui_->Type(d, IDC_AUTH_NAME_EDIT, u"mallory"));
             EXPECT_TRUE(ui_->Click(d, IDCANCEL));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->Forget();
        const int result = c.drive ? Login(c.drive) : Popup_UserAuthenticDlg(&request_);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(unchanged());
    }
    EXPECT_TRUE(ui_->MessageBoxes().empty());
    // An incomplete request is no dialog.
    AUTHREQUEST partial{oem_.get(), nullptr, &printer_};
    EXPECT_EQ(Popup_UserAuthenticDlg(&partial), -1);
    EXPECT_EQ(Popup_UserAuthenticDlg(nullptr), -1);
}

// OK keeps exactly what was typed, or refuses: a named user needs a name, a department name or a
// password with a character the ANSI code page lacks is refused (it would go out as another text),
// and an edit never takes more than its field keeps, whatever the model's rule allows.
TEST_F(AuthDialogTest, PrintTimeOkTakesWhatWasTypedOrRefuses)
{
    Device("auth = Device\naccount-track = AccountPassword\n");
    ASSERT_EQ(VLNT_GetAuthDevOption(printer_, kDeviceAddress, dev_.get(), nullptr), 1);
    constexpr char16_t kNoName[] = u"Enter the user name, or choose the public user.";
    constexpr char16_t kNotAsTyped[] =
        u"The text cannot be kept as typed: it is too long for the printer, or it holds characters the printer "
        u"cannot take. \nEnter another text.";
    constexpr char16_t kQuote[] = u"The printer cannot take the text as typed: it holds a quotation mark (\"). \nEnter "
                                  u"another text.";
    constexpr char16_t kSeparator[] =
        u"The printer cannot take the text as typed: it holds the line separator U+2028. \nEnter another text.";
    struct Case {
        const char* what;
        int choice;  // the radio button clicked
        const char16_t* name;
        const char16_t* password;
        const char16_t* department;
        const char16_t* refusal;  // the message that refuses OK; null: OK ends the dialog
        int focus;                // the edit that has the focus after a refusal
    } const cases[] = {
        {"a named user without a name", IDC_AUTH_RECIPIENT, u"", u"secret", u"dept01", kNoName, IDC_AUTH_NAME_EDIT},
        {"the public user needs no name", IDC_AUTH_PUBLIC, u"", u"", u"dept01", nullptr, 0},
        {"a named user with a name", IDC_AUTH_RECIPIENT, u"alice", u"secret", u"dept01", nullptr, 0},
        {"a department name the code page cannot hold", IDC_AUTH_PUBLIC, u"", u"", u"d\u0394pt", kNotAsTyped,
         IDC_AUTH_DEPT_EDIT},
        {"a password the code page cannot hold", IDC_AUTH_RECIPIENT, u"alice", u"s\u0113cret", u"dept01", kNotAsTyped,
         IDC_AUTH_PW_EDIT},
        // The job carries the names between quotes; the device's login takes the user's name through
        // the code page.
        {"a quote in the user's name", IDC_AUTH_RECIPIENT, u"al\"ice", u"secret", u"dept01", kQuote,
         IDC_AUTH_NAME_EDIT},
        {"a quote in the department's name", IDC_AUTH_PUBLIC, u"", u"", u"d\"@PJL", kQuote, IDC_AUTH_DEPT_EDIT},
        {"a line separator in the user's name", IDC_AUTH_RECIPIENT, u"al\u2028ice", u"secret", u"dept01", kSeparator,
         IDC_AUTH_NAME_EDIT},
        {"a user's name the code page cannot hold", IDC_AUTH_RECIPIENT, u"\u0101lice", u"secret", u"dept01",
         kNotAsTyped, IDC_AUTH_NAME_EDIT},
        {"an accented user's and department's name", IDC_AUTH_RECIPIENT, u"J\u00F6rg", u"secret", u"d\u00E9pt", nullptr,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *oem_ = OEMDEV{};
        oem_->byUserType = c.choice == IDC_AUTH_PUBLIC ? 1 : 0;
        ui_->Forget();
        bool stayed = false;
        const int result = Login([&](HWND d) {
            EXPECT_TRUE(ui_->Click(d, c.choice));
            if (Enabled(d, IDC_AUTH_NAME_EDIT)) {
                EXPECT_TRUE(ui_->Type(d, IDC_AUTH_NAME_EDIT, c.name));
                EXPECT_TRUE(ui_->Type(d, IDC_AUTH_PW_EDIT, c.password));
            }
            EXPECT_TRUE(ui_->Type(d, IDC_AUTH_DEPT_EDIT, c.department));
            EXPECT_EQ(Text(d, IDC_AUTH_DEPT_EDIT), c.department) << "typed as given";
            EXPECT_TRUE(ui_->Click(d, IDOK));
            stayed = IsWindowVisible(d) != FALSE;
            if (stayed) {
                EXPECT_EQ(GetFocus(), GetDlgItem(d, c.focus));
                if (c.focus == IDC_AUTH_NAME_EDIT) {
                    Picture(d, "authentication_named_user_without_a_name");
                }
                EXPECT_TRUE(ui_->Click(d, IDCANCEL));
            }
        });
        EXPECT_EQ(stayed, c.refusal != nullptr);
        EXPECT_EQ(result, c.refusal ? 2 : 1);
        const auto boxes = ui_->MessageBoxes();
        ASSERT_EQ(boxes.size(), c.refusal ? 1u : 0u);
        if (c.refusal) {
            EXPECT_EQ(boxes[0].text, c.refusal);
        }
    }

    // A model whose department-name rule allows 32 bytes: the edit still takes the 8 its field keeps.
    INPUTRULE* rule = nullptr;
    for (INPUTRULEROW& row : InputRuleTbl) {
        rule = row.nCtrlId == IDC_AUTH_DEPT_EDIT ? row.pRule : rule;
    }
    ASSERT_NE(rule, nullptr);
    const LONG kept = rule->nMaxLen;
    rule->nMaxLen = 32;
    Login([&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_AUTH_DEPT_EDIT, EM_GETLIMITTEXT, 0, 0), 8);
        EXPECT_TRUE(ui_->Type(d, IDC_AUTH_DEPT_EDIT, u"department12"));
        EXPECT_EQ(Text(d, IDC_AUTH_DEPT_EDIT), u"departme");
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
    rule->nMaxLen = kept;
}

TEST_F(AuthDialogTest, ServerDialogMergesTheDevicesNamesAndCancelRestores)
{
    Device("auth = Server\naccount-track = None\nserver = 2 north\nserver = 5 " + std::string(40, 'x') + "\n");
    ASSERT_EQ(VLNT_GetAuthDevOption(printer_, kDeviceAddress, dev_.get(), nullptr), 1);
    oem_->nServerSetting = 5;
    std::vector<std::u16string> items;
    int selected = -2;
    ui_->AnswerDialog(IDD_AUTHENTICATION_SV_SETTING, [&](HWND d) {
        HWND combo = GetDlgItem(d, IDC_AUTHSV_SERVER_COMBO);
        const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            WCHAR text[64] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        // The middle-server fields stay off for server authentication.
        EXPECT_FALSE(Enabled(d, IDC_AUTHSV_TREE_EDIT));
        Picture(d, "authentication_server");
        EXPECT_TRUE(ui_->Choose(d, IDC_AUTHSV_SERVER_COMBO, 1));
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    const int result = Login([&](HWND d) {
        EXPECT_TRUE(Enabled(d, IDC_AUTH_SERVER));
        EXPECT_TRUE(ui_->Click(d, IDC_AUTH_SERVER));
        EXPECT_EQ(oem_->nServerSetting, 2);
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
    EXPECT_EQ(result, 2);
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items[0], u"Server 1");
    EXPECT_EQ(items[1], u"*north");
    // A device's name fills its 32 bytes without a terminator: read within them.
    EXPECT_EQ(items[4], u"*" + std::u16string(32, u'x'));
    EXPECT_EQ(items[5], u"Server 6");
    EXPECT_EQ(selected, 4);
    // Cancel in the calling dialog undoes the server dialog's OK.
    EXPECT_EQ(oem_->nServerSetting, 5);
}

TEST_F(AuthDialogTest, ServerDialogKeepsWhatItCannotTake)
{
    // A stored server outside 1-20 selects nothing, and OK keeps it. An expense-code password of 64
    // characters needs 80 bytes under AES, one block more than its 73-byte field: OK refuses it,
    // the stored password stays; 63 characters (64 bytes) are taken.
    oem_->nServerSetting = 21;
    char old[73] = "old-pw";
    oem_->wExpenseCodeKeyLen = static_cast<WORD>(EncryptDModePassword(printer_, old, sizeof old));
    std::memcpy(oem_->szExpenseCodeKey, old, sizeof old);
    const std::vector<BYTE> kept(oem_->szExpenseCodeKey, oem_->szExpenseCodeKey + 73);
    ui_->AnswerDialog(IDD_AUTHENTICATION_SV_SETTING, [&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_AUTHSV_SERVER_COMBO, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(Text(d, IDC_AUTHSV_EXPENSEPW_EDIT), u"old-pw");
        SetDlgItemTextW(d, IDC_AUTHSV_EXPENSEPW_EDIT, std::u16string(64, u'p').c_str());
        EXPECT_TRUE(ui_->Click(d, IDOK));
        EXPECT_TRUE(IsWindow(d));
        EXPECT_EQ(std::vector<BYTE>(oem_->szExpenseCodeKey, oem_->szExpenseCodeKey + 73), kept);
        SetDlgItemTextW(d, IDC_AUTHSV_EXPENSEPW_EDIT, std::u16string(63, u'p').c_str());
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(PopupPrintAuthenticSVDlg(nullptr, reinterpret_cast<LPARAM>(&request_)), IDOK);
    EXPECT_EQ(oem_->nServerSetting, 21);
    EXPECT_EQ(oem_->wExpenseCodeKeyLen, 64);
    EXPECT_EQ(Deciphered(oem_->szExpenseCodeKey, 73, oem_->wExpenseCodeKeyLen), std::string(63, 'p'));
    const auto boxes = ui_->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"cannot be protected"), std::u16string::npos);
}

TEST_F(AuthDialogTest, AModelThatKeepsPasswordsUnprotectedTakesNone)
{
    // Protection mode 0 would keep passwords as they are typed: the password edits are off with a
    // note saying why, no password is taken, and the store keeps none.
    UIENCRYPTION saved{};
    GetUIEncryptionSettings(&saved);
    const UIENCRYPTION plain{kPasswordPlain, 0, 0};
    SetUIEncryptionSettings(&plain);
    const int result = Login([&](HWND d) {
        EXPECT_TRUE(ui_->Click(d, IDC_AUTH_RECIPIENT));
        EXPECT_TRUE(Enabled(d, IDC_AUTH_NAME_EDIT));
        EXPECT_FALSE(Enabled(d, IDC_AUTH_PW_EDIT));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_AUTH_PW_NOTE)));
        EXPECT_NE(Text(d, IDC_AUTH_PW_NOTE).find(u"without protection"), std::u16string::npos);
        EXPECT_TRUE(ui_->Type(d, IDC_AUTH_NAME_EDIT, u"alice"));
        SetDlgItemTextW(d, IDC_AUTH_PW_EDIT, u"clear-text");
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::u16string(oem_->szUserName), u"alice");
    EXPECT_EQ(oem_->wUserPassLen, 0);
    EXPECT_FALSE(Holds(oem_.get(), sizeof(OEMDEV), "clear-text"));
    // A password that reached the settings some other way is not stored either.
    std::memcpy(oem_->szUserPass, "clear-text", 10);
    oem_->wUserPassLen = 10;
    EXPECT_TRUE(SaveUserCredentials(printer_, GetVendorName(), oem_.get()));
    SetUIEncryptionSettings(&saved);
    const std::string store =
        testkit::ReadFileBytes(StateDir() + "/zuntar.db") + testkit::ReadFileBytes(StateDir() + "/zuntar.db-wal");
    EXPECT_EQ(store.find("clear-text"), std::string::npos);
}

TEST_F(AuthDialogTest, StoredCredentialsRoundTripAsCiphertext)
{
    const std::u16string vendor = GetVendorName();
    auto loaded = std::make_unique<OEMDEV>();
    loaded->byUserType = 7;
    // First use: the three subkeys are made, nothing was read, and the public user on server 1 applies.
    EXPECT_FALSE(LoadUserCredentials(printer_, vendor.c_str(), loaded.get()));
    EXPECT_EQ(loaded->byUserType, 0);
    EXPECT_EQ(loaded->nServerSetting, 1);
    EXPECT_EQ(loaded->wUserPassLen, 0);
    // A password of 31 characters takes 32 bytes under AES.
    const std::string password(31, 'k');
    SetCredentials("alice", password.c_str(), "", "dept-pw");
    EXPECT_EQ(oem_->wUserPassLen, 32);
    oem_->nServerSetting = 3;
    std::strcpy(oem_->szSecurePrintID, "1234");
    ASSERT_TRUE(SaveUserCredentials(printer_, vendor.c_str(), oem_.get()));
    EXPECT_TRUE(LoadUserCredentials(printer_, vendor.c_str(), loaded.get()));
    EXPECT_EQ(loaded->byUserType, 1);
    EXPECT_EQ(std::u16string(loaded->szUserName), u"alice");
    EXPECT_EQ(loaded->wUserPassLen, 32);
    EXPECT_EQ(Deciphered(loaded->szUserPass, sizeof loaded->szUserPass, loaded->wUserPassLen), password);
    EXPECT_EQ(Deciphered(loaded->szDepartmentPass, sizeof loaded->szDepartmentPass, loaded->wDepartmentPassLen),
              "dept-pw");
    EXPECT_STREQ(loaded->szDepartmentName, "");
    EXPECT_STREQ(loaded->szSecurePrintID, "1234");
    EXPECT_EQ(loaded->nServerSetting, 3);
    // The store itself (the database and its log) holds no password in the clear.
    const std::string db =
        testkit::ReadFileBytes(StateDir() + "/zuntar.db") + testkit::ReadFileBytes(StateDir() + "/zuntar.db-wal");
    EXPECT_FALSE(db.empty());
    EXPECT_EQ(db.find(password), std::string::npos);
    EXPECT_EQ(db.find("dept-pw"), std::string::npos);
}

TEST_F(AuthDialogTest, ControlsFollowTheDevicesAnswerOrTheDeviceOptions)
{
    // The device's answer decides while automatic acquisition is on and the device answers; the
    // device options decide otherwise. Account track "Password" counts only without user
    // authentication, "OnWithUserAuthentication" only with it.
    struct Case {
        const char* what;
        const char* device;  // the device's fixture lines; null: no device answers at the address
        SHORT autoAcquisition;
        const char* userAuth;  // the device options' values
        const char* track;
        bool user, server, account, verify;
    } const cases[] = {
        {"device authentication, A 3", "auth = Device\naccount-track = Password\n", 1, "DevUserAuthentic_Dis",
         "DevAccountTrack_Dis", true, false, false, true},
        {"no user authentication, A 3", "auth = None\naccount-track = Password\n", 1, "DevUserAuthentic_Engin",
         "DevAccountTrack_Dis", false, false, true, true},
        {"device authentication, A 4", "auth = Device\naccount-track = OnWithUserAuthentication\n", 1,
         "DevUserAuthentic_Dis", "DevAccountTrack_Dis", true, false, true, true},
        {"no user authentication, A 4", "auth = None\naccount-track = OnWithUserAuthentication\n", 1,
         "DevUserAuthentic_Engin", "DevAccountTrack_Ena", false, false, false, true},
        {"server authentication, A 2", "auth = Server\naccount-track = AccountPassword\n", 1, "DevUserAuthentic_Dis",
         "DevAccountTrack_Dis", true, true, true, true},
        {"a middle server is no user class", "auth = MiddleServer\naccount-track = None\n", 1, "DevUserAuthentic_Engin",
         "DevAccountTrack_Dis", false, false, false, false},
        {"acquisition off: the device options", "auth = None\naccount-track = None\n", 0, "DevUserAuthentic_Engin",
         "DevAccountTrack_Ena", true, false, true, true},
        {"device unreachable: the device options, no Verify", nullptr, 1, "DevUserAuthentic_GeneralSV",
         "DevAccountTrack_Dis", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.device) {
            Device(c.device);
        } else {
            testkit::WriteFileBytes(fixture_, "[192.0.2.99]\nauth = Device\n");
        }
        dev_->AutoAcquisition = c.autoAcquisition;
        Select("DevUserAuthentication", c.userAuth);
        Select("DevAccountTrack", c.track);
        oem_->byUserType = 1;
        const int result = Login([&](HWND d) {
            EXPECT_EQ(Enabled(d, IDC_AUTH_PUBLIC), c.user);
            EXPECT_EQ(Enabled(d, IDC_AUTH_RECIPIENT), c.user);
            EXPECT_EQ(Enabled(d, IDC_AUTH_NAME_EDIT), c.user);
            EXPECT_EQ(Enabled(d, IDC_AUTH_SERVER), c.server);
            EXPECT_EQ(Enabled(d, IDC_AUTH_DEPT_EDIT), c.account);
            EXPECT_EQ(Enabled(d, IDC_AUTH_DEPTPW_EDIT), c.account);
            EXPECT_EQ(Enabled(d, IDC_AUTH_VERIFY), c.verify);
            EXPECT_TRUE(ui_->Click(d, IDCANCEL));
        });
        EXPECT_EQ(result, 2);
    }
}

TEST_F(AuthDialogTest, ServerDialogsOptionalFieldsFollowTheModelAndMiddleServer)
{
    // Tree/domain name, expense code and its password: each is shown only when the model has its
    // switch, and enabled only for middle-server authentication.
    struct Case {
        const char* what;
        bool switches;
        const char* userAuth;
        bool shown, enabled;
    } const cases[] = {
        {"switches off", false, "DevUserAuthentic_InterSV", false, false},
        {"middle server", true, "DevUserAuthentic_InterSV", true, true},
        {"server authentication", true, "DevUserAuthentic_GeneralSV", true, false},
    };
    // The sample model allows middle-server authentication: its device option has the value.
    MODELINFO* mi = GetModelInfo();
    ASSERT_NE(mi, nullptr);
    ASSERT_NE(mi->aFeature[MF_InterimAuthenticSetting], 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int f : {MF_TreeDomainName, MF_ExpenseCode, MF_ExpenseCodePassword}) {
            mi->aFeature[f] = c.switches ? 1 : 0;
        }
        Select("DevUserAuthentication", c.userAuth);
        std::memset(oem_->szTreeDomainName, 0, sizeof oem_->szTreeDomainName);
        std::memset(oem_->szExpenseCode, 0, sizeof oem_->szExpenseCode);
        oem_->wExpenseCodeKeyLen = 0;
        ui_->AnswerDialog(IDD_AUTHENTICATION_SV_SETTING, [&](HWND d) {
            for (int id :
                 {IDC_AUTHSV_TREE_LABEL, IDC_AUTHSV_TREE_EDIT, IDC_AUTHSV_EXPENSE_EDIT, IDC_AUTHSV_EXPENSEPW_EDIT}) {
                EXPECT_EQ(IsWindowVisible(GetDlgItem(d, id)) != FALSE, c.shown) << id;
                EXPECT_EQ(Enabled(d, id), c.enabled) << id;
            }
            if (c.enabled) {
                EXPECT_TRUE(ui_->Type(d, IDC_AUTHSV_TREE_EDIT, u"corp"));
                EXPECT_TRUE(ui_->Type(d, IDC_AUTHSV_EXPENSE_EDIT, u"4711"));
                EXPECT_TRUE(ui_->Type(d, IDC_AUTHSV_EXPENSEPW_EDIT, u"8642"));
                Picture(d, "authentication_server_middle");
            }
            EXPECT_TRUE(ui_->Click(d, IDOK));
        });
        EXPECT_EQ(PopupPrintAuthenticSVDlg(nullptr, reinterpret_cast<LPARAM>(&request_)), IDOK);
        EXPECT_STREQ(oem_->szTreeDomainName, c.enabled ? "corp" : "");
        EXPECT_STREQ(oem_->szExpenseCode, c.enabled ? "4711" : "");
        EXPECT_EQ(Deciphered(oem_->szExpenseCodeKey, 73, oem_->wExpenseCodeKeyLen), c.enabled ? "8642" : "");
        EXPECT_FALSE(Holds(oem_.get(), sizeof(OEMDEV), "8642"));
    }
}

TEST_F(AuthDialogTest, VerifyGoesOnlyToAValidAddressAndNeedsItsExports)
{
    SetCredentials("alice", "secret", "", "");
    TakeRecord();
    char detail[260];
    std::memset(detail, 'x', sizeof detail);
    // No address, no exports: 1, with the detail emptied, and no contact with the device.
    EXPECT_EQ(VerifyDeviceAuth(VlntOwnExports(), printer_, "", oem_.get(), detail, sizeof detail), 1);
    EXPECT_EQ(detail[0], 0);
    EXPECT_EQ(VerifyDeviceAuth(VlntVerifyExports{}, printer_, kDeviceAddress, oem_.get(), detail, sizeof detail), 1);
    EXPECT_EQ(
        VerifyDeviceAuth(static_cast<HMODULE>(nullptr), printer_, kDeviceAddress, oem_.get(), detail, sizeof detail),
        1);
    // An address that is neither a host name nor an IP literal gets no credentials.
    for (const char* bad : {"192.0.2.5/x", "host name", "192.0.2.5\n@PJL"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(VerifyDeviceAuth(VlntOwnExports(), printer_, bad, oem_.get(), detail, sizeof detail), 1);
    }
    EXPECT_TRUE(TakeRecord().empty());
    // The device's answers.
    EXPECT_EQ(VerifyDeviceAuth(VlntOwnExports(), printer_, kDeviceAddress, oem_.get(), detail, sizeof detail), 0);
    SetCredentials("alice", "wrong", "", "");
    EXPECT_EQ(VerifyDeviceAuth(VlntOwnExports(), printer_, kDeviceAddress, oem_.get(), detail, 8), 4);
    EXPECT_EQ(std::strlen(detail), 7u);  // cut to the buffer
    // The login address: the stored one, bounded; none for an address kind without one.
    char address[8];
    GetLoginDevAddress(printer_, dev_.get(), address, sizeof address);
    EXPECT_STREQ(address, "192.0.2");
    dev_->CustomAcquisition = 1;
    GetLoginDevAddress(printer_, dev_.get(), address, sizeof address);
    EXPECT_STREQ(address, "");
    EXPECT_EQ(RefreshAuthDevOption(VlntOwnExports(), printer_, dev_.get()), 0);
    dev_->CustomAcquisition = 2;
    Device("auth = Server\naccount-track = None\n");
    EXPECT_EQ(RefreshAuthDevOption(VlntOwnExports(), printer_, dev_.get()), 1);
    Select("DevAccountTrack", "DevAccountTrack_Dis");
    const DEVOPTIONDEF* defs = GetDevOptionDefs();
    const DEVOPTIONDEF* userAuth = FindDevOption(defs, "DevUserAuthentication");
    ASSERT_NE(userAuth, nullptr);
    EXPECT_EQ(dev_->OptionValue[userAuth - defs],
              static_cast<DWORD>(FindDevOptionValue(userAuth, "DevUserAuthentic_GeneralSV") - userAuth->pValues));
}

}  // namespace
}  // namespace dproctest
