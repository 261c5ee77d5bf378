/*
 * Loads small test modules through the Win32 loader calls and checks which handles, error codes
 * and attach or detach events come back. The fixture names a log file in the environment before a
 * test loads anything. The modules append a line there as they attach, detach or load a sibling,
 * and the tests compare the collected lines as a whole, so a missing, repeated or reordered event
 * fails. Exported functions are reached by name through a typed cast, and a module has to stay
 * loaded while they are called.
 */
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "testkit/testkit.h"

namespace {

using testkit::U8;
using testkit::W;

// Events the test modules wrote to their log, one per line.
class ModuleTest : public testkit::PlatformTest {
protected:
    // The variable must be set before the first load, since attach events are written during
    // LoadLibraryW itself.
    void SetUp() override
    {
        PlatformTest::SetUp();
        log_ = StateDir() + "/events.log";
        setenv("ZTEST_LOG", log_.c_str(), 1);
    }
    // The environment belongs to the whole process, so the variable is removed lest a later test's
    // modules write to this test's log.
    void TearDown() override
    {
        unsetenv("ZTEST_LOG");
        PlatformTest::TearDown();
    }
    // Reads the whole log anew, so each result holds all events since the test began, not those
    // since the last call. For "A attach\nB attach\n" the newlines are at 8 and 17, so start moves
    // 0, 9, 18 and the search ends with two entries. Text after the last newline is left out.
    std::vector<std::string> Events()
    {
        std::vector<std::string> out;
        std::string all = testkit::ReadFileBytes(log_);
        size_t start = 0;
        for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1) {
            out.push_back(all.substr(start, nl - start));
        }
        return out;
    }
    // The string is built from the returned length n, not by looking for a terminator. The name is
    // appended as given, which lets a test ask for the same file in another case.
    static std::u16string ModulePath(const char* name)
    {
        WCHAR dir[1024];
        DWORD n = ZPlat_ToWindowsPath(ZTEST_MODULE_DIR, dir, 1024);
        return std::u16string(dir, n) + u"\\" + W(name);
    }

    std::string log_;
};

// The cast checks nothing: F must match the export's real signature. A missing export comes
// through as a null pointer, so test the result before calling it.
template <class F>
F Export(HMODULE m, const char* name)
{
    return reinterpret_cast<F>(GetProcAddress(m, name));
}

TEST_F(ModuleTest, AttachLoadsSiblingAndDetachFreesItInOrder)
{
    HMODULE a = LoadLibraryW(ModulePath("ZTEST__A.DLL").c_str());
    ASSERT_NE(a, nullptr) << GetLastError();
    // "B attach" stands between A's two lines because A loads B from within its own attach, before
    // the outer LoadLibraryW returns.
    EXPECT_EQ(Events(), (std::vector<std::string>{"A attach", "B attach", "A loaded B"}));
    auto sibling = Export<HMODULE (*)()>(a, "TestA_Sibling");
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(GetModuleHandleW(u"ztest__b.dll"), sibling()) << "found by base name, without regard to case";

    EXPECT_TRUE(FreeLibrary(a));
    // One FreeLibrary unloads both: A held the sole reference to B and gives it up after logging
    // its own detach.
    EXPECT_EQ(Events(), (std::vector<std::string>{"A attach", "B attach", "A loaded B", "A detach", "B detach"}));
    EXPECT_EQ(GetModuleHandleW(u"ZTEST__B.DLL"), nullptr);
    EXPECT_EQ(GetModuleHandleW(u"ZTEST__A.DLL"), nullptr);
}

TEST_F(ModuleTest, ReferenceCountsDecideWhenDetachRuns)
{
    HMODULE b1 = LoadLibraryW(ModulePath("ZTEST__B.DLL").c_str());
    HMODULE b2 = LoadLibraryW(ModulePath("ztest__b.dll").c_str());
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1, b2) << "one module, two references";
    // A module loaded by name only is found among the loaded modules.
    EXPECT_EQ(LoadLibraryW(u"ZTEST__B"), b1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"B attach"}));
    // Three loads gave three references, the one by bare name included, so the count goes 3, 2, 1
    // here and the third free brings the detach.
    EXPECT_TRUE(FreeLibrary(b1));
    EXPECT_TRUE(FreeLibrary(b1));
    EXPECT_EQ(Events().size(), 1u) << "no detach while a reference is left";
    EXPECT_TRUE(FreeLibrary(b1));
    EXPECT_EQ(Events(), (std::vector<std::string>{"B attach", "B detach"}));
    EXPECT_FALSE(FreeLibrary(b1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(Events().size(), 2u) << "detach ran once";
}

TEST_F(ModuleTest, MissingModulesAndExportsGiveNullWithAnErrorCode)
{
    // Cleared so that the code checked next must come from this load and not from an earlier call.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(ModulePath("ZTEST__Z.DLL").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // A module of this name exists in the test folder, but a full path is not replaced by a search
    // for its base name.
    EXPECT_EQ(LoadLibraryW(u"D:\\elsewhere\\ZTEST__A.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);

    // A file that is not a module.
    std::string junk = StateDir() + "/JUNK.DLL";
    testkit::WriteFileBytes(junk, "not a shared object");
    EXPECT_EQ(LoadLibraryW(testkit::W("C:" + junk).c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));

    HMODULE a = LoadLibraryW(ModulePath("ZTEST__A.DLL").c_str());
    ASSERT_NE(a, nullptr);
    auto value = Export<int (*)()>(a, "TestA_Value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value(), 42);
    EXPECT_EQ(GetProcAddress(a, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // Symbols of the module's dependencies are not its exports, and neither are B's.
    EXPECT_EQ(GetProcAddress(a, "GetLastError"), nullptr);
    EXPECT_EQ(GetProcAddress(a, "TestB_Value"), nullptr);
    EXPECT_EQ(GetProcAddress(a, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "TestA_Value"), nullptr);
    // From here on the pointer in value must not be called; the handle serves just as a number
    // that has to be refused.
    FreeLibrary(a);
    EXPECT_EQ(GetProcAddress(a, "TestA_Value"), nullptr) << "freed handle";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ModuleTest, RefusedAttachIsDetachedAndFails)
{
    EXPECT_EQ(LoadLibraryW(ModulePath("ZTEST__C.DLL").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    // A module whose attach says no still gets its detach call, and must then be gone from the
    // loaded list.
    EXPECT_EQ(Events(), (std::vector<std::string>{"C attach", "C detach"}));
    EXPECT_EQ(GetModuleHandleW(u"ZTEST__C.DLL"), nullptr);
}

TEST_F(ModuleTest, SiblingRuleWorksFromAFolderWithSpaces)
{
    std::string dir = StateDir() + "/Program Files/Zuntar Driver";
    testkit::CopyFolderFiles(ZTEST_MODULE_DIR, dir);
    std::u16string winDir = W("C:" + dir);
    // Slashes become backslashes because the reported file name is compared as exact text below.
    for (auto& c : winDir) {
        c = c == u'/' ? u'\\' : c;
    }
    HMODULE a = LoadLibraryW((winDir + u"\\ZTEST__A.DLL").c_str());
    ASSERT_NE(a, nullptr) << GetLastError();
    auto sibling = Export<HMODULE (*)()>(a, "TestA_Sibling");
    ASSERT_NE(sibling(), nullptr);
    WCHAR path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(sibling(), path, MAX_PATH), 0u);
    EXPECT_EQ(U8(path), U8(winDir + u"\\ZTEST__B.DLL"));
    FreeLibrary(a);
}

// A full path names the module it loaded while that module stays loaded and its file is there,
// written the same way or another way; once the module is freed, the path is looked up again.
TEST_F(ModuleTest, AFullPathNamesItsModuleUntilItIsFreed)
{
    const std::string dir = StateDir() + "/mods";
    testkit::CopyFolderFiles(ZTEST_MODULE_DIR, dir);
    const std::u16string path = W("C:" + dir + "/ZTEST__B.DLL");
    // Differs from path by "..", "." and letter case, yet leads to the same file, so it must give
    // the same handle.
    const std::u16string other = W("C:" + dir + "/../mods/./ztest__b.dll");
    HMODULE first = LoadLibraryW(path.c_str());
    ASSERT_NE(first, nullptr) << GetLastError();
    EXPECT_EQ(LoadLibraryW(path.c_str()), first);
    EXPECT_EQ(LoadLibraryW(other.c_str()), first);
    EXPECT_EQ(LoadLibraryW(other.c_str()), first);
    // Four loads succeeded above, two by each spelling, so four frees are needed before the module
    // is gone.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(FreeLibrary(first)) << i;
    }
    EXPECT_EQ(GetModuleHandleW(u"ZTEST__B.DLL"), nullptr);

    // A file removed while its module is loaded names nothing any more, then or after the free.
    HMODULE again = LoadLibraryW(path.c_str());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(std::remove((dir + "/ZTEST__B.DLL").c_str()), 0);
    EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr);
    // The failed load took no reference, so this single free balances the one successful load.
    EXPECT_TRUE(FreeLibrary(again));
    // Both spellings worked earlier, so a remembered result for either would show up here.
    for (const std::u16string& p : {path, other}) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(p.c_str()), nullptr) << U8(p);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << U8(p);
    }
}

TEST_F(ModuleTest, ModuleFileNamesOfModulesAndHost)
{
    HMODULE b = LoadLibraryW(ModulePath("ZTEST__B.DLL").c_str());
    ASSERT_NE(b, nullptr);
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(b, path, MAX_PATH);
    EXPECT_EQ(U8(path), U8(ModulePath("ZTEST__B.DLL")));
    EXPECT_EQ(path[1], u':');
    // Too small a buffer: cut, terminated, and the result is the buffer size.
    WCHAR small[8];
    // Eight units hold seven characters and the terminator; a result equal to the buffer size is
    // the sign of a cut name.
    EXPECT_EQ(GetModuleFileNameW(b, small, 8), 8u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(small), std::u16string(path, 7));
    // "ZTEST__B.DLL" alone has 12 characters, so a longer result includes a folder.
    EXPECT_GT(n, 12u);
    FreeLibrary(b);

    ZPlat_SetHostProgramPath(u"C:\\Windows\\System32\\spoolsv.exe");
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    EXPECT_EQ(U8(path), "C:\\Windows\\System32\\spoolsv.exe");
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    // Null takes the set path away again, and the name of the running test program is reported.
    ZPlat_SetHostProgramPath(nullptr);
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    EXPECT_NE(U8(path).find("platform_kernel_tests"), std::string::npos);
}

TEST_F(ModuleTest, EveryDeliverableLoadsFromTheDriverFolder)
{
    const char16_t* names[] = {u"ZUNTAR_U.DLL", u"ZUNTAR_C.DLL", u"ZUNTAR_X.DLL", u"ZUNTAR_J.DLL",
                               u"ZUNTAR_F.DLL", u"ZUNTAR_D.DLL", u"ZUNTAR_R.DLL", u"ZUNTAR_S.DLL",
                               u"ZUNTAR_O.DLL", u"ZUNTAR_B.DLL", u"ZUNTAR_N.DLL"};
    for (const char16_t* name : names) {
        // Each module is freed before the next is loaded. A failed load ends the test at once,
        // while a failed export check lets the loop go on to the other names.
        HMODULE m = testkit::LoadDriverModule(name);
        ASSERT_NE(m, nullptr) << U8(name) << " error " << GetLastError();
        // Exports are visible by name; nothing else of the module is.
        EXPECT_NE(GetProcAddress(m, "DllMain"), nullptr) << U8(name);
        EXPECT_TRUE(FreeLibrary(m)) << U8(name);
    }
}

}  // namespace
