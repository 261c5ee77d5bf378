// The authentication dialogs opened from the Basic page of the real document sheet
// (DocumentPropertiesW on the sample printer), driven as the user drives them, ending in the
// DEVMODE the sheet hands back, the user's credential store and the printed job: the typed
// passwords are found in the clear nowhere.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/dialogs/auth/authentication_setting_ids.h"
#include "dproc/dialogs/auth/user_setting_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "testkit/pictures.h"
#include "testsupport/sheet_session.h"

namespace {

using Launcher = INT_PTR (*)(HWND, LPARAM);

constexpr DWORD kUserAuthOption = 7;  // "DevUserAuthentication" among the model's installable options
constexpr DWORD kDeviceAuth = 1;      // its value "DevUserAuthentic_Engin"

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

class AuthSheetTest : public sheettest::SheetSessionTest {
protected:
    // Opens dialog `templateId` through the UI library's launcher `name` from the Basic page, with
    // `drive` answering it; its result.
    INT_PTR Open(sheettest::SheetSession& s, const char* name, UINT templateId, const std::function<void(HWND)>& drive)
    {
        HWND page = s.Page(IDD_BASIC_PAGE);
        EXPECT_NE(page, nullptr);
        auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
        auto launcher = reinterpret_cast<Launcher>(GetProcAddress(GetModuleHandleW(u"ZUNTAR_U.DLL"), name));
        EXPECT_NE(launcher, nullptr) << name;
        if (!launcher || !ctx) {
            return -1;
        }
        s.Ui().AnswerDialog(templateId, drive);
        return launcher(page, reinterpret_cast<LPARAM>(ctx));
    }
    static const UICONTEXT* Ctx(sheettest::SheetSession& s)
    {
        HWND page = s.Page(IDD_BASIC_PAGE);
        return page ? reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER)) : nullptr;
    }
    // Whether `needle` occurs in any file under `dir`.
    static bool AnyFileHolds(const std::string& dir, const std::string& needle)
    {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            if (e.is_regular_file() && testkit::ReadFileBytes(e.path().string()).find(needle) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(AuthSheetTest, CredentialsTypedInTheSheetAreKeptEncipheredOnly)
{
    const std::string userPassword = "Tr0ub4dor-x";
    const std::string pin = "73915286";  // the model takes digits only
    INT_PTR authResult = 0;
    INT_PTR userResult = 0;
    const auto sheet = RunSheet(
        sheettest::SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            const UICONTEXT* ctx = Ctx(s);
            ASSERT_NE(ctx, nullptr);
            // The printer authenticates its users itself.
            GetSheetDevOption(ctx)->OptionValue[kUserAuthOption] = kDeviceAuth;
            authResult = Open(s, "PopupAuthenticationSettingDlg", IDD_AUTHENTICATION_SETTING, [&](HWND d) {
                EXPECT_TRUE(Enabled(d, IDC_AUTH_PUBLIC));
                EXPECT_FALSE(Enabled(d, IDC_AUTH_NAME_EDIT));
                // No device answered: nothing to verify against; no account track.
                EXPECT_FALSE(Enabled(d, IDC_AUTH_VERIFY));
                EXPECT_FALSE(Enabled(d, IDC_AUTH_DEPT_EDIT));
                EXPECT_TRUE(s.Ui().Click(d, IDC_AUTH_RECIPIENT));
                EXPECT_TRUE(s.Ui().Type(d, IDC_AUTH_NAME_EDIT, u"alice"));
                EXPECT_TRUE(s.Ui().Type(d, IDC_AUTH_PW_EDIT, std::u16string(userPassword.begin(), userPassword.end())));
                EXPECT_FALSE(
                    testkit::SavePicture(ZPlat_UserSnapshot(d), "auth_dialogs", "authentication_page").empty());
                EXPECT_TRUE(s.Ui().Click(d, IDOK));
            });
            GetSheetOEMDev(ctx)->nOutputMethod = 3;
            userResult = Open(s, "PopupUserSettingDlg", IDD_USER_SETTING, [&](HWND d) {
                // Secure print: an empty ID is refused by its input rule and the dialog stays.
                EXPECT_TRUE(s.Ui().Click(d, IDOK));
                EXPECT_TRUE(IsWindow(d));
                EXPECT_TRUE(s.Ui().Type(d, IDC_US_ID_EDIT, u"4321"));
                EXPECT_TRUE(s.Ui().Type(d, IDC_US_PW_EDIT, std::u16string(pin.begin(), pin.end())));
                EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(d, IDC_US_PW_EDIT)), static_cast<int>(pin.size()));
                // The model has no box functions: the box group is hidden.
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_US_BOXFILE_EDIT)));
                EXPECT_FALSE(testkit::SavePicture(ZPlat_UserSnapshot(d), "auth_dialogs", "user_setting").empty());
                EXPECT_TRUE(s.Ui().Click(d, IDOK));
            });
        },
        PSBTN_OK);
    EXPECT_EQ(authResult, IDOK);
    EXPECT_EQ(userResult, IDOK);
    ASSERT_EQ(sheet.result, IDOK);
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(sheet.devMode.data())->oemDev;
    EXPECT_EQ(oem.byUserType, 1);
    EXPECT_EQ(std::u16string(oem.szUserName), u"alice");
    EXPECT_GT(oem.wUserPassLen, 0);
    EXPECT_STREQ(oem.szSecurePrintID, "4321");
    EXPECT_GT(oem.wSecurePrintKeyLen, 0);
    const std::string devMode(sheet.devMode.begin(), sheet.devMode.end());
    EXPECT_EQ(devMode.find(userPassword), std::string::npos);
    EXPECT_EQ(devMode.find(pin), std::string::npos);
    // The user's store (the state's database) has the user and a stored password value, and no
    // password in the clear; nor has the job or any other file of the state.
    const std::string alice16("a\0l\0i\0c\0e\0", 10);
    const std::string userPass16("U\0s\0e\0r\0P\0a\0s\0s\0", 16);
    EXPECT_TRUE(AnyFileHolds(StateDir(), alice16));
    EXPECT_TRUE(AnyFileHolds(StateDir(), userPass16) || AnyFileHolds(StateDir(), "UserPass"));
    const std::string dump = PrintTwoPages(sheet.devMode, ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_NE(dump.find("page"), std::string::npos);
    for (const std::string& secret : {userPassword, pin}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(AnyFileHolds(StateDir(), secret));
    }
}

// A sheet opened without the right to change the settings (DM_NOPERMISSION) still opens the
// authentication dialog, with its user controls locked. A named user without a name cannot be
// mended there, so OK closes the dialog without asking for a name and changes nothing.
TEST_F(AuthSheetTest, WithoutPermissionOkAsksForNothingTheUserCannotChange)
{
    INT_PTR result = 0;
    std::vector<std::u16string> messages;
    OEMDEV before{};
    OEMDEV after{};
    RunSheet(
        sheettest::SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            const UICONTEXT* ctx = Ctx(s);
            ASSERT_NE(ctx, nullptr);
            GetSheetDevOption(ctx)->OptionValue[kUserAuthOption] = kDeviceAuth;
            OEMDEV* oem = GetSheetOEMDev(ctx);
            oem->byUserType = 1;
            std::memset(oem->szUserName, 0, sizeof oem->szUserName);
            before = *oem;
            const size_t shown = s.Ui().MessageBoxes().size();
            result = Open(s, "PopupAuthenticationSettingDlg", IDD_AUTHENTICATION_SETTING, [&](HWND d) {
                for (int id : {IDC_AUTH_PUBLIC, IDC_AUTH_RECIPIENT, IDC_AUTH_NAME_EDIT}) {
                    EXPECT_FALSE(Enabled(d, id)) << id;
                }
                EXPECT_TRUE(s.Ui().Click(d, IDOK));
                if (IsWindow(d)) {
                    s.Ui().Click(d, IDCANCEL);
                }
            });
            after = *oem;
            for (size_t i = shown; i < s.Ui().MessageBoxes().size(); ++i) {
                messages.push_back(s.Ui().MessageBoxes()[i].text);
            }
        },
        PSBTN_CANCEL, nullptr, DM_NOPERMISSION);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(messages.size(), 0u) << "a message came up";
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
