// ZUNTAR_C's start-up: what attach reads from the model file beside the module and detach frees.
#include <string>

#include "common/model/auth_result_msgs.h"
#include "duicore/startup/uicore_startup.h"
#include "duicore/tests/uicore_fixture.h"

namespace {

using uicoretest::UiCoreTest;

// The authentication result texts are loaded by their first reader after attach (by message number
// from "MessageStr"), not at attach nor with the device options, and freed at detach; a model
// without the section leaves them empty. The start-up code runs here for the module loaded from the
// test's driver folder.
TEST_F(UiCoreTest, TheAuthenticationResultTextsWaitForTheirFirstReader)
{
    const struct {
        const char* what;
        uicoretest::Edits edits;
        const char* text8;  // null: none
    } cases[] = {
        {"sample model", {}, "Authentication"},
        {"edited text", {{"Msg8    \"Authentication\"", "Msg8    \"Sign in\\\\nfirst\""}}, "Sign in \nfirst"},
        {"no MessageStr section", {{"section MessageStr strings", "section MessageStrings strings"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (module_) {
            FreeLibrary(module_);
            module_ = nullptr;
        }
        Load(c.edits);
        ASSERT_TRUE(UiCoreDllMain(module_, DLL_PROCESS_ATTACH, nullptr));
        EXPECT_EQ(FindAuthResultMsgByNum(8), nullptr) << "not read at attach";
        EXPECT_NE(GetUiCoreDevOptions(), nullptr) << "read at the first reader";
        EXPECT_EQ(FindAuthResultMsgByNum(8), nullptr) << "not read with the device options";
        EnsureAuthResultTexts();
        LPCWSTR text = FindAuthResultMsgByNum(8);
        if (c.text8) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(testkit::U8(text), c.text8);
        } else {
            EXPECT_EQ(text, nullptr);
        }
        LPCWSTR text442 = FindAuthResultMsgByNum(442);
        EXPECT_EQ(text442 ? testkit::U8(text442) : "", c.text8 ? "Print Authentication" : "");
        ASSERT_TRUE(UiCoreDllMain(module_, DLL_PROCESS_DETACH, nullptr));
        EXPECT_EQ(FindAuthResultMsgByNum(8), nullptr) << "freed at detach";
        EnsureAuthResultTexts();
        EXPECT_EQ(FindAuthResultMsgByNum(8), nullptr) << "not read again after detach";
        EXPECT_EQ(GetUiCoreDevOptions(), nullptr);
    }
}

}  // namespace
