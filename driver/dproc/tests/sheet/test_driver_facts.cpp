// Facts of the system, the driver and the model that the pages show, the two calls that leave the
// driver (the device's web page and the help file, recorded by the platform), and the message
// boxes whose texts come from the model.
#include <string>

#include "common/system/host_info.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/store/driver_facts.h"
#include "dproc/tests/devmode_fixture.h"
#include "dproc/tests/model_text_fixture.h"
#include "testkit/ui.h"

namespace {

using testkit::U8;

// These tests need the platform alone, no model or printer.
class FactsTest : public testkit::PlatformTest {};

TEST_F(FactsTest, OsVersionClasses)
{
    // 4.0, 5.0, 5.1 and 5.2 have classes 0 to 3, and the later versions tried here share 4. NT
    // 3.51 is too old and gives -1. So does 4.10, because its platform is not NT, although its
    // major version is 4.
    const struct {
        DWORD major, minor, platform;
        int cls;
    } cases[] = {
        {4, 0, VER_PLATFORM_WIN32_NT, 0},  {5, 0, VER_PLATFORM_WIN32_NT, 1},   {5, 1, VER_PLATFORM_WIN32_NT, 2},
        {5, 2, VER_PLATFORM_WIN32_NT, 3},  {5, 3, VER_PLATFORM_WIN32_NT, 4},   {6, 1, VER_PLATFORM_WIN32_NT, 4},
        {10, 0, VER_PLATFORM_WIN32_NT, 4}, {3, 51, VER_PLATFORM_WIN32_NT, -1}, {4, 10, 1, -1},
    };
    for (const auto& c : cases) {
        ZPlat_SetOsVersion(c.major, c.minor, 1000, c.platform);
        EXPECT_EQ(GetOSVersionClass(), c.cls) << c.major << "." << c.minor << " platform " << c.platform;
    }
}

// Only http and https addresses of plain URL characters reach the shell: the device's home page and
// the supplies page the model names.
TEST_F(FactsTest, ShellOpenTakesOnlyWebAddresses)
{
    testkit::UiScript script;
    EXPECT_TRUE(ShellOpen(nullptr, u"http://192.0.2.7/"));
    EXPECT_TRUE(ShellOpen(nullptr, u"http://printer7.example.test/"));
    EXPECT_TRUE(ShellOpen(nullptr, u"http://[2001:db8::7]/"));
    EXPECT_TRUE(ShellOpen(nullptr, u"https://supplies.example.test/order?model=QLM720_2ND&x=%20"));
    // Refused for another scheme or none, for an empty host, or for a character outside the plain
    // set: space, angle bracket, backslash, line feed, quote. The ampersand in the last one is not
    // the reason, as the supplies address above has one and passes.
    const char16_t* refused[] = {
        u"file:///etc/passwd/",
        u"ftp://192.0.2.7/",
        u"mailto:x@example.test",
        u"http:///",
        u"https://",
        u"http://host/a b",
        u"http://host/<script>",
        u"http://host/a\\b",
        u"http://host/\n",
        u"http://a b/",
        u"cmd.exe",
        u"",
        u"http://x/\"&calc/",
    };
    for (const char16_t* text : refused) {
        EXPECT_FALSE(ShellOpen(nullptr, text)) << U8(text);
    }
    EXPECT_FALSE(ShellOpen(nullptr, nullptr));
    const auto calls = script.ShellCalls();
    // Just the four accepted addresses, so no refused text got as far as the shell. The assert
    // guards the indexing below.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(U8(calls[0].verb), "open");
    EXPECT_EQ(U8(calls[0].file), "http://192.0.2.7/");
    EXPECT_EQ(calls[0].show, SW_SHOW);
    EXPECT_FALSE(calls[0].directory.empty()) << "the current directory";
    // The brackets of an IPv6 host and, in the next check, the query with its percent escape
    // arrive unchanged.
    EXPECT_EQ(U8(calls[2].file), "http://[2001:db8::7]/");
    EXPECT_EQ(U8(calls[3].file), "https://supplies.example.test/order?model=QLM720_2ND&x=%20");
}

class FactsModelTest : public dproctest::DevModeTest {};

// The help file lies beside the library; the language tag, the environment, the vendor and the
// overlay locations come from the model and the driver.
TEST_F(FactsModelTest, HelpLanguageVendorAndLocations)
{
    // Each edit replaces a text of the model by another. The language becomes 0x0C0A, which has no
    // tag of its own, so the tag expected below is built from the number.
    AttachModel({{"language=0x0409", "language=0x0c0a"}});
    testkit::UiScript script;
    ShowDriverHelp(nullptr, HELP_CONTEXT, 42);
    const auto help = script.HelpCalls();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(help[0].data, 42u);
    WCHAR own[MAX_PATH];
    // The file name at the end of the path is 12 characters long, as is ZUNTAR__.HLP. With a
    // shorter path `size() - 12` would wrap round, hence the assert.
    ASSERT_GT(GetModuleFileNameW(Anchor(), own, MAX_PATH), 12u);
    std::u16string expected(own);
    expected.replace(expected.size() - 12, 12, u"ZUNTAR__.HLP");
    EXPECT_EQ(U8(help[0].file), U8(expected));

    EXPECT_EQ(U8(GetUILangTag()), "0C0A") << "not in the table: four hexadecimal digits, upper-cased";
    EXPECT_EQ(U8(GetDriverEnvironment()), "Windows NT x64");

    // Six characters hold five letters and the terminator, so the nine-letter vendor word is cut
    // to "VORAN" and the call still succeeds. The x's show that the buffer was really written.
    WCHAR vendor[6] = u"xxxxx";
    ASSERT_TRUE(GetCompanyName(vendor, 6));
    EXPECT_EQ(U8(vendor), "VORAN");
    EXPECT_FALSE(GetCompanyName(nullptr, 6));

    // Set to -1 before each call to show that the id is written even when the lookup fails. Names
    // are matched with regard to case.
    LONG id = -1;
    EXPECT_TRUE(GetOvlLocationIdByName("OvlDevice", &id));
    EXPECT_EQ(id, 1);
    id = -1;
    EXPECT_FALSE(GetOvlLocationIdByName("ovldevice", &id));
    EXPECT_EQ(id, 0) << "the template's default location";

    EXPECT_TRUE(CanAdministerPrinter(kPrinter));
    EXPECT_FALSE(CanAdministerPrinter(u"No Such Printer"));
    EXPECT_FALSE(std::u16string(GetPrinterDriverName(printer_)).empty());
    // A null printer handle gives an empty name.
    EXPECT_EQ(U8(GetPrinterDriverName(nullptr)), "");
}

// The printer interface reaches the vendor word through ZUNTAR_U's export.
TEST_F(FactsModelTest, CompanyNameThroughTheExport)
{
    Populate();
    HMODULE u = LoadLibraryW(PathW("ZUNTAR_U.DLL").c_str());
    ASSERT_NE(u, nullptr);
    // The export is found by its plain name, so nothing checks this signature at build time: it
    // must agree with the library's.
    auto getCompanyName = reinterpret_cast<BOOL(WINAPI*)(LPWSTR, DWORD)>(GetProcAddress(u, "GetCompanyName"));
    ASSERT_NE(getCompanyName, nullptr);
    // With room for 32 characters the whole word arrives, where the six-character buffer of the
    // test above got only its start.
    WCHAR vendor[32] = u"junk";
    EXPECT_TRUE(getCompanyName(vendor, 32));
    EXPECT_EQ(U8(vendor), "VORANTHEX");
    // The function pointer is dead after this, so its last use must come before.
    FreeLibrary(u);
}

TEST_F(FactsModelTest, LanguageTagsFromTheTable)
{
    // 0x0804 has an entry in the table and gets its tag instead of hexadecimal digits.
    AttachModel({{"language=0x0409", "language=0x0804"}});
    EXPECT_EQ(U8(GetUILangTag()), "ZH-CN");
}

// ---------------------------------------------------------------- message boxes

class MsgBoxTest : public dproctest::ModelTextTest {
protected:
    // Builds a model whose MessageStr section holds `items` and loads it into the message table.
    // The number after "Msg" is the one the calls use.
    void Load(const std::string& items)
    {
        LoadMsgTable(Model(dproctest::Strings("MessageStr", items)), MSGT_MessageStr);
    }
};

TEST_F(MsgBoxTest, TextsFormattedWithTheirArguments)
{
    // The escapes leave a backslash and an n in the loaded entry. The box shows those two
    // characters as a space and a line feed, which is why the expected text has a space after
    // "99.".
    Load("    Msg1 \"Printer\"\n"
         "    Msg2 \"Enter a value from %d\"\n"
         "    Msg3 \" to %d.\\\\nTry again.\"\n"
         "    Msg4 \"%s%s%s\"\n"
         "    Msg5 \"Count %d\"\n");
    testkit::UiScript script;
    // The arguments are caption entry, text entry and extra entry. The extra text is joined on
    // before the numbers are filled in, so 1 goes to the %d of Msg2 and 99 to that of Msg3.
    EXPECT_EQ(ShowMsgBoxNum(nullptr, 1, 2, 3, MB_OK, 1, 99), IDOK);
    EXPECT_EQ(ShowMsgBoxStr(nullptr, 1, 4, 0, MB_OKCANCEL, u"ab", u"cd"), IDOK);
    ShowMsgBoxNum(nullptr, 1, 5, 0, MB_OK, 7, 8);
    // Read as string arguments, 7 and 8 would be taken for addresses, so %s has to print nothing
    // here.
    ShowMsgBoxNum(nullptr, 1, 4, 0, MB_OK, 7, 8);
    const auto boxes = script.MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(U8(boxes[0].caption), "Printer");
    EXPECT_EQ(U8(boxes[0].text), "Enter a value from 1 to 99. \nTry again.");
    EXPECT_EQ(U8(boxes[1].text), "abcd") << "the third %s has no argument and prints nothing";
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(U8(boxes[2].text), "Count 7") << "extra entry 0: the text entry alone";
    EXPECT_EQ(U8(boxes[3].text), "") << "numbers for %s print nothing";
}

TEST_F(MsgBoxTest, BoxesFromTheTableBlock)
{
    // Only entries 1 and 2 have text; 7 and 9, used below, stay empty.
    Load("    Msg1 \"Caption\"\n"
         "    Msg2 \"Body text\"\n");
    testkit::UiScript script;
    // Positions are character offsets into the whole table, so entry n starts at n *
    // kMsgEntryChars.
    EXPECT_TRUE(MsgBoxFromMsgBlock(nullptr, 1 * kMsgEntryChars, 2 * kMsgEntryChars, MB_OK));
    EXPECT_FALSE(MsgBoxFromMsgBlock(nullptr, 7 * kMsgEntryChars, 2 * kMsgEntryChars, MB_OK)) << "empty caption";
    EXPECT_FALSE(MsgBoxFromMsgBlock(nullptr, 1 * kMsgEntryChars, 9 * kMsgEntryChars, MB_OK)) << "empty text";
    // This offset is the first one past the end of the table.
    EXPECT_FALSE(MsgBoxFromMsgBlock(nullptr, 1 * kMsgEntryChars, kMsgEntries * kMsgEntryChars, MB_OK));
    // An offset inside an entry shows the rest of it: "Caption" from 3 is "tion", "Body text" from
    // 5 is "text".
    EXPECT_TRUE(MsgBoxFromMsgBlock(nullptr, 1 * kMsgEntryChars + 3, 2 * kMsgEntryChars + 5, MB_OK));
    const auto boxes = script.MessageBoxes();
    // The three refused calls showed no box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(U8(boxes[0].caption), "Caption");
    EXPECT_EQ(U8(boxes[0].text), "Body text");
    EXPECT_EQ(U8(boxes[1].caption), "tion");
    EXPECT_EQ(U8(boxes[1].text), "text");

    // The size counts the terminator: 5 leaves room for four letters of "Body text".
    WCHAR cut[5] = u"zzzz";
    GetMessageStr(2, cut, 5);
    EXPECT_EQ(U8(cut), "Body");
    // A null buffer must be put up with; there is no result to compare.
    GetMessageStr(2, nullptr, 5);
}

}  // namespace
