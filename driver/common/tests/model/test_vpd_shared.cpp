// A model file is read once per process: later opens of an unchanged file take the bytes and the
// section index of the first, and a changed file is read again. Reads are counted by the platform.
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platctl/control.h"
#include "testsupport/vpd_test_files.h"

namespace {

using vpdtest::Bytes;

class VpdSharedTest : public testkit::PlatformTest {
public:
    // Writes `bytes` to `name` in the test's folder and sets its times `age` seconds into the past
    // (0: as written); its posix path.
    std::string Place(const std::string& name, const Bytes& bytes, long long age)
    {
        const std::string path = dir_ + "/" + name;
        testkit::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
        if (age > 0) {
            EXPECT_TRUE(testkit::SetFileTimes(path, static_cast<long long>(time(nullptr)) - age));
        }
        return path;
    }
    static std::u16string WindowsPath(const std::string& posix)
    {
        WCHAR buf[MAX_PATH * 4];
        const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), buf, MAX_PATH * 4);
        return std::u16string(buf, n);
    }
    static Bytes Model(const char* value)
    {
        return vpdtest::Compile(std::string("container long\nsection A strings\n    a \"") + value +
                                "\"\nsection B strings\n    b \"x\"\n")
            .bytes;
    }
    std::string dir_;

protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("vpdshared");
    }
    void TearDown() override
    {
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }
};

// What an open gives: the file's reads it cost, and the value of item "a" of section A.
struct Opened {
    ULONGLONG reads;
    std::u16string value;
};

Opened OpenAndRead(const std::string& posix, bool wide)
{
    const ULONGLONG before = ZPlat_FileReadCount();
    const std::u16string w = VpdSharedTest::WindowsPath(posix);
    const std::string narrow = testkit::U8(w);
    VPDFILE* vf = wide ? Vpd_Open(w.c_str()) : Vpd_OpenEx(narrow.c_str(), FALSE);
    EXPECT_NE(vf, nullptr);
    Opened out{ZPlat_FileReadCount() - before, u"(none)"};
    const auto items = vpdtest::ReadItems(vf, "A", false);
    if (items.size() == 1) {
        out.value = items[0].second;
    }
    EXPECT_EQ(Vpd_FindSection(vf, "b"), Vpd_FindSection(vf, "B"));
    EXPECT_NE(Vpd_FindSection(vf, "B"), 0u);
    Vpd_Close(vf);
    return out;
}

TEST_F(VpdSharedTest, AnUnchangedFileIsReadOnceAndAChangedOneAgain)
{
    struct Case {
        const char* change;
        std::function<void(VpdSharedTest&, const std::string&)> apply;
        bool readAgain;
        const char16_t* value;
    };
    const Case cases[] = {
        {"none", [](VpdSharedTest&, const std::string&) {}, false, u"1"},
        {"same size, other write time",
         [](VpdSharedTest& t, const std::string& name) { t.Place(name, Model("2"), 7200); }, true, u"2"},
        {"other size, same age", [](VpdSharedTest& t, const std::string& name) { t.Place(name, Model("22"), 3600); },
         true, u"22"},
        {"replaced by another file of the same size and age",
         [](VpdSharedTest& t, const std::string& name) {
             t.Place("other.VPD", Model("3"), 3600);
             std::filesystem::rename(t.dir_ + "/other.VPD", t.dir_ + "/" + name);
             ASSERT_TRUE(testkit::SetFileTimes(t.dir_ + "/" + name, static_cast<long long>(time(nullptr)) - 3600));
         },
         true, u"3"},
        {"written just now", [](VpdSharedTest& t, const std::string& name) { t.Place(name, Model("4"), 0); }, true,
         u"4"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string name = "m" + std::to_string(n++) + ".VPD";
        const std::string path = Place(name, Model("1"), 3600);

        const Opened first = OpenAndRead(path, true);
        EXPECT_GT(first.reads, 0u);
        EXPECT_EQ(first.value, u"1");
        // By the 8-bit path too, as the font module opens it.
        const Opened second = OpenAndRead(path, false);
        EXPECT_EQ(second.reads, 0u);
        EXPECT_EQ(second.value, u"1");

        // A context open across the change keeps what it had.
        VPDFILE* held = Vpd_Open(WindowsPath(path).c_str());
        ASSERT_NE(held, nullptr);
        c.apply(*this, name);
        const Opened after = OpenAndRead(path, true);
        EXPECT_EQ(after.reads > 0, c.readAgain);
        EXPECT_EQ(after.value, c.value);
        const auto items = vpdtest::ReadItems(held, "A", true);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].second, u"1");
        Vpd_Close(held);
        // Read again once, then shared again (a file written just now is not: its times may not
        // tell its next change).
        EXPECT_EQ(OpenAndRead(path, true).reads > 0, std::string(c.change) == "written just now");
    }
}

// From one section to many more than a sound model file has (beyond the room the first open leaves
// for the index behind the bytes): the open that reads the file, a later open that takes the
// process's copy, and a context that reads through the file all find every section at its place (a
// repeated name at its first), and the file is read once.
TEST_F(VpdSharedTest, ModelsOfManySectionsAreIndexedWholeAndReadOnce)
{
    for (const int count : {1, 64, 65, 300, 2000}) {
        SCOPED_TRACE(count);
        std::string source = "container long\n";
        for (int i = 0; i < count; ++i) {
            source += "section sec" + std::to_string(i) + " strings\n    k \"v\"\n";
        }
        const vpdc::CompileResult r = vpdtest::Compile(source);
        Bytes bytes = r.bytes;
        // The last section, when there are several, repeats the first one's name in capitals.
        std::vector<std::pair<std::string, DWORD>> expected{{"none", 0}};
        for (int i = 0; i < count; ++i) {
            expected.push_back({"sec" + std::to_string(i), r.layout.Section("sec" + std::to_string(i))->offset});
        }
        if (count > 1) {
            std::memcpy(&bytes[expected.back().second], "SEC0\0", 5);
            expected.back().second = 0;
            expected.push_back({"Sec0", expected[1].second});
        }
        const std::string path = Place("many" + std::to_string(count) + ".VPD", bytes, 3600);
        const std::u16string w = WindowsPath(path);

        const ULONGLONG before = ZPlat_FileReadCount();
        VPDFILE* first = Vpd_Open(w.c_str());
        const ULONGLONG afterFirst = ZPlat_FileReadCount();
        VPDFILE* taken = Vpd_Open(w.c_str());
        EXPECT_GT(afterFirst, before);
        EXPECT_EQ(ZPlat_FileReadCount(), afterFirst);
        VPDFILE* positioned = VpdTest_OpenFileReads(w.c_str());
        for (VPDFILE* vf : {first, taken, positioned}) {
            ASSERT_NE(vf, nullptr);
            for (const auto& [name, offset] : expected) {
                EXPECT_EQ(Vpd_FindSection(vf, name.c_str()), offset) << name;
            }
            Vpd_Close(vf);
        }
    }
}

TEST_F(VpdSharedTest, FilesWrittenJustNowAndPositionedReadsAreNotShared)
{
    const std::string path = Place("fresh.VPD", Model("1"), 0);
    EXPECT_GT(OpenAndRead(path, true).reads, 0u);
    EXPECT_GT(OpenAndRead(path, true).reads, 0u);

    // A context that reads through the file reads it, shared or not, and drops a shared copy.
    const std::string old = Place("old.VPD", Model("5"), 3600);
    EXPECT_GT(OpenAndRead(old, true).reads, 0u);
    VPDFILE* positioned = VpdTest_OpenFileReads(WindowsPath(old).c_str());
    ASSERT_NE(positioned, nullptr);
    const ULONGLONG before = ZPlat_FileReadCount();
    EXPECT_EQ(Vpd_FindSection(positioned, "B") != 0, true);
    EXPECT_GT(ZPlat_FileReadCount() - before, 0u);
    Vpd_Close(positioned);
    VPDFILE* dropped = Vpd_Open(WindowsPath(old).c_str());
    ASSERT_NE(dropped, nullptr);
    EXPECT_NE(dropped->pShared, nullptr);
    VpdTest_UseFileReads(dropped);
    EXPECT_EQ(dropped->pShared, nullptr);
    EXPECT_EQ(dropped->pBuffer, nullptr);
    const auto items = vpdtest::ReadItems(dropped, "A", false);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].second, u"5");
    Vpd_Close(dropped);
}

}  // namespace
