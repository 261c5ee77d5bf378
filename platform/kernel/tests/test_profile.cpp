// Settings files (GetPrivateProfileStringW, WritePrivateProfileStringW) and CreateProcessW, which
// records its calls and runs nothing.
#include <fstream>
#include <sstream>

#include "platctl/control.h"
#include "testkit/testkit.h"
#include "winplat/desktop.h"

namespace {

using testkit::W;

class ProfileTest : public testkit::PlatformTest {
protected:
    std::u16string File(const std::string& name = "settings.ini") const { return W("C:" + StateDir() + "/" + name); }
    std::string Bytes(const std::string& name = "settings.ini") const
    {
        std::ifstream in(StateDir() + "/" + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void Put(const std::string& bytes, const std::string& name = "settings.ini") const
    {
        std::ofstream(StateDir() + "/" + name, std::ios::binary) << bytes;
    }
    std::u16string Get(LPCWSTR app, LPCWSTR key, LPCWSTR def = u"", DWORD size = 256, DWORD* n = nullptr)
    {
        std::vector<WCHAR> buf(size + 1, u'#');
        const DWORD got = GetPrivateProfileStringW(app, key, def, buf.data(), size, File().c_str());
        if (n) {
            *n = got;
        }
        return std::u16string(buf.data(), size);  // the whole buffer, nulls included
    }
};

// Lookups without regard to case, the first of two equal keys, enclosing quotes, blanks around
// names and values, the default (trailing blanks removed) for what is missing.
TEST_F(ProfileTest, ReadsValuesAsWindowsDoes)
{
    Put("; comment\r\n[Paper]\r\n  Size = A4  \r\nSize=Letter\r\nName=\"quoted \"\r\n"
        "[Other]\r\nSize=B5\r\n");
    struct Case {
        LPCWSTR app, key, def;
        std::u16string value;
    };
    const Case cases[] = {
        {u"Paper", u"Size", u"", u"A4"},
        {u"PAPER", u"size", u"", u"A4"},
        {u"Other", u"Size", u"", u"B5"},
        {u"Paper", u"Name", u"", u"quoted "},
        {u"Paper", u"Missing", u"fallback  ", u"fallback"},
        {u"Nowhere", u"Size", nullptr, u""},
    };
    for (const Case& c : cases) {
        DWORD n = 0;
        std::u16string got = Get(c.app, c.key, c.def, 64, &n);
        EXPECT_EQ(got.substr(0, n), c.value) << testkit::U8(c.key);
        EXPECT_EQ(got[n], u'\0');
        EXPECT_EQ(n, c.value.size());
    }
}

// Numbers: leading digits with an optional sign, the default for what is missing or not a number.
TEST_F(ProfileTest, ReadsNumbers)
{
    Put("[S]\r\nCount=12\r\nTail=7 forms\r\nNeg=-3\r\nWord=abc\r\nEmpty=\r\n");
    const struct {
        LPCWSTR key;
        UINT value;
    } cases[] = {
        {u"Count", 12}, {u"Tail", 7}, {u"Neg", static_cast<UINT>(-3)}, {u"Word", 99}, {u"Empty", 99}, {u"None", 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPrivateProfileIntW(u"S", c.key, 99, File().c_str()), c.value) << testkit::U8(c.key);
    }
    EXPECT_EQ(GetPrivateProfileIntW(u"Missing", u"Count", 5, File().c_str()), 5u);
}

// A text that does not fit is cut to size - 1; a list of names to size - 2, ended by two nulls.
TEST_F(ProfileTest, ListsAndTruncation)
{
    Put("[One]\r\nalpha=1\r\nbeta=2\r\n[Two]\r\n");
    DWORD n = 0;
    EXPECT_EQ(Get(u"One", nullptr, u"", 64, &n).substr(0, 12), std::u16string(u"alpha\0beta\0\0", 12));
    EXPECT_EQ(n, 11u);
    EXPECT_EQ(Get(nullptr, nullptr, u"", 64, &n).substr(0, 9), std::u16string(u"One\0Two\0\0", 9));
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(Get(u"One", nullptr, u"", 9, &n), std::u16string(u"alpha\0b\0\0", 9));
    EXPECT_EQ(n, 7u) << "size - 2";
    EXPECT_EQ(Get(u"One", u"alpha", u"", 1, &n), std::u16string(u"\0", 1));
    EXPECT_EQ(n, 0u);
    Put("[S]\r\nk=abcdef\r\n");
    EXPECT_EQ(Get(u"S", u"k", u"", 4, &n), std::u16string(u"abc\0", 4));
    EXPECT_EQ(n, 3u) << "size - 1";
    EXPECT_EQ(Get(u"Empty", nullptr, u"", 4, &n).substr(0, 2), std::u16string(u"\0\0", 2));
    EXPECT_EQ(n, 0u);
}

// Writing adds the file, the section and the key; replaces a value in place; a null value deletes
// the key, a null key the section; other lines stay as they were.
TEST_F(ProfileTest, WritesKeepTheRestOfTheFile)
{
    const std::u16string f = File();
    SetLastError(0);
    DWORD n = 0;
    Get(u"A", u"k", u"none", 16, &n);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "a missing file gives the default";
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"1", f.c_str()));
    EXPECT_EQ(Bytes(), "[A]\r\nk=1\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"x", u"2", f.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"K", u"3", f.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"j", u"4", f.c_str()));
    EXPECT_EQ(Bytes(), "[A]\r\nk=3\r\nj=4\r\n[B]\r\nx=2\r\n") << "a value replaced in place";
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", nullptr, f.c_str()));
    EXPECT_EQ(Bytes(), "[A]\r\nj=4\r\n[B]\r\nx=2\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", nullptr, nullptr, f.c_str()));
    EXPECT_EQ(Bytes(), "[B]\r\nx=2\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"Gone", u"k", nullptr, f.c_str())) << "deleting nothing succeeds";
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", f.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A comment and a blank line at the section's end stay where they are.
    Put("[S]\r\n; note\r\na=1\r\n\r\n[T]\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"b", u"2", f.c_str()));
    EXPECT_EQ(Bytes(), "[S]\r\n; note\r\na=1\r\nb=2\r\n\r\n[T]\r\n");
}

// ANSI files are read in the code page; UTF-16 files (with their mark) stay UTF-16, and a
// character the code page lacks turns an ANSI file into UTF-16 rather than being lost. A name
// without a folder is a file of the Windows folder (here inside the state folder).
TEST_F(ProfileTest, EncodingsAndBareNames)
{
    const std::u16string f = File();
    Put("[S]\r\nname=Caf\xE9\r\n");
    DWORD n = 0;
    EXPECT_EQ(Get(u"S", u"name", u"", 16, &n).substr(0, n), u"Caf\u00E9");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"jp", u"\u65E5\u672C", f.c_str()));
    const std::string bytes = Bytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Get(u"S", u"name", u"", 16, &n).substr(0, n), u"Caf\u00E9");
    EXPECT_EQ(Get(u"S", u"jp", u"", 16, &n).substr(0, n), u"\u65E5\u672C");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"more", u"x", f.c_str()));
    EXPECT_EQ(Bytes().substr(0, 2), "\xFF\xFE") << "a UTF-16 file stays UTF-16";

    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"zbare.ini"));
    WCHAR buf[8] = {};
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", buf, 8, u"zbare.ini"), 1u);
    EXPECT_EQ(std::u16string(buf), u"v");
    EXPECT_EQ(Bytes("Windows/zbare.ini"), "[S]\r\nk=v\r\n");
}

struct ProcessAnswer {
    DWORD error;
    std::u16string seen;
};

DWORD Answer(void* context, const ZPLAT_PROCESS_CALL* call)
{
    auto* a = static_cast<ProcessAnswer*>(context);
    a->seen = call->commandLine;
    return a->error;
}

// CreateProcessW runs nothing: the call is recorded, a handler answers it, and a started
// "process" gives handles that CloseHandle closes once.
TEST_F(ProfileTest, CreateProcessIsRecordedAndAnsweredNeverRun)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::u16string cmd = u"\"C:\\Tools\\viewer.exe\" --page 2";
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, u"C:\\Tools",
                               &si, &pi));
    EXPECT_NE(pi.hProcess, nullptr);
    EXPECT_NE(pi.hThread, nullptr);
    EXPECT_NE(pi.dwProcessId, 0u);
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_FALSE(CloseHandle(pi.hProcess));
    ASSERT_EQ(ZPlat_ProcessCallCount(), 1);
    ZPLAT_PROCESS_CALL call{};
    ASSERT_TRUE(ZPlat_GetProcessCall(0, &call));
    EXPECT_EQ(std::u16string(call.commandLine), cmd);
    EXPECT_EQ(std::u16string(call.currentDirectory), u"C:\\Tools");
    EXPECT_EQ(call.creationFlags, static_cast<DWORD>(CREATE_NO_WINDOW));

    ProcessAnswer answer{ERROR_FILE_NOT_FOUND, {}};
    ZPlat_SetProcessHandler(Answer, &answer);
    pi = PROCESS_INFORMATION{};
    EXPECT_FALSE(CreateProcessW(u"C:\\missing.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(pi.hProcess, nullptr);
    EXPECT_EQ(ZPlat_ProcessCallCount(), 2);

    si.cb = 10;
    EXPECT_FALSE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(ZPlat_ProcessCallCount(), 2) << "a refused call is not recorded";
}

}  // namespace
