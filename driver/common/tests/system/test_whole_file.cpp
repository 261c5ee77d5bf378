// Files written whole or not at all: the target holds the new bytes, or what it held before, and
// no other file is left in its folder; a target that is no file of the user's is refused, left as it
// was, and named in the log with the reason.
#include <filesystem>
#include <iterator>
#include <string>

#include "common/system/whole_file.h"
#include "platctl/control.h"
#include "testkit/testkit.h"

namespace {

class WholeFileTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("wholefile");
    }
    void TearDown() override
    {
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }

    std::u16string Path(const std::string& name) const
    {
        WCHAR out[MAX_PATH * 4];
        return ZPlat_ToWindowsPath((dir_ + "/" + name).c_str(), out, MAX_PATH * 4) ? std::u16string(out)
                                                                                   : std::u16string();
    }

    // How many entries the test's folder holds.
    size_t EntryCount() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
    }

    std::string dir_;
};

TEST_F(WholeFileTest, WritesAndReplacesWholeFiles)
{
    const std::string first = "first content";
    ASSERT_TRUE(WriteWholeFile(Path("f.bin").c_str(), first.data(), first.size()));
    EXPECT_EQ(testkit::ReadFileBytes(dir_ + "/f.bin"), first);

    const std::string shorter("a\0b", 3);
    ASSERT_TRUE(WriteWholeFile(Path("f.bin").c_str(), shorter.data(), shorter.size()));
    EXPECT_EQ(testkit::ReadFileBytes(dir_ + "/f.bin"), shorter) << "replaced, not overwritten in place";

    ASSERT_TRUE(WriteWholeFile(Path("f.bin").c_str(), nullptr, 0));
    EXPECT_EQ(testkit::ReadFileBytes(dir_ + "/f.bin"), "");
    EXPECT_EQ(EntryCount(), 1u);
}

// A failure leaves what was there and nothing beside it, with the failing step's error.
TEST_F(WholeFileTest, FailuresLeaveTheFolderAsItWas)
{
    ASSERT_TRUE(CreateDirectoryW(Path("folder").c_str(), nullptr));
    testkit::WriteFileBytes(dir_ + "/folder/inside", "kept");
    const char data[] = "new";
    SetLastError(0);
    EXPECT_FALSE(WriteWholeFile(Path("folder").c_str(), data, 3));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(testkit::ReadFileBytes(dir_ + "/folder/inside"), "kept");
    SetLastError(0);
    EXPECT_FALSE(WriteWholeFile(Path("none/f.bin").c_str(), data, 3));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(EntryCount(), 1u);

    struct Bad {
        LPCWSTR path;
        const void* data;
        size_t bytes;
    };
    const std::u16string target = Path("f.bin");
    const Bad bad[] = {{nullptr, data, 3}, {u"", data, 3}, {target.c_str(), nullptr, 3}};
    for (const Bad& b : bad) {
        SetLastError(0);
        EXPECT_FALSE(WriteWholeFile(b.path, b.data, b.bytes));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(EntryCount(), 1u);
}

// A link, a FIFO or another user's file in the target's place is not written through: it stays as
// it was, what it names too, and the log says why and what did not happen.
TEST_F(WholeFileTest, WhatStandsInTheTargetsPlaceIsNeverWrittenThrough)
{
    testkit::WriteFileBytes(dir_ + "/victim", "precious");
    std::filesystem::create_symlink(dir_ + "/victim", dir_ + "/link.bin");
    ASSERT_TRUE(testkit::MakeFifo(dir_ + "/fifo.bin"));
    std::string log;
    ZPlat_SetLogSink([](const char* line, void* out) { *static_cast<std::string*>(out) += std::string(line) + "\n"; },
                     &log);
    for (const char* name : {"link.bin", "fifo.bin"}) {
        EXPECT_FALSE(WriteWholeFile(Path(name).c_str(), "new", 3, "nothing was written"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << name;
    }
    ZPlat_SetLogSink(nullptr, nullptr);
    EXPECT_NE(log.find("link.bin: it is a symbolic link"), std::string::npos) << log;
    EXPECT_NE(log.find("fifo.bin: it is a FIFO, not a regular file; nothing was written"), std::string::npos) << log;
    EXPECT_EQ(testkit::ReadFileBytes(dir_ + "/victim"), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/link.bin"));
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(dir_ + "/fifo.bin")));
    EXPECT_EQ(EntryCount(), 3u) << "no temporary file left";
}

}  // namespace
