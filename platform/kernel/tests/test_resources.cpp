#include <cstdio>
#include <cstring>
#include <vector>

#include "testkit/testkit.h"

namespace {

using testkit::U8;
using testkit::W;

class ResourceTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        WCHAR dir[1024];
        DWORD n = ZPlat_ToWindowsPath(ZTEST_MODULE_DIR, dir, 1024);
        path_ = std::u16string(dir, n) + u"\\ZTEST__B.DLL";
        mod_ = LoadLibraryW(path_.c_str());
        ASSERT_NE(mod_, nullptr);
    }
    void TearDown() override
    {
        FreeLibrary(mod_);
        PlatformTest::TearDown();
    }
    std::string Bytes(LPCWSTR name, LPCWSTR type)
    {
        HRSRC r = FindResourceW(mod_, name, type);
        if (!r) {
            return {};
        }
        auto* p = static_cast<const char*>(LockResource(LoadResource(mod_, r)));
        return std::string(p, SizeofResource(mod_, r));
    }

    std::u16string path_;
    HMODULE mod_ = nullptr;
};

TEST_F(ResourceTest, StringTableWithTruncationAndLengthQuery)
{
    WCHAR buf[64];
    EXPECT_EQ(LoadStringW(mod_, 1, buf, 64), 5);
    EXPECT_EQ(U8(buf), "First");
    EXPECT_EQ(LoadStringW(mod_, 17, buf, 64), 9) << "second block of sixteen";
    EXPECT_EQ(U8(buf), "Block two");

    // Cut to the buffer, always terminated.
    EXPECT_EQ(LoadStringW(mod_, 100, buf, 6), 5);
    EXPECT_EQ(U8(buf), "A str");
    EXPECT_EQ(LoadStringW(mod_, 100, buf, 1), 0);
    EXPECT_EQ(buf[0], 0);

    // A zero-size buffer asks for a read-only pointer to the text and its length.
    const WCHAR* inPlace = nullptr;
    EXPECT_EQ(LoadStringW(mod_, 2, reinterpret_cast<LPWSTR>(&inPlace), 0), 13);
    ASSERT_NE(inPlace, nullptr);
    EXPECT_EQ(std::u16string(inPlace, 13), u"Second string");

    // Absent ids, inside and outside a present block.
    buf[0] = u'x';
    EXPECT_EQ(LoadStringW(mod_, 3, buf, 64), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(LoadStringW(mod_, 5000, buf, 64), 0);

    // The 8-bit form converts through the ANSI code page and cuts likewise.
    char a[4];
    EXPECT_EQ(LoadStringA(mod_, 2, a, 4), 3);
    EXPECT_STREQ(a, "Sec");
}

TEST_F(ResourceTest, LanguageFollowsTheUserLocale)
{
    WCHAR buf[64];
    LoadStringW(mod_, 1, buf, 64);
    EXPECT_EQ(U8(buf), "First");
    ZPlat_SetUserLocale(0x0411);
    LoadStringW(mod_, 1, buf, 64);
    EXPECT_EQ(U8(buf), "Japanese first");
    // An explicit language is taken exactly.
    EXPECT_NE(FindResourceExW(mod_, RT_STRING, MAKEINTRESOURCEW(1), 0x0411), nullptr);
    EXPECT_EQ(FindResourceExW(mod_, RT_STRING, MAKEINTRESOURCEW(1), 0x0407), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
}

// Appends little-endian values and UTF-16 texts, to write expected templates by hand.
struct ByteWriter {
    std::string b;
    ByteWriter& W16(uint16_t v)
    {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
        return *this;
    }
    ByteWriter& W32(uint32_t v) { return W16(v & 0xFFFF).W16(v >> 16); }
    ByteWriter& Text(const char16_t* s)
    {
        for (; *s; ++s) {
            W16(*s);
        }
        return W16(0);
    }
    ByteWriter& Align4()
    {
        while (b.size() % 4) {
            b += '\0';
        }
        return *this;
    }
};

TEST_F(ResourceTest, DialogTemplateReadsBackByteForByte)
{
    // DLGTEMPLATEEX of the script's dialog 200, written out from the format's definition.
    ByteWriter e;
    e.W16(1).W16(0xFFFF);              // dlgVer, signature
    e.W32(0).W32(0).W32(0x40000040);   // helpID, exStyle, style (WS_CHILD | DS_SETFONT)
    e.W16(1);                          // cDlgItems
    e.W16(0).W16(0).W16(120).W16(60);  // x, y, cx, cy
    e.W16(0).W16(0).W16(0);            // no menu, default class, empty title
    e.W16(8).W16(400);                 // point size, weight
    e.b += '\0';                       // italic
    e.b += '\x01';                     // charset
    e.Text(u"MS Shell Dlg");
    e.Align4();
    e.W32(0).W32(0).W32(0x50010000);    // item: helpID, exStyle, style
    e.W16(10).W16(20).W16(50).W16(14);  // x, y, cx, cy
    e.W32(1);                           // id
    e.Text(u"BUTTON");                  // class: by name (the compiler writes CONTROL classes as text)
    e.Text(u"OK");                      // title
    e.W16(0);                           // no creation data
    EXPECT_EQ(Bytes(MAKEINTRESOURCEW(200), RT_DIALOG), e.b);
}

TEST_F(ResourceTest, BitmapAndCustomTypes)
{
    // The bitmap resource is the file without its 14-byte file header.
    std::string bmp = Bytes(MAKEINTRESOURCEW(300), RT_BITMAP);
    ASSERT_GE(bmp.size(), 40u);
    int32_t width, height;
    uint16_t bits;
    std::memcpy(&width, bmp.data() + 4, 4);
    std::memcpy(&height, bmp.data() + 8, 4);
    std::memcpy(&bits, bmp.data() + 14, 2);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(bits, 24);
    ASSERT_EQ(bmp.size(), 40u + 3 * 16) << "rows padded to four bytes";
    // Middle row (stored second), second pixel: the fill colour, blue-green-red.
    EXPECT_EQ(bmp.substr(40 + 16 + 3 * 2, 3), std::string("\x80\x40\x20", 3));
    EXPECT_EQ(bmp.substr(40 + 16 + 3 * 1, 3), std::string("\x00\x00\xFF", 3)) << "diagonal";

    ByteWriter custom;
    custom.W16(0x0102).W16(0x0304);
    custom.b += "AB";
    EXPECT_EQ(Bytes(MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(300)), custom.b);
    // Named types and names match without regard to case; "#n" names an ordinal.
    EXPECT_EQ(Bytes(u"sample", u"Data"), std::string("\x0b\x0a", 2));
    EXPECT_EQ(Bytes(u"#7", u"#300"), custom.b);
}

TEST_F(ResourceTest, LookupFailuresNameWhatIsMissing)
{
    EXPECT_EQ(FindResourceW(mod_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(999)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(FindResourceW(mod_, MAKEINTRESOURCEW(999), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(0x1234), MAKEINTRESOURCEW(200), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // An HRSRC of one module is not one of another.
    HRSRC r = FindResourceW(mod_, MAKEINTRESOURCEW(200), RT_DIALOG);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, r), 0u);
    EXPECT_EQ(LoadResource(nullptr, r), nullptr);
}

// Each resource of the module is found by every way of naming its type and name, and a near miss
// says whether the type or the name is missing.
TEST_F(ResourceTest, LookupsByOrdinalNumberTextAndNameFindTheirResourceOnly)
{
    struct Case {
        LPCWSTR type;
        LPCWSTR name;
        DWORD size;   // of the resource found; 0 when none is
        DWORD error;  // when none is
    };
    const Case cases[] = {
        {MAKEINTRESOURCEW(300), MAKEINTRESOURCEW(7), 6, 0},
        {u"#300", u"#7", 6, 0},
        {u"#300", u"#07", 6, 0},
        {RT_BITMAP, MAKEINTRESOURCEW(300), 40 + 3 * 16, 0},
        {u"DATA", u"SAMPLE", 2, 0},
        {u"data", u"Sample", 2, 0},
        {MAKEINTRESOURCEW(300), MAKEINTRESOURCEW(8), 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(300), u"#7x", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(300), u"SAMPLE", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"DATA", MAKEINTRESOURCEW(7), 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"DATA", u"SAMPL", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"DATA", u"SAMPLE2", 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"DAT", u"SAMPLE", 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {u"#30x", u"#7", 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCEW(301), MAKEINTRESOURCEW(7), 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        const std::string what =
            (IS_INTRESOURCE(c.type) ? std::to_string(reinterpret_cast<ULONG_PTR>(c.type)) : U8(c.type)) + " / " +
            (IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<ULONG_PTR>(c.name)) : U8(c.name));
        SetLastError(0);
        HRSRC r = FindResourceW(mod_, c.name, c.type);
        EXPECT_EQ(r ? SizeofResource(mod_, r) : 0u, c.size) << what;
        if (!r) {
            EXPECT_EQ(GetLastError(), c.error) << what;
        }
    }
}

TEST_F(ResourceTest, DataFileLoadReadsResourcesWithoutRunningTheModule)
{
    HMODULE data = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, mod_);
    WCHAR buf[16];
    EXPECT_EQ(LoadStringW(data, 1, buf, 16), 5);
    EXPECT_EQ(GetProcAddress(data, "TestB_Value"), nullptr);
    EXPECT_TRUE(FreeLibrary(data));
}

TEST_F(ResourceTest, VersionInformationOfADeliverable)
{
    std::u16string file = testkit::DriverDirW() + u"ZUNTAR_J.DLL";
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &len));
    EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    WCHAR* text = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\OriginalFilename",
                               reinterpret_cast<LPVOID*>(&text), &len));
    EXPECT_EQ(U8(text), "ZUNTAR_J.DLL");
    EXPECT_FALSE(
        VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\Nothing", reinterpret_cast<LPVOID*>(&text), &len));
    EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\no\\such\\file.dll", nullptr), 0u);
}

// A loaded module's resources are read from its file in place: a module file replaced while the
// module was not loaded shows its new resources (or none) at the next load, and the resources of
// a module stay readable until its last FreeLibrary.
TEST_F(ResourceTest, ReloadOfAReplacedModuleFileReadsItsNewResources)
{
    const std::string dir = testkit::MakeTempDir("zres");
    const std::string file = dir + "/ZTEST__R.DLL";
    const std::string withStrings = testkit::ReadFileBytes(std::string(ZTEST_MODULE_DIR) + "/ZTEST__B.DLL");
    const std::string without = testkit::ReadFileBytes(std::string(ZTEST_MODULE_DIR) + "/ZTEST__A.DLL");
    ASSERT_FALSE(withStrings.empty());
    ASSERT_FALSE(without.empty());
    WCHAR windows[1024];
    const DWORD n = ZPlat_ToWindowsPath(file.c_str(), windows, 1024);
    const std::u16string path(windows, n);
    struct Step {
        const std::string* bytes;
        int length;  // of string 1
    };
    const Step steps[] = {{&without, 0}, {&withStrings, 5}, {&without, 0}, {&withStrings, 5}};
    for (const Step& step : steps) {
        // Replaced as installers do, by a new file renamed over the old one.
        testkit::WriteFileBytes(file + ".new", *step.bytes);
        ASSERT_EQ(std::rename((file + ".new").c_str(), file.c_str()), 0);
        HMODULE m = LoadLibraryW(path.c_str());
        ASSERT_NE(m, nullptr);
        HMODULE again = LoadLibraryW(path.c_str());
        EXPECT_EQ(again, m);
        WCHAR buf[16] = {};
        EXPECT_EQ(LoadStringW(m, 1, buf, 16), step.length);
        EXPECT_TRUE(FreeLibrary(again));
        // Still loaded once: the same text, from the same bytes.
        const WCHAR* inPlace = nullptr;
        EXPECT_EQ(LoadStringW(m, 1, reinterpret_cast<LPWSTR>(&inPlace), 0), step.length);
        if (step.length) {
            EXPECT_EQ(U8(buf), "First");
            ASSERT_NE(inPlace, nullptr);
            EXPECT_EQ(std::u16string(inPlace, 5), u"First");
        }
        EXPECT_TRUE(FreeLibrary(m));
    }
    testkit::RemoveTree(dir);
}

}  // namespace
