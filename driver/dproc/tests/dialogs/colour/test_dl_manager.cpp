// The profile download manager: where the driver looks for it (the model's file name, the App
// Paths key's "Path" folder), what it refuses to start (names and folders that would point
// elsewhere, directories, files that are no program), that it starts only that file without a
// shell or inherited handles, and a real start of a script that leaves a marker.
#include <string>

#include "dproc/dialogs/colour/dl_manager.h"
#include "dproc/exports.h"
#include "dproc/tests/devmode_fixture.h"
#include "platctl/control.h"

namespace {

constexpr char16_t kAppPaths[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr char kNameLine[] = "    DLFileName      \"VxProfileManager.exe\"";

class DLManagerTest : public dproctest::DevModeTest {
protected:
    // The model with `name` as its "DLFileName" (null: the line left out).
    void AttachWithName(const char* name)
    {
        std::string quoted;  // a backslash of the model's text is written as two
        for (const char* p = name; p && *p; ++p) {
            quoted += *p == '\\' ? std::string("\\\\") : std::string(1, *p);
        }
        AttachModel({{kNameLine, name ? "    DLFileName \"" + quoted + "\"" : std::string()}});
    }
    // The App Paths key of `name` with `folder` as its "Path" (null: no "Path" value).
    static void Register(const std::u16string& name, const char16_t* folder)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kAppPaths + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (folder) {
            const std::u16string value = folder;
            RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
        }
        RegCloseKey(key);
    }
    static std::u16string BuiltPath()
    {
        WCHAR path[kDLManagerPathChars] = {L'#'};
        GetDLManagerPath(path, kDLManagerPathChars);
        return path;
    }
    // The folder of the test's files without its trailing separator.
    std::u16string Folder() const
    {
        std::u16string f = PathW("");
        while (!f.empty() && (f.back() == u'\\' || f.back() == u'/')) {
            f.pop_back();
        }
        return f;
    }
};

// The path built from the model's name and the key's folder; the built-in name when the model has
// none; a folder with or without its trailing separator.
TEST_F(DLManagerTest, PathFromNameAndFolder)
{
    struct Case {
        const char* modelName;     // null: no "DLFileName"
        const char16_t* keyName;   // the App Paths key written
        const char16_t* folder;    // its "Path"
        const char16_t* expected;  // the path built
    } const cases[] = {
        {nullptr, u"VEPROFDL.EXE", u"C:\\Tools\\Prof", u"C:\\Tools\\Prof\\VEPROFDL.EXE"},
        {"", u"VEPROFDL.EXE", u"C:\\Tools\\Prof\\", u"C:\\Tools\\Prof\\VEPROFDL.EXE"},
        {"VxProfileManager.exe", u"VxProfileManager.exe", u"D:/Apps/", u"D:/Apps/VxProfileManager.exe"},
        {"VxProfileManager.exe", u"Other.exe", u"C:\\Tools", u""},  // no key for the model's name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testkit::U8(c.expected));
        AttachWithName(c.modelName);
        Register(c.keyName, c.folder);
        EXPECT_EQ(BuiltPath(), c.expected);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kAppPaths + std::u16string(c.keyName)).c_str());
        Detach();
    }
}

// What is refused never starts, and is not "installed": a name with a separator or "..", a
// missing, empty or relative folder, a folder with a ".." step, a directory in the file's place,
// a file that is no program. The one accepted case starts exactly that file, quoted, without
// inherited handles.
TEST_F(DLManagerTest, RefusalsStartNothing)
{
    ASSERT_TRUE(CreateDirectoryW(PathW("Prof.exe").c_str(), nullptr));
    Write("VxProfileManager.exe", std::string("program"));
    Write("readme.txt", std::string("text"));
    const std::u16string folder = Folder();
    struct Case {
        const char* why;
        const char* modelName;
        std::u16string keyName;
        std::u16string value;  // "-" for no "Path" value
        bool starts;
    } const cases[] = {
        {"accepted", "VxProfileManager.exe", u"VxProfileManager.exe", folder, true},
        {"backslash in the name", "..\\VxProfileManager.exe", u"..\\VxProfileManager.exe", folder, false},
        {"dot-dot in the name", "..VxProfileManager.exe", u"..VxProfileManager.exe", folder, false},
        {"slash in the name", "sub/VxProfileManager.exe", u"sub/VxProfileManager.exe", folder, false},
        {"no Path value", "VxProfileManager.exe", u"VxProfileManager.exe", u"-", false},
        {"empty Path", "VxProfileManager.exe", u"VxProfileManager.exe", u"", false},
        {"relative Path", "VxProfileManager.exe", u"VxProfileManager.exe", u"Tools", false},
        {"dot-dot step in Path", "VxProfileManager.exe", u"VxProfileManager.exe", folder + u"\\..\\x", false},
        {"a directory", "Prof.exe", u"Prof.exe", folder, false},
        {"not a program", "readme.txt", u"readme.txt", folder, false},
        {"no such file", "Missing.exe", u"Missing.exe", folder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AttachWithName(c.modelName);
        Register(c.keyName, c.value == u"-" ? nullptr : c.value.c_str());
        ZPlat_ClearProcessCalls();
        EXPECT_EQ(IsInstalledDLManager(), c.starts ? 1 : 0);
        EXPECT_EQ(RunDLManager() != 0, c.starts);
        ASSERT_EQ(ZPlat_ProcessCallCount(), c.starts ? 1 : 0);
        if (c.starts) {
            ZPLAT_PROCESS_CALL call{};
            ASSERT_TRUE(ZPlat_GetProcessCall(0, &call));
            const std::u16string path = folder + u"\\VxProfileManager.exe";
            EXPECT_EQ(std::u16string(call.applicationName), path);
            EXPECT_EQ(std::u16string(call.commandLine), u"\"" + path + u"\"");
            EXPECT_FALSE(call.inheritHandles);
        }
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kAppPaths + c.keyName).c_str());
        Detach();
    }
}

// The process handler of the test starts the program the driver names for real (the path as the
// only argument, no shell) and waits for it; the driver does not wait.
DWORD SpawnForReal(void*, const ZPLAT_PROCESS_CALL* call)
{
    char posix[1024] = {};
    if (!ZPlat_ToPosixPath(call->applicationName, posix, sizeof posix)) {
        return ERROR_FILE_NOT_FOUND;
    }
    return testkit::RunProgramAndWait(posix) ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
}

TEST_F(DLManagerTest, StartsARealScriptThatLeavesAMarker)
{
    const std::string marker = Path("started.marker");
    Write("VxProfileManager.exe", "#!/bin/sh\necho started > '" + marker + "'\n");
    ASSERT_TRUE(testkit::SetFileMode(Path("VxProfileManager.exe"), 0700));
    AttachWithName("VxProfileManager.exe");
    Register(u"VxProfileManager.exe", Folder().c_str());
    ZPlat_SetProcessHandler(SpawnForReal, nullptr);
    EXPECT_NE(RunDLManager(), 0);
    EXPECT_EQ(testkit::ReadFileBytes(marker), "started\n");

    // With ".." in the model's name nothing starts and no marker appears.
    std::remove(marker.c_str());
    Detach();
    AttachWithName("..VxProfileManager.exe");
    Register(u"..VxProfileManager.exe", Folder().c_str());
    EXPECT_EQ(RunDLManager(), 0);
    EXPECT_TRUE(testkit::ReadFileBytes(marker).empty());
    ZPlat_SetProcessHandler(nullptr, nullptr);
}

}  // namespace
