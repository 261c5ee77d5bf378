// Files written whole or not at all: the target holds the new bytes, or what it held before, and
// no other file is left in its folder.
#include <filesystem>
#include <iterator>
#include <string>

#include "common/system/whole_file.h"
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

}  // namespace
