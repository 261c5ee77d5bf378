// Saving settings files: UTF-8 without a byte-order mark, CR LF line ends, whole or not at all.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dproc/settings_file/ini_doc.h"
#include "dproc/tests/settings_file/settings_file_test_kit.h"
#include "testkit/testkit.h"

namespace {

using settingsfiletest::Doc;
using settingsfiletest::Parse;
using settingsfiletest::WindowsPath;

class IniFileTest : public settingsfiletest::TempDirTest {
protected:
    // The names in the test's folder, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs a command; its standard output, and its exit status in *status.
    static std::string Run(const std::string& command, int* status)
    {
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (!p) {
            *status = -1;
            return out;
        }
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) {
            out.append(buf, n);
        }
        *status = pclose(p);
        return out;
    }
};

// A document with text beyond ASCII.
Doc SampleDoc()
{
    Doc doc(Ini_New());
    Ini_SetString(doc.get(), u"DriverInfo", u"model", u"VORANTHEX QLM720_2ND");
    Ini_SetString(doc.get(), u"EasySetName", u"name", u"Caf\u00e9 \u5370\u5237 \u20ac");
    Ini_SetRaw(doc.get(), u"OEMDEV", u"nCopies", u"2");
    return doc;
}

TEST_F(IniFileTest, WritesUtf8WithoutMarkAndCrLfLineEnds)
{
    const std::string path = dir_ + "/out.ini";
    Doc doc = SampleDoc();
    ASSERT_TRUE(Ini_SaveFile(doc.get(), WindowsPath(path).c_str()));
    const std::string bytes = testkit::ReadFileBytes(path);
    EXPECT_EQ(bytes, "[DriverInfo]\r\nmodel=\"VORANTHEX QLM720_2ND\"\r\n\r\n[EasySetName]\r\nname=\"Caf\xC3\xA9 "
                     "\xE5\x8D\xB0\xE5\x88\xB7 \xE2\x82\xAC\"\r\n\r\n[OEMDEV]\r\nnCopies=2\r\n");

    // The system's tools agree: valid UTF-8, no mark, CR LF line ends (the text tests only: the
    // file tool also knows INI files by their look).
    int status = 0;
    const std::string kind = Run("file -b -e soft '" + path + "'", &status);
    ASSERT_EQ(status, 0) << "the file tool is needed";
    EXPECT_NE(kind.find("UTF-8"), std::string::npos) << kind;
    EXPECT_NE(kind.find("CRLF line terminators"), std::string::npos) << kind;
    EXPECT_EQ(kind.find("BOM"), std::string::npos) << kind;
    Run("iconv -f UTF-8 -t UTF-16LE '" + path + "' > /dev/null", &status);
    EXPECT_EQ(status, 0) << "iconv finds the file not UTF-8";

    // And it reads back to the same text.
    Doc again(Ini_LoadFile(WindowsPath(path).c_str()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(settingsfiletest::Render(again.get()), bytes);
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.ini"});
}

// A save that fails half-way (the file size limit of the process stops the writes) leaves the old
// file byte for byte and no new file beside it.
TEST_F(IniFileTest, InterruptedSaveLeavesTheOldFile)
{
    const std::string path = dir_ + "/settings.ini";
    const std::string old = "[OEMDEV]\r\nnCopies=1\r\n";
    testkit::WriteFileBytes(path, old);
    Doc doc(Ini_New());
    for (int i = 0; i < 200; ++i) {
        const std::u16string key = u"key" + testkit::W(std::to_string(i));
        ASSERT_TRUE(Ini_SetString(doc.get(), u"OEMDEV", key.c_str(), u"a value long enough to pass the limit"));
    }

    DWORD error = 0;
    const bool saved_ok = testkit::RunsWithFileSizeLimit(4096, [&] {
        SetLastError(0);
        const BOOL ok = Ini_SaveFile(doc.get(), WindowsPath(path).c_str());
        error = GetLastError();
        return ok != FALSE;
    });

    EXPECT_FALSE(saved_ok);
    EXPECT_NE(error, 0u);
    EXPECT_EQ(testkit::ReadFileBytes(path), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.ini"});

    // Without the limit the same save goes through.
    ASSERT_TRUE(Ini_SaveFile(doc.get(), WindowsPath(path).c_str()));
    EXPECT_EQ(testkit::ReadFileBytes(path), settingsfiletest::Render(doc.get()));
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(IniFileTest, FailedSavesCreateNothing)
{
    Doc doc = SampleDoc();
    // No such folder; the target is a folder.
    EXPECT_FALSE(Ini_SaveFile(doc.get(), WindowsPath(dir_ + "/none/out.ini").c_str()));
    ASSERT_TRUE(CreateDirectoryW(WindowsPath(dir_ + "/folder").c_str(), nullptr));
    EXPECT_FALSE(Ini_SaveFile(doc.get(), WindowsPath(dir_ + "/folder").c_str()));
    EXPECT_EQ(Entries(), std::vector<std::string>{"folder"});
    SetLastError(0);
    EXPECT_FALSE(Ini_SaveFile(nullptr, WindowsPath(dir_ + "/x.ini").c_str()));
    EXPECT_FALSE(Ini_SaveFile(doc.get(), u""));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
