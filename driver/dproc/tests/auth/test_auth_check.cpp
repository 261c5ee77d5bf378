// The pages' credential check: the first page of a sheet warns once when the device asks for user
// authentication and the settings name no user; nothing when the credentials are usable or nothing
// is asked.
#include "dproc/auth/auth_check.h"
#include "dproc/tests/page_fixture.h"

namespace {

constexpr DWORD kUserAuthOption = 7;  // "DevUserAuthentication" among the sample model's options

class AuthCheckTest : public dproctest::PageTest {};

TEST_F(AuthCheckTest, WarnsOncePerSheetOnlyWithoutAUsableUser)
{
    struct Case {
        const char* what;
        DWORD authValue;  // 0 off, 1 device authentication
        BYTE userType;
        const char16_t* user;
        bool warned;
    } const cases[] = {
        {"off", 0, 1, u"", false},
        {"the public user", 1, 0, u"", false},
        {"a named user", 1, 1, u"alice", false},
        {"a named user without a name", 1, 1, u"", true},
    };
    StartPages(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->Forget();
        Work().bCredChecked = 0;
        bundle_->devDMode.DevOption.OptionValue[kUserAuthOption] = c.authValue;
        Oem().byUserType = c.userType;
        std::u16string(c.user).copy(Oem().szUserName, 80);
        Oem().szUserName[std::char_traits<char16_t>::length(c.user)] = 0;
        for (int page = 0; page < 3; ++page) {
            AuthCheckPageHook(nullptr, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&ctx_));
            AuthCheckPageHook(nullptr, WM_COMMAND, 0, reinterpret_cast<LPARAM>(&ctx_));
        }
        const auto boxes = ui_->MessageBoxes();
        ASSERT_EQ(boxes.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(boxes[0].caption, u"Authentication");
            EXPECT_NE(boxes[0].text.find(u"no user name is set"), std::u16string::npos);
        }
        EXPECT_EQ(+Work().bCredChecked, 1);
    }
}

}  // namespace
