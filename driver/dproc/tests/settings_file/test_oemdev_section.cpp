// The private settings section "OEMDEV" and the header sections of a settings document.
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/settings/settings_fields.h"
#include "common/settings/settings_template.h"
#include "common/system/byte_order.h"
#include "common/system/field_text.h"
#include "dproc/settings_file/oemdev_keys.h"
#include "dproc/settings_file/oemdev_section.h"
#include "dproc/settings_file/settings_docs.h"
#include "dproc/tests/settings_file/settings_file_test_kit.h"
#include "testkit/testkit.h"

namespace {

using settingsfiletest::Doc;
using settingsfiletest::Fixture;
using settingsfiletest::Parse;
using settingsfiletest::Render;

class OemDevSectionTest : public testkit::PlatformTest {};

const char* TypeCode(const OemDevKey& row)
{
    static thread_local std::string text;
    switch (row.type) {
    case FieldType::U8:
        return "u8";
    case FieldType::I8:
        return "i8";
    case FieldType::U16:
        return "u16";
    case FieldType::I16:
        return "i16";
    case FieldType::I32:
        return "i32";
    case FieldType::Text8:
        text = "char[" + std::to_string(row.size) + "]";
        return text.c_str();
    default:
        text = "wchar[" + std::to_string(row.size / 2) + "]";
        return text.c_str();
    }
}

std::string KeyText(const OemDevKeySlot& slot)
{
    std::string key = slot.row->key;
    const size_t at = key.find("%d");
    if (at != std::string::npos) {
        key.replace(at, 2, std::to_string(slot.index));
    }
    return key;
}

// The 508 keys in write order, each with its offset and type, as the format lists them.
TEST_F(OemDevSectionTest, KeysRunInTheFormatsOrder)
{
    std::ostringstream got;
    for (const OemDevKeySlot& slot : OemDevKeyOrder()) {
        got << KeyText(slot) << ' ' << slot.offset << ' ' << TypeCode(*slot.row) << '\n';
    }
    EXPECT_EQ(got.str(), Fixture("oemdev_keys.txt"));
    EXPECT_EQ(OemDevKeyTable().size(), kOemDevKeyRows);

    // The field table of the settings block names the same fields, in the same order.
    std::vector<std::string> fields;
    for (const SettingsField& f : SettingsFieldTable()) {
        if (f.inSettingsFile) {
            fields.push_back(std::string(f.name) + " " + std::to_string(f.offset) + " " + std::to_string(f.width));
        }
    }
    std::vector<std::string> keys;
    for (const OemDevKeySlot& slot : OemDevKeyOrder()) {
        keys.push_back(KeyText(slot) + " " + std::to_string(slot.offset) + " " + std::to_string(slot.row->size));
    }
    EXPECT_EQ(keys, fields);

    // Feature keys of a few rows, the gated rows and their flags.
    std::set<std::string> gated[3];
    for (const OemDevKey& row : OemDevKeyTable()) {
        if (row.gate != kNoContentGate) {
            gated[row.gate].insert(row.key);
        }
        if (std::string(row.key) == "nStapleMode") {
            EXPECT_STREQ(row.features[0], "Staple_op");
            EXPECT_STREQ(row.features[1], "PerPageStaple");
        }
        if (std::string(row.key) == "ImgShiftFronSide.nX") {
            EXPECT_STREQ(row.features[0], "ImgShiftMFP_FrontH");
            EXPECT_EQ(row.features[1], nullptr);
        }
    }
    EXPECT_EQ(gated[CONTENT_Paper],
              (std::set<std::string>{"nOrientation", "nPaperSize", "sizPaper.cx", "sizPaper.cy", "rcMargin.left",
                                     "rcMargin.top", "rcMargin.right", "rcMargin.bottom"}));
    EXPECT_EQ(gated[CONTENT_Copies], std::set<std::string>{"nCopies"});
    EXPECT_EQ(gated[CONTENT_TrayMedia].size(), 12u);
}

// The field as the file shows it, worked out from the field table and the block's bytes.
std::string ExpectedValue(const SettingsField& f, const BYTE* block)
{
    const BYTE* p = block + f.offset;
    const auto quote = [](const std::u16string& text) {
        std::string out = "\"";
        for (char16_t c : text) {
            if (c == u'"' || c == u'\\' || c == u'\'') {
                out += '\\';
            }
            out += testkit::U8(std::u16string(1, c));
        }
        return out + "\"";
    };
    switch (f.type) {
    case SettingsFieldType::U8:
        return std::to_string(p[0]);
    case SettingsFieldType::I8:
        return std::to_string(static_cast<int8_t>(p[0]));
    case SettingsFieldType::U16:
        return std::to_string(LoadLe16(p));
    case SettingsFieldType::I16:
        return std::to_string(static_cast<int16_t>(LoadLe16(p)));
    case SettingsFieldType::I32:
    case SettingsFieldType::U32:
        return std::to_string(static_cast<int32_t>(LoadLe32(p)));
    case SettingsFieldType::Text8: {
        // The ANSI code page's text (the font names of the template include double-byte ones).
        const std::string ansi(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), f.width));
        WCHAR wide[256] = {};
        MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide, 256);
        return quote(wide);
    }
    default: {
        std::u16string text;
        for (size_t i = 0; i + 1 < f.width && LoadLe16(p + i); i += 2) {
            text += static_cast<char16_t>(LoadLe16(p + i));
        }
        return quote(text);
    }
    }
}

// The built-in settings written into an empty document: the committed section, whose every line
// is the field's value as the field table and the block's bytes give it.
TEST_F(OemDevSectionTest, DefaultSettingsGiveTheGoldenSection)
{
    OEMDEV oem = BuiltinSettingsTemplate();
    Doc doc(Ini_New());
    ASSERT_TRUE(IniSect_OEMDEV(1, doc.get(), &oem, nullptr));
    const std::string golden = Fixture("oemdev_defaults.ini");
    EXPECT_EQ(Render(doc.get()), golden);

    std::istringstream lines(golden);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "[OEMDEV]\r");
    size_t n = 0;
    for (const SettingsField& f : SettingsFieldTable()) {
        if (!f.inSettingsFile) {
            continue;
        }
        ASSERT_TRUE(std::getline(lines, line)) << f.name;
        EXPECT_EQ(line, std::string(f.name) + "=" + ExpectedValue(f, reinterpret_cast<const BYTE*>(&oem)) + "\r");
        ++n;
    }
    EXPECT_EQ(n, kOemDevKeys);
    EXPECT_FALSE(std::getline(lines, line));

    // Read back into a zeroed block, every carried byte comes back.
    OEMDEV back{};
    ASSERT_TRUE(IniSect_OEMDEV(0, doc.get(), &back, nullptr));
    for (const OemDevKeySlot& slot : OemDevKeyOrder()) {
        EXPECT_EQ(std::memcmp(reinterpret_cast<BYTE*>(&back) + slot.offset, reinterpret_cast<BYTE*>(&oem) + slot.offset,
                              slot.row->size),
                  0)
            << KeyText(slot);
    }
}

// Values are stored in the field's width without range checks.
TEST_F(OemDevSectionTest, IntegersAreStoredInTheFieldsWidth)
{
    struct Case {
        const char* key;
        const char* value;
        size_t offset;
        size_t width;
        uint32_t stored;
    };
    const Case cases[] = {
        {"nOrientation", "300", 64, 1, 44},
        {"nOrientation", "-1", 64, 1, 255},
        {"nOrientation", "abc", 64, 1, 0},
        {"nOrientation", "12abc", 64, 1, 12},
        {"nOrientation", "\"5\"", 64, 1, 0},
        {"nOrientation", "0x10", 64, 1, 0},
        {"nPaperSize", "-2", 66, 2, 0xFFFE},
        {"nCopies", "70000", 598, 2, 4464},
        {"WmkInfo.crColor", "-1", 1924, 4, 0xFFFFFFFF},
        {"ColorAdjustMFP.MatchAll.nBrightness", "200", 2099, 1, 200},
        {"sizInUserDefPaperMM.cx", "-300", 81, 2, 0xFED4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Doc doc = Parse(std::string("[OEMDEV]\r\n") + c.key + "=" + c.value + "\r\n");
        OEMDEV oem{};
        std::memset(&oem, 0x5A, sizeof oem);
        ASSERT_TRUE(IniSect_OEMDEV(0, doc.get(), &oem, nullptr));
        const BYTE* p = reinterpret_cast<BYTE*>(&oem) + c.offset;
        const uint32_t got = c.width == 1 ? p[0] : c.width == 2 ? LoadLe16(p) : LoadLe32(p);
        EXPECT_EQ(got, c.stored);
    }
    // A 32-bit field with every bit set is written as -1 and reads back with every bit set.
    OEMDEV oem{};
    oem.WmkInfo.crColor = 0xFFFFFFFF;
    oem.ColorAdjustMFP.MatchAll.nBrightness = -5;
    oem.nCopies = 65535;
    Doc doc(Ini_New());
    ASSERT_TRUE(IniSect_OEMDEV(1, doc.get(), &oem, nullptr));
    const std::string text = Render(doc.get());
    EXPECT_NE(text.find("\r\nWmkInfo.crColor=-1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nColorAdjustMFP.MatchAll.nBrightness=-5\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nnCopies=65535\r\n"), std::string::npos);
}

// Texts: a wide value too long for its field is cut and terminated; a missing wide value keeps
// the field, a missing 8-bit value empties it; an 8-bit value too long for its field fails.
TEST_F(OemDevSectionTest, TextsFitTheirFields)
{
    OEMDEV oem{};
    SetFieldTextW(oem.WmkInfo.szWmkStr, sizeof oem.WmkInfo.szWmkStr, u"kept");
    SetFieldTextA(oem.WmkInfo.szKey, sizeof oem.WmkInfo.szKey, "WM_001");
    const std::string font(40, 'F');
    Doc doc = Parse("[OEMDEV]\r\nWmkInfo.szFontName=\"" + font + "\"\r\n");
    ASSERT_TRUE(IniSect_OEMDEV(0, doc.get(), &oem, nullptr));
    WCHAR text[40];
    GetFieldTextW(oem.WmkInfo.szFontName, sizeof oem.WmkInfo.szFontName, text, 40);
    EXPECT_EQ(std::u16string(text), testkit::W(std::string(31, 'F')));
    GetFieldTextW(oem.WmkInfo.szWmkStr, sizeof oem.WmkInfo.szWmkStr, text, 40);
    EXPECT_EQ(std::u16string(text), u"kept");
    EXPECT_EQ(oem.WmkInfo.szKey[0], 0);

    Doc tooLong = Parse("[OEMDEV]\r\nszVXSectionName=\"123456789\"\r\nnCopies=3\r\n");
    SetLastError(0);
    EXPECT_FALSE(IniSect_OEMDEV(0, tooLong.get(), &oem, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(oem.nCopies, 3) << "the other keys are still read";
    EXPECT_EQ(oem.szVXSectionName[0], 0);
}

// Content flags 0 to 2 keep the paper, the copies and the tray media; everything else is read,
// and an output size that follows the document paper takes its size even when the paper was kept.
TEST_F(OemDevSectionTest, ContentFlagsKeepTheirGroups)
{
    Doc doc = Parse("[OEMDEV]\r\nnOrientation=2\r\nsizPaper.cx=1000\r\nnOutPaperSize=357\r\nsizOutPaper.cx=5\r\n"
                    "nCopies=9\r\nPTInfoAuto.nPaperType2=7\r\nPTInfoEach[9].nPaperPrePunched=4\r\nnScale=50\r\n");
    struct Case {
        BYTE flags[8];
        BYTE orientation;
        SHORT width;
        WORD copies;
        SHORT autoType;
        BYTE lastPunched;
    };
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0, 0, 0}, 2, 1000, 9, 7, 4},   {{0, 1, 1, 0, 0, 0, 0, 0}, 1, 2100, 9, 7, 4},
        {{1, 0, 1, 0, 0, 0, 0, 0}, 2, 1000, 1, 7, 4},   {{1, 1, 0, 0, 0, 0, 0, 0}, 2, 1000, 9, 256, 1},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 1, 2100, 1, 256, 1},
    };
    for (const Case& c : cases) {
        OEMDEV oem{};
        oem.nOrientation = 1;
        oem.sizPaper.cx = 2100;
        oem.nCopies = 1;
        oem.PTInfoAuto.nPaperType2 = 256;
        oem.PTInfoEach[9].nPaperPrePunched = 1;
        ASSERT_TRUE(ReadPresetDocOEMDev(doc.get(), &oem, c.flags));
        EXPECT_EQ(oem.nOrientation, c.orientation);
        EXPECT_EQ(oem.sizPaper.cx, c.width);
        EXPECT_EQ(oem.sizOutPaper.cx, c.width) << "357: the output follows the document paper";
        EXPECT_EQ(oem.nCopies, c.copies);
        EXPECT_EQ(oem.PTInfoAuto.nPaperType2, c.autoType);
        EXPECT_EQ(oem.PTInfoEach[9].nPaperPrePunched, c.lastPunched);
        EXPECT_EQ(oem.nScale, 50);
    }
    OEMDEV oem{};
    BYTE flags[8] = {};
    EXPECT_FALSE(ReadPresetDocOEMDev(nullptr, &oem, flags));
    EXPECT_FALSE(ReadPresetDocOEMDev(doc.get(), nullptr, flags));
    EXPECT_FALSE(ReadPresetDocOEMDev(doc.get(), &oem, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Reading touches no byte the section does not carry: the header, the job credentials, the
// secure-print, box and expense-code fields, the tail and the padding keep what they held.
TEST_F(OemDevSectionTest, UncarriedBytesSurviveARead)
{
    std::vector<bool> carried(sizeof(OEMDEV));
    for (const OemDevKeySlot& slot : OemDevKeyOrder()) {
        for (size_t i = 0; i < slot.row->size; ++i) {
            carried[slot.offset + i] = true;
        }
    }
    OEMDEV before;
    auto* bytes = reinterpret_cast<BYTE*>(&before);
    for (size_t i = 0; i < sizeof before; ++i) {
        bytes[i] = static_cast<BYTE>(i * 7 + 3);
    }
    OEMDEV oem = before;
    Doc doc = Parse(Fixture("oemdev_defaults.ini"));  // every key present
    ASSERT_TRUE(IniSect_OEMDEV(0, doc.get(), &oem, nullptr));
    size_t kept = 0;
    for (size_t i = 0; i < sizeof oem; ++i) {
        if (!carried[i]) {
            ASSERT_EQ(reinterpret_cast<BYTE*>(&oem)[i], bytes[i]) << "byte " << i;
            ++kept;
        }
    }
    EXPECT_EQ(oem.nCopies, 1);
    EXPECT_GT(kept, 2000u);
    // Without the section: numbers become 0 and 8-bit texts empty, wide texts stay.
    OEMDEV none = before;
    Doc other = Parse("[Other]\r\nk=1\r\n");
    ASSERT_TRUE(IniSect_OEMDEV(0, other.get(), &none, nullptr));
    EXPECT_EQ(none.nCopies, 0);
    EXPECT_EQ(none.szChapterPage[0], 0);
    EXPECT_EQ(std::memcmp(none.WmkInfo.szWmkTitle, before.WmkInfo.szWmkTitle, sizeof none.WmkInfo.szWmkTitle), 0);
}

// Writing into a document that holds the section already updates every known key in its place
// and keeps the lines it does not know.
TEST_F(OemDevSectionTest, ForeignKeysSurviveARewrite)
{
    Doc doc =
        Parse("[OEMDEV]\r\n; kept comment\r\nnCopies=7\r\nFutureKey=\"x\"\r\nbCollate=0\r\n\r\n[Other]\r\na=1\r\n");
    OEMDEV oem = BuiltinSettingsTemplate();
    oem.nCopies = 3;
    oem.bCollate = 1;
    ASSERT_TRUE(IniSect_OEMDEV(1, doc.get(), &oem, nullptr));
    const std::string text = Render(doc.get());
    EXPECT_EQ(
        text.rfind("[OEMDEV]\r\n; kept comment\r\nnCopies=3\r\nFutureKey=\"x\"\r\nbCollate=1\r\n\r\nbPassthruOff=0\r\n",
                   0),
        0u)
        << text.substr(0, 200);
    EXPECT_NE(text.find("\r\n\r\n[Other]\r\na=1\r\n"), std::string::npos);
    EXPECT_EQ(text.find("nCopies", text.find("nCopies") + 1), std::string::npos) << "each key once";
    size_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) {
        ++lines;
    }
    // Header, comment, the two kept keys, blank line, the 506 other keys, the empty line and [Other].
    EXPECT_EQ(lines, 1 + 1 + 2 + 1 + 1 + 506 + 1 + 2);
}

TEST_F(OemDevSectionTest, HeaderSections)
{
    EASYSETHDR hdr{};
    SetFieldTextW(hdr.szModel, sizeof hdr.szModel, u"VORANTHEX QLM720_2ND");
    SetFieldTextW(hdr.szVersion, sizeof hdr.szVersion, u"1.2.6");
    hdr.dwVersionNum = 1;
    SetFieldTextW(hdr.szSystem, sizeof hdr.szSystem, u"Windows NT x64");
    SetFieldTextW(hdr.szLanguage, sizeof hdr.szLanguage, u"EN-US");
    SetFieldTextW(hdr.szName, sizeof hdr.szName, u"Two \"sided\"");
    SetFieldTextW(hdr.szComment, sizeof hdr.szComment, u"line 1\r\nline 2");
    hdr.byContent[0] = 1;
    hdr.dwTextLen = 1234;
    Doc doc(Ini_New());
    ASSERT_TRUE(WritePresetDocHeader(doc.get(), &hdr));
    EXPECT_EQ(Render(doc.get()),
              "[DriverInfo]\r\nmodel=\"VORANTHEX QLM720_2ND\"\r\nversion=\"1.2.6\"\r\nversionnum=1\r\n"
              "system=\"Windows NT x64\"\r\nlanguage=\"EN-US\"\r\n\r\n[EasySetName]\r\nname=\"Two \\\"sided\\\"\"\r\n"
              "comment=\"line 1\\r\\nline 2\"\r\n");
    EASYSETHDR back{};
    back.byContent[3] = 1;
    ASSERT_TRUE(ReadPresetDocHeader(doc.get(), &back));
    EXPECT_EQ(std::memcmp(back.dwMagic, "VXES", 4), 0);
    EXPECT_EQ(back.dwVersionNum, 1u);
    EXPECT_EQ(std::memcmp(back.szName, hdr.szName, sizeof hdr.szName), 0);
    EXPECT_EQ(std::memcmp(back.szComment, hdr.szComment, sizeof hdr.szComment), 0);
    EXPECT_EQ(std::memcmp(back.szLanguage, hdr.szLanguage, sizeof hdr.szLanguage), 0);
    EXPECT_EQ(back.byContent[3], 1) << "the flags are the header's own";
    EXPECT_EQ(back.dwTextLen, 0u);
    EXPECT_FALSE(ReadPresetDocHeader(doc.get(), nullptr));
    EXPECT_FALSE(WritePresetDocHeader(nullptr, &hdr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
