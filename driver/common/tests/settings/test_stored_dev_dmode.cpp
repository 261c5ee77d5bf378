// The one reader of the stored device DMode: both chunks as REG_BINARY of exactly their sizes, or
// nothing at all.
#include <cstring>
#include <string>

#include "common/settings/stored_dev_dmode.h"
#include "testkit/testkit.h"

namespace {

class StoredDevDModeTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
        printer_ = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override
    {
        ClosePrinter(printer_);
        testkit::PlatformTest::TearDown();
    }
    void Put(const WCHAR* value, DWORD type, const std::string& bytes)
    {
        std::u16string v = value;
        ASSERT_EQ(SetPrinterDataW(printer_, v.data(), type, reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                  static_cast<DWORD>(bytes.size())),
                  DWORD(ERROR_SUCCESS));
    }
    void Remove(const WCHAR* value)
    {
        std::u16string v = value;
        DeletePrinterDataW(printer_, v.data());
    }

    HANDLE printer_ = nullptr;
};

TEST_F(StoredDevDModeTest, ChunkNamesAndSizes)
{
    EXPECT_EQ(std::u16string(DevDModeChunkName(0)), u"Private DevMode01");
    EXPECT_EQ(std::u16string(DevDModeChunkName(1)), u"Private DevMode02");
    EXPECT_EQ(DevDModeChunkName(2), nullptr);
    EXPECT_EQ(DevDModeChunkSize(0), 1024u);
    EXPECT_EQ(DevDModeChunkSize(1), 232u);
    EXPECT_EQ(DevDModeChunkSize(2), 0u);
}

// Chunk 01 is all 'a', chunk 02 all 'b'; each case spoils one of them. Whatever is refused leaves
// the caller's block exactly as it was.
TEST_F(StoredDevDModeTest, TakesBothChunksExactlyOrNothing)
{
    const std::string first(1024, 'a');
    const std::string second(232, 'b');
    const struct {
        const char* what;
        const WCHAR* value;  // the value the case changes; null: none
        DWORD type;          // REG_NONE: the value is removed
        std::string bytes;
        bool read;
    } cases[] = {
        {"both chunks as written", nullptr, REG_BINARY, "", true},
        {"chunk 02 of 231 bytes", u"Private DevMode02", REG_BINARY, std::string(231, 'b'), false},
        {"chunk 02 of 233 bytes", u"Private DevMode02", REG_BINARY, std::string(233, 'b'), false},
        {"chunk 01 of 1,023 bytes", u"Private DevMode01", REG_BINARY, std::string(1023, 'a'), false},
        {"chunk 01 of 1,256 bytes", u"Private DevMode01", REG_BINARY, std::string(1256, 'a'), false},
        {"empty chunk 02", u"Private DevMode02", REG_BINARY, "", false},
        {"chunk 01 missing", u"Private DevMode01", REG_NONE, "", false},
        {"chunk 02 missing", u"Private DevMode02", REG_NONE, "", false},
        {"chunk 01 as REG_SZ", u"Private DevMode01", REG_SZ, first, false},
        {"chunk 02 as REG_DWORD", u"Private DevMode02", REG_DWORD, second, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(u"Private DevMode01", REG_BINARY, first);
        Put(u"Private DevMode02", REG_BINARY, second);
        if (c.value && c.type == REG_NONE) {
            Remove(c.value);
        } else if (c.value) {
            Put(c.value, c.type, c.bytes);
        }
        DEVDMODE dm;
        std::memset(&dm, 0x5A, sizeof dm);
        EXPECT_EQ(ReadStoredDevDMode(printer_, &dm), c.read);
        const std::string got(reinterpret_cast<const char*>(&dm), sizeof dm);
        EXPECT_EQ(got, c.read ? first + second : std::string(sizeof dm, '\x5A'));
    }
}

TEST_F(StoredDevDModeTest, NoPrinterOrBlockReadsNothing)
{
    DEVDMODE dm{};
    EXPECT_FALSE(ReadStoredDevDMode(nullptr, &dm));
    EXPECT_FALSE(ReadStoredDevDMode(printer_, nullptr));
    EXPECT_FALSE(ReadStoredDevDMode(printer_, &dm)) << "a new printer has no device DMode";
}

}  // namespace
