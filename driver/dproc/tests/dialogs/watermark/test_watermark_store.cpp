// The built-in watermarks a printer receives through Prc_RegDefWMarkW, read back from its printer
// data byte by byte.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/exports.h"
#include "testkit/testkit.h"

namespace {

constexpr WCHAR kPrinter[] = ZPLAT_SAMPLE_PRINTER_NAME;

class WatermarkStoreTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
        printer_ = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override
    {
        if (printer_) {
            ClosePrinter(printer_);
        }
        testkit::PlatformTest::TearDown();
    }
    // The bytes and type of a printer data value; empty when it cannot be read.
    std::string Get(const std::u16string& value, DWORD* type = nullptr)
    {
        std::u16string v = value;
        DWORD t = 0;
        DWORD needed = 0;
        GetPrinterDataW(printer_, v.data(), &t, nullptr, 0, &needed);
        std::string bytes(needed, '\0');
        if (needed == 0 || GetPrinterDataW(printer_, v.data(), &t, reinterpret_cast<BYTE*>(bytes.data()), needed,
                                           &needed) != ERROR_SUCCESS) {
            return {};
        }
        if (type) {
            *type = t;
        }
        return bytes;
    }
    void Set(const std::u16string& value, DWORD type, const std::string& bytes)
    {
        std::u16string v = value;
        ASSERT_EQ(SetPrinterDataW(printer_, v.data(), type, reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                  static_cast<DWORD>(bytes.size())),
                  DWORD(ERROR_SUCCESS));
    }
    static std::string Dword(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

    HANDLE printer_ = nullptr;
};

// A 449-byte record built from its fields at their offsets, zero elsewhere.
std::string Record(const char* key, const char16_t* title, const char16_t* text, int style, int size, int angle, int x,
                   int y, int frame)
{
    std::string r(449, '\0');
    std::memcpy(&r[0], key, std::strlen(key));
    auto wide = [&](size_t at, const char16_t* s) {
        for (size_t i = 0; s[i]; ++i) {
            r[at + 2 * i] = static_cast<char>(s[i] & 0xFF);
            r[at + 2 * i + 1] = static_cast<char>(s[i] >> 8);
        }
    };
    auto put = [&](size_t at, long v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            r[at + i] = static_cast<char>((static_cast<unsigned long>(v) >> (8 * i)) & 0xFF);
        }
    };
    wide(32, title);
    wide(96, text);
    wide(354, u"Arial");
    put(418, style, 2);
    put(420, size, 2);
    put(422, 0x0000FF, 4);
    put(426, angle, 2);
    put(428, x, 4);
    put(432, y, 4);
    put(444, frame, 2);
    return r;
}

std::vector<std::string> TheSixDefaults()
{
    return {
        Record("WM_001", u"CONFIDENTIAL", u"Confidential", 1, 200, 0, 0, 0, 2),
        Record("WM_002", u"TOP SECRET", u"Top Secret", 3, 48, 0, 28, -36, 3),
        Record("WM_003", u"COPY", u"Copy", 3, 48, 0, 28, -36, 3),
        Record("WM_004", u"DO NOT COPY", u"Do Not Copy", 3, 48, -45, 50, -50, 3),
        Record("WM_005", u"DRAFT", u"Draft", 1, 114, 45, 0, 0, 1),
        Record("WM_006", u"FINAL", u"Final", 1, 88, 45, 0, 0, 1),
    };
}

const char16_t* const kValueNames[] = {u"WaterMark1", u"WaterMark2", u"WaterMark3",
                                       u"WaterMark4", u"WaterMark5", u"WaterMark6"};

// A printer without a watermark count receives the count 6 and the six built-in records.
TEST_F(WatermarkStoreTest, AFreshPrinterGetsTheSixDefaults)
{
    ASSERT_TRUE(Get(u"WMInfoCnt").empty());
    std::u16string name = kPrinter;
    EXPECT_EQ(Prc_RegDefWMarkW(name.c_str()), 1) << "the result of closing the printer";
    DWORD type = 0;
    EXPECT_EQ(Get(u"WMInfoCnt", &type), Dword(6));
    EXPECT_EQ(type, DWORD(REG_DWORD));
    const std::vector<std::string> expected = TheSixDefaults();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testkit::U8(kValueNames[i]));
        const std::string got = Get(kValueNames[i], &type);
        EXPECT_EQ(type, DWORD(REG_BINARY));
        ASSERT_EQ(got.size(), 449u);
        for (size_t at = 0; at < got.size(); ++at) {
            ASSERT_EQ(got[at], expected[i][at]) << "offset " << at;
        }
    }
    EXPECT_TRUE(Get(u"WaterMark7").empty());
    EXPECT_TRUE(Get(u"WaterMark0").empty());
}

// A printer whose count reaches six keeps its set; a smaller count is replaced by the defaults.
TEST_F(WatermarkStoreTest, AnExistingSetIsKeptFromSixOn)
{
    const std::string mine = Record("", u"Mine", u"Mine", 2, 30, 10, 5, 5, 1);
    const struct {
        const char* what;
        DWORD count;
        bool kept;
    } cases[] = {
        {"six", 6, true},
        {"thirty", 30, true},
        {"three", 3, false},
        {"zero", 0, false},
    };
    std::u16string name = kPrinter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set(u"WMInfoCnt", REG_DWORD, Dword(c.count));
        for (const char16_t* v : kValueNames) {
            Set(v, REG_BINARY, mine);
        }
        EXPECT_EQ(Prc_RegDefWMarkW(name.c_str()), 1);
        EXPECT_EQ(Get(u"WMInfoCnt"), Dword(c.kept ? c.count : 6));
        const std::vector<std::string> defaults = TheSixDefaults();
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(Get(kValueNames[i]), c.kept ? mine : defaults[i]) << testkit::U8(kValueNames[i]);
        }
    }
    // A second call after the first initialisation changes nothing.
    Set(u"WaterMark3", REG_BINARY, mine);
    EXPECT_EQ(Prc_RegDefWMarkW(name.c_str()), 1);
    EXPECT_EQ(Get(u"WaterMark3"), mine);
}

// A printer that cannot be opened gets nothing and the answer 0.
TEST_F(WatermarkStoreTest, AnUnknownPrinterGivesZero)
{
    EXPECT_EQ(Prc_RegDefWMarkW(u"No Such Printer"), 0);
    EXPECT_TRUE(Get(u"WMInfoCnt").empty());
}

}  // namespace
