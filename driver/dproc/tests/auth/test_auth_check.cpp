// The pages' credential check: the first page of a sheet warns once when the device asks for user
// authentication and the settings name no user; nothing when the credentials are usable or nothing
// is asked.
#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "dproc/auth/auth_check.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/page_fixture.h"

namespace {

class AuthCheckTest : public dproctest::PageTest {};

TEST_F(AuthCheckTest, WarnsOncePerSheetOnlyWithoutAUsableUser)
{
    struct Case {
        const char* what;
        const char* authValue;  // the value of "DevUserAuthentication"
        bool interim;           // the model allows middle-server authentication
        BYTE userType;
        const char16_t* user;
        bool warned;
    } const cases[] = {
        {"off", "DevUserAuthentic_Dis", true, 1, u"", false},
        {"the public user", "DevUserAuthentic_Engin", true, 0, u"", false},
        {"a named user", "DevUserAuthentic_Engin", true, 1, u"alice", false},
        {"a named user without a name", "DevUserAuthentic_Engin", true, 1, u"", true},
        // A middle server takes the values entered for its cached setting; nothing is cached here.
        {"middle server, the public user", "DevUserAuthentic_InterSV", true, 0, u"", false},
        {"middle server, a named user without values", "DevUserAuthentic_InterSV", true, 1, u"alice", true},
        {"middle server the model does not allow", "DevUserAuthentic_InterSV", false, 1, u"", false},
    };
    // The sample model allows middle-server authentication (its switch is turned off by a case).
    StartPages(nullptr);
    const DEVOPTIONDEF* defs = GetDevOptionDefs();
    const DEVOPTIONDEF* userAuth = FindDevOption(defs, "DevUserAuthentication");
    ASSERT_NE(userAuth, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->Forget();
        Work().bCredChecked = 0;
        const OPTIONROW* value = FindDevOptionValue(userAuth, c.authValue);
        ASSERT_NE(value, nullptr);
        bundle_->devDMode.DevOption.OptionValue[userAuth - defs] = static_cast<DWORD>(value - userAuth->pValues);
        GetModelInfo()->aFeature[MF_InterimAuthenticSetting] = c.interim ? 1 : 0;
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
            EXPECT_NE(boxes[0].text.find(u"The login is not complete"), std::u16string::npos);
        }
        EXPECT_EQ(+Work().bCredChecked, 1);
    }
}

}  // namespace
