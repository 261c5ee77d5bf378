#include "common/system/module_path.h"
#include "testkit/testkit.h"

namespace {

using testkit::W;

class ModulePathTest : public testkit::PlatformTest {};

TEST_F(ModulePathTest, ReplacesTheOwnFileName)
{
    struct Case {
        const char* own;
        const char* sibling;
        DWORD cch;
        bool ok;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\drivers\\x64\\3\\ZUNTAR_C.DLL", "ZUNTAR_U.DLL", MAX_PATH, true, "C:\\drivers\\x64\\3\\ZUNTAR_U.DLL"},
        {"C:\\with space\\ZUNTAR_C.DLL", "ZUNTAR_D.VPD", MAX_PATH, true, "C:\\with space\\ZUNTAR_D.VPD"},
        // Exactly the room needed, and one character less.
        {"C:\\d\\ZUNTAR_C.DLL", "ZUNTAR_U.DLL", 18, true, "C:\\d\\ZUNTAR_U.DLL"},
        {"C:\\d\\ZUNTAR_C.DLL", "ZUNTAR_U.DLL", 17, false, ""},
        // A name shorter than the rule expects cannot be handled.
        {"A.DLL", "ZUNTAR_U.DLL", MAX_PATH, false, ""},
    };
    for (const auto& c : cases) {
        ZPlat_SetHostProgramPath(W(c.own).c_str());
        WCHAR out[MAX_PATH];
        out[0] = u'x';
        EXPECT_EQ(BuildSiblingPath(nullptr, W(c.sibling).c_str(), out, c.cch) != FALSE, c.ok) << c.own;
        EXPECT_EQ(testkit::U8(out), c.expected) << c.own;
    }
}

}  // namespace
