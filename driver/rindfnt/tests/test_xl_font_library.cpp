// ZUNTAR_F.DLL as its clients use it: loaded by path, its four exports bound by name, its font
// resources read through the module handle.
#include <cstring>
#include <string>
#include <vector>

#include "common/model/xl_font_list.h"
#include "testkit/testkit.h"
#include "vpdc/vpdc.h"

namespace {

using testkit::W;

constexpr WORD kTypeMetrics = 259;
constexpr WORD kTypePfm = 258;
constexpr int kFamilies = 32;

struct FontLib {
    HMODULE module = nullptr;
    PfnInitXLFontData init = nullptr;
    PfnGetXLFontCount count = nullptr;
    PfnGetXLFontData data = nullptr;
    PfnTermXLFontData term = nullptr;

    bool Bind(HMODULE m)
    {
        module = m;
        if (!m) {
            return false;
        }
        init = reinterpret_cast<PfnInitXLFontData>(GetProcAddress(m, "InitXLFontData"));
        count = reinterpret_cast<PfnGetXLFontCount>(GetProcAddress(m, "GetXLFontCount"));
        data = reinterpret_cast<PfnGetXLFontData>(GetProcAddress(m, "GetXLFontData"));
        term = reinterpret_cast<PfnTermXLFontData>(GetProcAddress(m, "TermXLFontData"));
        return init && count && data && term;
    }
};

// One listed family as the exports give it.
struct Family {
    WORD number;
    std::u16string name;
    WORD charset;
};

std::vector<Family> ListFamilies(const FontLib& lib)
{
    std::vector<Family> out;
    for (WORD i = 0; i < lib.count(); ++i) {
        WORD number = 0;
        WORD charset = 0;
        WCHAR name[33] = {};
        EXPECT_TRUE(lib.data(i, &number, name, 64, &charset));
        out.push_back({number, name, charset});
    }
    return out;
}

class XLFontLibraryTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        if (lib_.module) {
            if (lib_.term) {
                lib_.term();
            }
            FreeLibrary(lib_.module);
        }
        if (!tempDir_.empty()) {
            testkit::RemoveTree(tempDir_);
        }
        testkit::PlatformTest::TearDown();
    }

    // ZUNTAR_F.DLL copied into a folder of its own, beside a model file compiled from `model` (none
    // when empty), so that its exclusion list comes from that file.
    bool LoadCopy(const std::string& model)
    {
        tempDir_ = testkit::MakeTempDir("xlfont");
        testkit::LinkOrCopyFile(testkit::DriverDir() + "/ZUNTAR_F.DLL", tempDir_ + "/ZUNTAR_F.DLL");
        if (!model.empty()) {
            auto r = vpdc::CompileText(model, "test.vpds", testkit::SourceDir() + "/models");
            EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].Text());
            testkit::WriteFileBytes(tempDir_ + "/ZUNTAR_D.VPD", std::string(r.bytes.begin(), r.bytes.end()));
        }
        return lib_.Bind(LoadLibraryW(W(tempDir_ + "/ZUNTAR_F.DLL").c_str()));
    }

    // A resource of the module, as bytes.
    std::string Resource(WORD id, WORD type)
    {
        HRSRC found = FindResourceW(lib_.module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
        if (!found) {
            return {};
        }
        const void* p = LockResource(LoadResource(lib_.module, found));
        return p ? std::string(static_cast<const char*>(p), SizeofResource(lib_.module, found)) : std::string();
    }

    FontLib lib_;
    std::string tempDir_;
};

DWORD U32(const std::string& b, size_t at)
{
    DWORD v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

WORD U16(const std::string& b, size_t at)
{
    WORD v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

std::u16string Utf16At(const std::string& b, size_t at)
{
    std::u16string s;
    while (at + 2 <= b.size() && U16(b, at) != 0) {
        s += static_cast<char16_t>(U16(b, at));
        at += 2;
    }
    return s;
}

const char kModelHeader[] = "include \"kinds.vpds\"\ncontainer long\n";

// The sample model excludes two script families; every other family is listed with its number.
TEST_F(XLFontLibraryTest, ListsTheFamiliesOfTheSampleModel)
{
    ASSERT_TRUE(lib_.Bind(testkit::LoadDriverModule(u"ZUNTAR_F.DLL")));
    EXPECT_EQ(lib_.count(), 0);
    ASSERT_TRUE(lib_.init(0));
    const auto families = ListFamilies(lib_);
    ASSERT_EQ(families.size(), static_cast<size_t>(kFamilies - 2));
    WORD expect = 1;
    for (const Family& f : families) {
        if (expect == 10 || expect == 17) {  // Coronet and Marigold, excluded by the model
            ++expect;
        }
        EXPECT_EQ(f.number, expect++) << testkit::U8(f.name);
    }
    struct Case {
        size_t index;
        WORD number;
        const char16_t* name;
        WORD charset;
    };
    const Case cases[] = {
        {0, 1, u"ITC AvantGarde Book", 0},
        {4, 5, u"Arial", 0},
        {17, 20, u"Symbol", 2},  // its name is stored in the 0xF000 range
        {24, 27, u"ITC Zapf Chancery", 0},
        {25, 28, u"ITC Zapf Dingbats", 2},
        {26, 29, u"HGGothic-Bold", 128},
        {28, 31, u"HGMincho-Light", 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(families[c.index].number, c.number) << c.index;
        EXPECT_EQ(families[c.index].name, c.name) << c.index;
        EXPECT_EQ(families[c.index].charset, c.charset) << c.index;
    }

    // An index at or past the count gives FALSE and writes nothing.
    WORD number = 0xBEEF;
    WCHAR name[32] = {u'x'};
    WORD charset = 0xBEEF;
    EXPECT_FALSE(lib_.data(lib_.count(), &number, name, 64, &charset));
    EXPECT_EQ(number, 0xBEEF);
    EXPECT_EQ(name[0], u'x');
    EXPECT_EQ(charset, 0xBEEF);

    lib_.term();
    EXPECT_EQ(lib_.count(), 0);
    EXPECT_FALSE(lib_.data(0, &number, nullptr, 0, nullptr));
}

// Other modes read the printer font metrics: 8-bit names, same families and charsets.
TEST_F(XLFontLibraryTest, PrinterMetricsModeGivesEightBitNames)
{
    ASSERT_TRUE(lib_.Bind(testkit::LoadDriverModule(u"ZUNTAR_F.DLL")));
    ASSERT_TRUE(lib_.init(1));
    ASSERT_EQ(lib_.count(), kFamilies - 2);
    char name[64];
    WORD number = 0;
    WORD charset = 0;
    ASSERT_TRUE(lib_.data(17, &number, name, sizeof name, &charset));
    EXPECT_EQ(number, 20);
    EXPECT_STREQ(name, "Symbol");
    EXPECT_EQ(charset, 2);
    ASSERT_TRUE(lib_.data(28, &number, name, sizeof name, &charset));
    EXPECT_STREQ(name, "HGMincho-Light");
    EXPECT_EQ(charset, 128);
}

TEST_F(XLFontLibraryTest, NameBufferSizeBoundsTheCopy)
{
    ASSERT_TRUE(lib_.Bind(testkit::LoadDriverModule(u"ZUNTAR_F.DLL")));
    ASSERT_TRUE(lib_.init(0));
    BYTE buf[70];
    std::memset(buf, 0xAA, sizeof buf);
    ASSERT_TRUE(lib_.data(0, nullptr, buf, 40, nullptr));  // "ITC AvantGarde Book": 19 characters
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buf), 19), u"ITC AvantGarde Book");
    EXPECT_EQ(buf[39], 0);
    EXPECT_EQ(buf[40], 0xAA);
    std::memset(buf, 0xAA, sizeof buf);
    ASSERT_TRUE(lib_.data(0, nullptr, buf, 200, nullptr));  // never more than the 64-byte name
    EXPECT_EQ(buf[63], 0);
    EXPECT_EQ(buf[64], 0xAA);
}

// The exclusion list of the model file beside the library: keep 0 removes a family without
// renumbering the others; the first item of a name decides; without the section all are listed.
TEST_F(XLFontLibraryTest, ExclusionListOfTheModelFile)
{
    struct Case {
        const char* name;
        const char* section;
        int listed;
        WORD numberAtIndex4;
    };
    const Case cases[] = {
        {"Arial removed", "section XLUserDeviceFont records XLUserDeviceFont36\n    Arial keep=0\n", kFamilies - 1, 6},
        {"first item decides",
         "section XLUserDeviceFont records XLUserDeviceFont36\n    ARIAL keep=1\n    Arial keep=0\n", kFamilies, 5},
        {"no section", "section Other strings\n    A \"a\"\n", kFamilies, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadCopy(std::string(kModelHeader) + c.section));
        ASSERT_TRUE(lib_.init(0));
        ASSERT_EQ(lib_.count(), c.listed);
        WORD number = 0;
        WCHAR name[32] = {};
        ASSERT_TRUE(lib_.data(4, &number, name, 64, nullptr));
        EXPECT_EQ(number, c.numberAtIndex4);
        lib_.term();
        FreeLibrary(lib_.module);
        lib_ = FontLib{};
        testkit::RemoveTree(tempDir_);
        tempDir_.clear();
    }
}

// Each list applies the exclusion list of the model file as it is at that moment, in either mode,
// however often the library built its lists before; a new load of the library lists the same.
TEST_F(XLFontLibraryTest, EachListSeesTheModelFileOfItsMoment)
{
    const std::string keepAll = std::string(kModelHeader) + "section Other strings\n    A \"a\"\n";
    const std::string dropArial =
        std::string(kModelHeader) + "section XLUserDeviceFont records XLUserDeviceFont36\n    Arial keep=0\n";
    auto writeModel = [this](const std::string& text) {
        auto r = vpdc::CompileText(text, "test.vpds", testkit::SourceDir() + "/models");
        ASSERT_TRUE(r.ok());
        testkit::WriteFileBytes(tempDir_ + "/ZUNTAR_D.VPD", std::string(r.bytes.begin(), r.bytes.end()));
    };
    auto list = [this](int mode) {
        EXPECT_TRUE(lib_.init(mode));
        std::vector<std::string> out;
        for (WORD i = 0; i < lib_.count(); ++i) {
            WORD number = 0;
            WORD charset = 0;
            BYTE name[64] = {};
            EXPECT_TRUE(lib_.data(i, &number, name, sizeof name, &charset));
            out.push_back(std::to_string(number) + "/" + std::to_string(charset) + "/" +
                          std::string(reinterpret_cast<const char*>(name), sizeof name));
        }
        lib_.term();
        return out;
    };
    ASSERT_TRUE(LoadCopy(keepAll));
    const auto all0 = list(0);
    const auto all1 = list(1);
    ASSERT_EQ(all0.size(), static_cast<size_t>(kFamilies));
    ASSERT_EQ(all1.size(), static_cast<size_t>(kFamilies));
    writeModel(dropArial);
    const auto dropped0 = list(0);
    const auto dropped1 = list(1);
    ASSERT_EQ(dropped0.size(), static_cast<size_t>(kFamilies - 1));
    ASSERT_EQ(dropped1.size(), static_cast<size_t>(kFamilies - 1));
    EXPECT_EQ(dropped0[4].substr(0, 2), "6/");  // Arial (family 5) left out, the next keeps its number
    writeModel(keepAll);
    EXPECT_EQ(list(0), all0);
    EXPECT_EQ(list(1), all1);
    // Loaded anew: the same lists.
    FreeLibrary(lib_.module);
    lib_ = FontLib{};
    ASSERT_TRUE(lib_.Bind(LoadLibraryW(W(tempDir_ + "/ZUNTAR_F.DLL").c_str())));
    EXPECT_EQ(list(1), all1);
    EXPECT_EQ(list(0), all0);
    writeModel(dropArial);
    EXPECT_EQ(list(0), dropped0);
}

TEST_F(XLFontLibraryTest, MissingModelFileFailsTheList)
{
    ASSERT_TRUE(LoadCopy(""));
    EXPECT_FALSE(lib_.init(0));
    EXPECT_EQ(lib_.count(), 0);
}

// The face resources: both types for ids 1 to 128 and no more; the metrics resource holds its
// header, the IFIMETRICS with its names, the width table of a proportional face and the PCL XL
// descriptor with the emulation markers.
TEST_F(XLFontLibraryTest, FaceResources)
{
    ASSERT_TRUE(lib_.Bind(testkit::LoadDriverModule(u"ZUNTAR_F.DLL")));
    for (WORD id = 1; id <= 4 * kFamilies; ++id) {
        EXPECT_FALSE(Resource(id, kTypeMetrics).empty()) << id;
        EXPECT_FALSE(Resource(id, kTypePfm).empty()) << id;
    }
    EXPECT_TRUE(Resource(4 * kFamilies + 1, kTypeMetrics).empty());

    struct Case {
        WORD id;
        const char16_t* family;
        BYTE charset;
        bool widths;
        const char* descriptor;  // PCL XL name and emulation marker
    };
    const Case cases[] = {
        {1, u"ITC AvantGarde Book", 0, true, "ITCAvantGard  Bk"},
        {6, u"Albertus Extra", 0, true, "Albertus      Xb B"},
        {7, u"Albertus Extra", 0, true, "Albertus      Xb  I"},
        {8, u"Albertus Extra", 0, true, "Albertus      Xb BI"},
        {17, u"Arial", 0, true, "Arial           "},
        {20, u"Arial", 0, true, "Arial       BdIt"},
        {41, u"Courier", 0, false, "Courier         "},
        {64, u"Letter Gothic", 0, false, "LetterGothic  It B"},
        {77, u"\uF053\uF079\uF06D\uF062\uF06F\uF06C", 2, true, "Symbol          "},
        {117, u"HGPGothic-Bold", 128, true, "HGPGothicB      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string res = Resource(c.id, kTypeMetrics);
        ASSERT_GE(res.size(), 60u + 192u);
        EXPECT_EQ(U32(res, 0), 60u);
        const DWORD ifi = U32(res, 8);
        ASSERT_EQ(ifi, 60u);
        const DWORD cjThis = U32(res, ifi);
        ASSERT_LE(ifi + cjThis, res.size());
        EXPECT_EQ(Utf16At(res, ifi + U32(res, ifi + 8)), c.family);
        EXPECT_EQ(static_cast<BYTE>(res[ifi + 44]), c.charset);
        EXPECT_EQ(U16(res, ifi + 56), 1000);  // units per em
        const BYTE first = static_cast<BYTE>(res[ifi + 108]);
        const BYTE last = static_cast<BYTE>(res[ifi + 109]);
        const DWORD widths = U32(res, 20);
        const DWORD desc = U32(res, 12);
        if (c.widths) {
            EXPECT_EQ(widths, ifi + cjThis);
            EXPECT_EQ(desc, widths + 2u * (last - first + 1));
        } else {
            EXPECT_EQ(widths, 0u);
            EXPECT_EQ(desc, ifi + cjThis);
        }
        const std::string name(c.descriptor);
        ASSERT_EQ(desc + 6 + name.size(), res.size());  // the descriptor ends the resource
        EXPECT_EQ(U16(res, desc + 4), name.size());
        EXPECT_EQ(res.substr(desc + 6, name.size()), name);

        const std::string pfm = Resource(c.id, kTypePfm);
        ASSERT_GT(pfm.size(), 43u);
        EXPECT_EQ(static_cast<BYTE>(pfm[19]), c.charset);
        const DWORD face = U32(pfm, 39);
        ASSERT_LT(face, pfm.size());
        const std::u16string expectFamily = c.charset == 2 ? u"Symbol" : c.family;
        EXPECT_EQ(W(std::string(pfm.c_str() + face)), expectFamily);
    }

    // Widths of Arial (face 17) are those of its metric-compatible stand-in: space 278, "A" 667,
    // "W" 944, all in 1,000 units per em.
    const std::string arial = Resource(17, kTypeMetrics);
    const DWORD widths = U32(arial, 20);
    EXPECT_EQ(U16(arial, widths + 2 * (' ' - 0x20)), 278);
    EXPECT_EQ(U16(arial, widths + 2 * ('A' - 0x20)), 667);
    EXPECT_EQ(U16(arial, widths + 2 * ('W' - 0x20)), 944);
}

}  // namespace
