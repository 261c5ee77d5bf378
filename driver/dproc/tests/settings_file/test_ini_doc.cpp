// The settings text engine: reading files line by line, values, rendering, and changes in place.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/settings_file/ini_doc.h"
#include "dproc/tests/settings_file/settings_file_test_kit.h"
#include "testkit/testkit.h"

namespace {

using settingsfiletest::Doc;
using settingsfiletest::Parse;
using settingsfiletest::Render;
using settingsfiletest::Shape;
using settingsfiletest::WindowsPath;

class IniDocTest : public settingsfiletest::TempDirTest {
protected:
    // Loads `bytes` as a file.
    Doc Load(const std::string& bytes, DWORD* error)
    {
        const std::string path = dir_ + "/in.ini";
        testkit::WriteFileBytes(path, bytes);
        SetLastError(0);
        Doc doc(Ini_LoadFile(WindowsPath(path).c_str()));
        *error = GetLastError();
        return doc;
    }
};

// Files as they come: each is loaded, and either fails with its error or gives its sections and
// lines (Shape: [section] then K key=value, B blank, C comment).
TEST_F(IniDocTest, LoadsFilesLineByLine)
{
    struct Case {
        const char* what;
        std::string bytes;
        DWORD error;  // 0: loads
        const char* shape;
    };
    const Case cases[] = {
        {"CR LF lines", "[DriverInfo]\r\nmodel=\"x\"\r\n\r\n[OEMDEV]\r\nnCopies=2\r\n", 0,
         "[DriverInfo] Kmodel=\"x\" B [OEMDEV] KnCopies=2"},
        {"LF only: one line, one header", "[DriverInfo]\nmodel=\"x\"\nversion=\"1\"\n", 0, "[DriverInfo]"},
        {"lone CR inside a value", "[S]\r\na=1\rb=2\r\n", 0, "[S] Ka=1\rb=2"},
        {"text after the last line end", "[S]\r\na=1\r\nb=2", 0, "[S] Ka=1 Kb=2"},
        {"byte-order mark: no header", "\xEF\xBB\xBF[DriverInfo]\r\nmodel=1\r\n[S]\r\nk=2\r\n", 0,
         "[] K\xEF\xBB\xBF[DriverInfo]= Kmodel=1 [S] Kk=2"},
        {"[] is no header", "[]\r\n[S]\r\n", 0, "[] K[]= [S]"},
        {"header with text behind", "[a]b\r\nk=1\r\n", 0, "[a] Kk=1"},
        {"header name keeps inner blanks", "  [ a b ]  \r\n", 0, "[ a b ]"},
        {"no =: the whole line is the key", "[S]\r\n  letters  \r\n", 0, "[S] K  letters  ="},
        {"=value: a blank line", "[S]\r\n=value\r\n", 0, "[S] B=value"},
        {"blanks around key and value", "[S]\r\n \tk \t=\t v w \r\n", 0, "[S] Kk=v w"},
        {"first = splits", "[S]\r\nk=a=b\r\n", 0, "[S] Kk=a=b"},
        {"comment", "[S]\r\n  ; note = 1\r\n", 0, "[S] C  ; note = 1"},
        {"key line before the first header", "a=1\r\n[S]\r\n", 0, "[] Ka=1 [S]"},
        {"duplicates kept", "[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\n", 0, "[S] Kk=1 Kk=2 [S] Kk=3"},
        {"NUL ends the text", std::string("[S]\r\na=1\r\n\0b=2\r\n", 16), 0, "[S] Ka=1"},
        {"empty file", "", ERROR_INVALID_DATA, nullptr},
        {"NUL first", std::string("\0[S]\r\n", 6), ERROR_INVALID_DATA, nullptr},
        {"over the size cap", "[S]\r\n" + std::string(kIniFileMaxBytes, 'x'), ERROR_FILE_TOO_LARGE, nullptr},
        {"at the size cap", "[S]\r\n" + std::string(kIniFileMaxBytes - 5, 'x'), 0, nullptr},
        {"invalid UTF-8 byte", "[S]\r\nk=\xFF\r\n", 0, "[S] Kk=\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD error = 0;
        Doc doc = Load(c.bytes, &error);
        if (c.error != 0) {
            EXPECT_EQ(doc, nullptr);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_NE(doc, nullptr) << error;
        if (c.shape) {
            EXPECT_EQ(Shape(doc.get()), c.shape);
        }
    }
    DWORD error = 0;
    SetLastError(0);
    EXPECT_EQ(Ini_LoadFile(WindowsPath(dir_ + "/missing.ini").c_str()), nullptr);
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(Ini_LoadFile(u""), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Load("", &error), nullptr);
}

// Values as the readers take them: strings with their quotes and escapes, integers by plain
// decimal conversion.
TEST_F(IniDocTest, ReadsStringAndIntegerValues)
{
    struct Case {
        const char* value;  // as the file has it
        const char16_t* string;
        LONG number;
    };
    const Case cases[] = {
        {"\"plain\"", u"plain", 0},
        {"\"a\\nb\\rc\\\"d\\'e\\\\f\"", u"a\nb\rc\"d'e\\f", 0},
        {"\"bad\\qescape\"", u"badescape", 0},
        {"\"unbalanced", u"unbalanced", 0},
        {"unbalanced\"", u"unbalanced\"", 0},
        {"\"", u"", 0},
        {"\"trailing\\", u"trailing", 0},
        {"\"\"", u"", 0},
        {"12abc", u"12abc", 12},
        {"-12", u"-12", -12},
        {"+7", u"+7", 7},
        {"0x10", u"0x10", 0},
        {"\"5\"", u"5", 0},
        {"abc", u"abc", 0},
        {"99999999999", u"99999999999", 2147483647},
        {"-99999999999", u"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Doc doc = Parse(std::string("[S]\r\nk=") + c.value + "\r\n");
        ASSERT_NE(doc, nullptr);
        WCHAR text[64];
        ASSERT_TRUE(Ini_GetString(doc.get(), u"S", u"k", text, 64));
        EXPECT_EQ(std::u16string(text), c.string);
        LONG n = 12345;
        ASSERT_TRUE(Ini_GetInt(doc.get(), u"S", u"k", &n));
        EXPECT_EQ(n, c.number);
    }
}

// What a reader gets when the value is not there, is too long, or does not fit its buffer.
TEST_F(IniDocTest, DefaultsCutsAndBadArguments)
{
    Doc doc = Parse("[S]\r\nempty=\r\nlong=\"abcdefgh\"\r\nwide=\"\xC3\xA9\xE2\x82\xAC\"\r\n[S]\r\nsecond=1\r\n");
    ASSERT_NE(doc, nullptr);
    WCHAR text[8];
    // A missing or empty value leaves the buffer as it was.
    std::u16string(u"keep").copy(text, 5);
    text[4] = 0;
    EXPECT_TRUE(Ini_GetString(doc.get(), u"S", u"empty", text, 8));
    EXPECT_TRUE(Ini_GetString(doc.get(), u"S", u"none", text, 8));
    EXPECT_TRUE(Ini_GetString(doc.get(), u"T", u"long", text, 8));
    EXPECT_EQ(std::u16string(text), u"keep");
    // Cut to the buffer less one character.
    EXPECT_TRUE(Ini_GetString(doc.get(), u"S", u"long", text, 4));
    EXPECT_EQ(std::u16string(text), u"abc");
    EXPECT_TRUE(Ini_GetRaw(doc.get(), u"S", u"long", nullptr, text, 4));
    EXPECT_EQ(std::u16string(text), u"\"ab");
    EXPECT_TRUE(Ini_GetRaw(doc.get(), u"S", u"empty", u"dflt", text, 8));
    EXPECT_EQ(std::u16string(text), u"dflt");
    // Only the first section of a name is read.
    LONG n = 7;
    EXPECT_TRUE(Ini_GetInt(doc.get(), u"S", u"second", &n));
    EXPECT_EQ(n, 0);
    // ANSI: the empty text for a missing value; a text whose ANSI form does not fit fails.
    CHAR ansi[4] = {'x', 'y', 'z', 0};
    EXPECT_TRUE(Ini_GetStringA(doc.get(), u"S", u"none", ansi, 4));
    EXPECT_EQ(ansi[0], 0);
    EXPECT_EQ(ansi[1], 'y');
    EXPECT_TRUE(Ini_GetStringA(doc.get(), u"S", u"wide", ansi, 3));
    EXPECT_EQ(std::string(ansi), "\xE9\x80");  // code page 1252
    SetLastError(0);
    EXPECT_FALSE(Ini_GetStringA(doc.get(), u"S", u"long", ansi, 4));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(ansi[0], 0);

    struct Bad {
        LPCWSTR section;
        LPCWSTR key;
        WCHAR* buffer;
        DWORD chars;
    };
    const Bad bad[] = {
        {nullptr, u"k", text, 8}, {u"", u"k", text, 8},     {u"S", nullptr, text, 8},
        {u"S", u"", text, 8},     {u"S", u"k", nullptr, 8}, {u"S", u"k", text, 0},
    };
    for (const Bad& b : bad) {
        SetLastError(0);
        EXPECT_FALSE(Ini_GetRaw(doc.get(), b.section, b.key, nullptr, b.buffer, b.chars));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(Ini_GetInt(doc.get(), u"S", u"k", nullptr));
    EXPECT_EQ(Ini_ParseText(nullptr, 3), nullptr);
    EXPECT_EQ(Ini_ParseBuffer(u"x", 1), nullptr);  // less than one character
}

// Rendering: sections and lines in order, CR LF after every line, one empty line after a section
// whose last line is a key line when another section follows.
TEST_F(IniDocTest, RendersWithOneEmptyLineBetweenSections)
{
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"key line before a header", "a=1\r\n[S]\r\nb=2", "a=1\r\n\r\n[S]\r\nb=2\r\n"},
        {"one section, no trailing empty line", "[S]\r\nb=2\r\n", "[S]\r\nb=2\r\n"},
        {"a section ending in an empty line gets no second", "[S]\r\nb=2\r\n\r\n[T]\r\nc=3\r\n",
         "[S]\r\nb=2\r\n\r\n[T]\r\nc=3\r\n"},
        {"comment last: no empty line", "[S]\r\n;x\r\n[T]\r\n", "[S]\r\n;x\r\n[T]\r\n"},
        {"lines kept as they were read", "[S]\r\n  k  =  v  \r\n; c\r\nnoequals\r\n",
         "[S]\r\n  k  =  v  \r\n; c\r\nnoequals\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc = Parse(c.in);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Render(doc.get()), c.out);
    }
    Doc empty(Ini_New());
    EXPECT_EQ(Render(empty.get()), "");
}

// Changes: a set key replaces its line in place, a new key goes to the end of its section, a new
// section to the end of the document; what is not touched stays as it was.
TEST_F(IniDocTest, SetsValuesInPlace)
{
    Doc doc = Parse("; head\r\n[S]\r\nk=1\r\nforeign=x\r\n\r\n[S]\r\nk=9\r\n");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Ini_SetRaw(doc.get(), u"S", u"k", u"2"));
    ASSERT_TRUE(Ini_SetRaw(doc.get(), u"S", u"new", u"3"));
    ASSERT_TRUE(Ini_SetString(doc.get(), u"T", u"s", u""));
    EXPECT_EQ(Render(doc.get()),
              "; head\r\n[S]\r\nk=2\r\nforeign=x\r\n\r\nnew=3\r\n\r\n[S]\r\nk=9\r\n\r\n[T]\r\ns=\"\"\r\n");

    // Refused, the document unchanged: empty parts, and names, keys and values that would not read
    // back as themselves (a line end, "=" in a key, a key looking like a comment or header).
    const std::string before = Render(doc.get());
    struct Bad {
        LPCWSTR section;
        LPCWSTR key;
        LPCWSTR value;
    };
    const Bad bad[] = {
        {u"S", u"k", u""},         {u"S", u"", u"1"},       {u"", u"k", u"1"},    {u"S", u"k", nullptr},
        {u"S", u"k", u"1\r\n[X]"}, {u"S", u"a\r\nb", u"1"}, {u"S", u"a=b", u"1"}, {u"S", u";k", u"1"},
        {u"S", u"[k]", u"1"},      {u"S", u" k", u"1"},     {u"a]b", u"k", u"1"}, {u"S\r\n", u"k", u"1"},
    };
    for (const Bad& b : bad) {
        SetLastError(0);
        EXPECT_FALSE(Ini_SetRaw(doc.get(), b.section, b.key, b.value));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(Render(doc.get()), before);
    // A lone CR or LF is an ordinary character of a raw value.
    EXPECT_TRUE(Ini_SetRaw(doc.get(), u"S", u"k", u"a\rb\nc"));
}

// A section of many lines finds its keys as a short one does, before and after changes: the first
// line of a key wins, keys differ by case, comments and blank lines are no keys, and a key set or
// added after the first look-up is found with its new value.
TEST_F(IniDocTest, LongSectionsFindTheirKeysAfterChanges)
{
    std::string text = "[S]\r\ndup=first\r\n; k3=comment\r\n\r\nKey=upper\r\nkey=lower\r\n";
    for (int i = 0; i < 20; ++i) {
        text += "k" + std::to_string(i) + "=" + std::to_string(100 + i) + "\r\n";
    }
    text += "dup=second\r\n[T]\r\nk5=other\r\n";
    Doc doc = Parse(text);
    ASSERT_NE(doc, nullptr);
    auto get = [&](LPCWSTR section, LPCWSTR key) {
        WCHAR out[32] = {u'?', 0};
        return Ini_GetRaw(doc.get(), section, key, u"<none>", out, 32) ? testkit::U8(out) : std::string("<fail>");
    };
    struct Case {
        LPCWSTR section;
        LPCWSTR key;
        const char* before;  // the value as parsed
        const char* after;   // after the changes below
    };
    const Case cases[] = {
        {u"S", u"dup", "first", "changed"},  {u"S", u"Key", "upper", "upper"},   {u"S", u"key", "lower", "lower"},
        {u"S", u"KEY", "<none>", "<none>"},  {u"S", u"k0", "100", "100"},        {u"S", u"k19", "119", "119"},
        {u"S", u"k3", "103", "103"},         {u"S", u"k5", "105", "105"},        {u"T", u"k5", "other", "other"},
        {u"S", u"added", "<none>", "again"}, {u"S", u"k20", "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get(c.section, c.key), c.before) << testkit::U8(c.key);
    }
    ASSERT_TRUE(Ini_SetRaw(doc.get(), u"S", u"dup", u"changed"));
    ASSERT_TRUE(Ini_SetRaw(doc.get(), u"S", u"added", u"new"));
    ASSERT_TRUE(Ini_SetRaw(doc.get(), u"S", u"added", u"again"));
    for (const Case& c : cases) {
        EXPECT_EQ(get(c.section, c.key), c.after) << testkit::U8(c.key);
    }
    const std::string rendered = Render(doc.get());
    EXPECT_EQ(rendered.substr(0, 20), "[S]\r\ndup=changed\r\n; ");
    EXPECT_NE(rendered.find("k19=119\r\ndup=second\r\nadded=again\r\n\r\n[T]\r\nk5=other\r\n"), std::string::npos)
        << rendered;
}

// Keys added to a section after its first look-up, many more than it held, are all found, each
// with the value it was set to last, and keys that only begin alike stay apart.
TEST_F(IniDocTest, AnIndexedSectionFindsEveryKeyAddedToIt)
{
    std::string text = "[S]\r\n";
    for (int i = 0; i < 16; ++i) {
        text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    }
    Doc doc = Parse(text);
    ASSERT_NE(doc, nullptr);
    auto get = [&](const std::string& key) {
        const std::u16string wide(key.begin(), key.end());
        WCHAR out[32] = {u'?', 0};
        return Ini_GetRaw(doc.get(), u"S", wide.c_str(), u"<none>", out, 32) ? testkit::U8(out) : std::string("<fail>");
    };
    auto set = [&](const std::string& key, const std::string& value) {
        const std::u16string k(key.begin(), key.end());
        const std::u16string v(value.begin(), value.end());
        return Ini_SetRaw(doc.get(), u"S", k.c_str(), v.c_str());
    };
    ASSERT_EQ(get("k15"), "15");  // the section is indexed now
    for (int i = 16; i < 600; ++i) {
        ASSERT_TRUE(set("k" + std::to_string(i), std::to_string(i)));
    }
    for (int i = 0; i < 600; i += 3) {
        ASSERT_TRUE(set("k" + std::to_string(i), "v" + std::to_string(i)));
    }
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(get("k" + std::to_string(i)), (i % 3 == 0 ? "v" : "") + std::to_string(i)) << i;
    }
    for (const char* missing : {"k", "k600", "k01", "k1 ", "K1", "k1x", ""}) {
        EXPECT_EQ(Ini_FindKey(Ini_FindSection(doc.get(), u"S"),
                              std::u16string(missing, missing + std::strlen(missing)).c_str()),
                  nullptr)
            << missing;
    }
    // Each key is one line, in the order the keys were added.
    const std::string rendered = Render(doc.get());
    EXPECT_NE(rendered.find("k14=14\r\nk15=v15\r\nk16=16\r\nk17=17\r\nk18=v18\r\n"), std::string::npos);
    EXPECT_EQ(rendered.find("k3=3\r\n"), std::string::npos);
    ASSERT_GT(rendered.size(), 31u);
    EXPECT_EQ(rendered.substr(rendered.size() - 31), "k597=v597\r\nk598=598\r\nk599=599\r\n");
}

// A string written is read back as it was, whatever characters it holds.
TEST_F(IniDocTest, StringsRoundTrip)
{
    const std::u16string texts[] = {
        u"",
        u"plain",
        u"quote \" apostrophe ' backslash \\ end\\",
        u"lines\r\nand\nbreaks\r",
        u"=;[] \t#",
        u"\u00e9\u20ac\U0001F600",
    };
    Doc doc(Ini_New());
    for (const std::u16string& t : texts) {
        ASSERT_TRUE(Ini_SetString(doc.get(), u"S", u"k", t.c_str()));
        const std::string rendered = Render(doc.get());
        Doc again = Parse(rendered);
        ASSERT_NE(again, nullptr);
        WCHAR out[64] = {u'?'};
        ASSERT_TRUE(Ini_GetString(again.get(), u"S", u"k", out, 64));
        EXPECT_EQ(std::u16string(out), t.empty() ? u"" : t);
        EXPECT_EQ(rendered.find("\r\n", 5), rendered.size() - 2) << "the value on one line: " << rendered;
    }
    ASSERT_TRUE(Ini_SetStringA(doc.get(), u"S", u"a", "caf\xE9"));
    CHAR ansi[8];
    ASSERT_TRUE(Ini_GetStringA(doc.get(), u"S", u"a", ansi, 8));
    EXPECT_EQ(std::string(ansi), "caf\xE9");
}

}  // namespace
