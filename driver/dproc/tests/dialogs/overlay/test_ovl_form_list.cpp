// The overlay lists and their per-user store: form files (entries kept while their file is out of
// reach, written back in order, the settings file of NT 4.0) and device overlays (the stored text
// split, escaped names, duplicates).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/form_records.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/tests/dialogs/overlay/ovl_test_files.h"
#include "platctl/control.h"
#include "testkit/testkit.h"
#include "winplat/desktop.h"

namespace {

constexpr const WCHAR* kVendor = u"VENDOR";
constexpr const WCHAR* kPrinter = u"\\\\server\\Forms printer";
constexpr const WCHAR* kDriver = u"Forms driver";
constexpr const WCHAR* kKey = u"Software\\VENDOR\\Forms driver\\server\\Forms printer";

using ovltest::FormBytes;
using ovltest::WindowsPath;

class OvlStoreTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir = testkit::MakeTempDir("ovlstore");
    }
    void TearDown() override
    {
        testkit::RemoveTree(dir);
        testkit::PlatformTest::TearDown();
    }
    std::u16string Form(const std::string& file, const std::string& bytes)
    {
        testkit::WriteFileBytes(dir + "/" + file, bytes);
        return WindowsPath(dir + "/" + file);
    }
    HKEY Key()
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // Stores the entries as the renderer and the dialogs do; `withNul` false drops the terminator.
    void Store(const std::vector<std::u16string>& entries, bool withNul = true)
    {
        HKEY key = Key();
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::u16string name = u"Form" + testkit::W(std::to_string(i + 1));
            RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(entries[i].c_str()),
                           static_cast<DWORD>((entries[i].size() + (withNul ? 1 : 0)) * sizeof(WCHAR)));
        }
        const DWORD count = static_cast<DWORD>(entries.size());
        RegSetValueExW(key, u"FormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
        RegCloseKey(key);
    }
    // "FormCount" and the entries 1..count+2 (missing ones empty).
    std::vector<std::u16string> Stored(DWORD* count)
    {
        HKEY key = Key();
        DWORD size = sizeof *count;
        *count = 0;
        RegQueryValueExW(key, u"FormCount", nullptr, nullptr, reinterpret_cast<BYTE*>(count), &size);
        std::vector<std::u16string> out;
        for (DWORD n = 1; n <= *count + 2; ++n) {
            const std::u16string name = u"Form" + testkit::W(std::to_string(n));
            WCHAR text[600] = {};
            DWORD bytes = sizeof text - 2;
            RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text), &bytes);
            out.emplace_back(text);
        }
        RegCloseKey(key);
        return out;
    }
    std::string dir;
};

TEST_F(OvlStoreTest, HeadersAreCheckedBeforeAFileCounts)
{
    const struct {
        const char* file;
        std::string bytes;
        BOOL form;
    } cases[] = {
        {"ok.vfo", FormBytes("Letter"), TRUE},
        {"exact.vfo", FormBytes("Exact", 1, kVfoHeaderBytes), TRUE},
        {"short.vfo", FormBytes("Short", 1, kVfoHeaderBytes - 1), FALSE},
        {"magic.vfo", "VFO2" + FormBytes("Magic").substr(4), FALSE},
        // Only a header the renderer prints is listed: version 1. Listing reads the header alone;
        // the drawing is walked at Browse and at print.
        {"v2.vfo", FormBytes("Two", 2), FALSE},
        {"data.vfo", FormBytes("Data", 1, kVfoHeaderBytes) + "DATA", TRUE},
        {"empty.vfo", "", FALSE},
    };
    OvlFormList list{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::u16string path = Form(c.file, c.bytes);
        BYTE header[kVfoHeaderBytes] = {};
        EXPECT_EQ(IsOvlFormFile(path.c_str(), header, kVfoHeaderBytes), c.form);
        OvlFormNode* node = AddOvlFormFile(&list, path.c_str());
        EXPECT_EQ(node != nullptr, c.form != FALSE);
    }
    EXPECT_EQ(CountOvlForms(&list), 3u);
    EXPECT_FALSE(IsOvlFormFile(nullptr, nullptr, kVfoHeaderBytes));
    EXPECT_EQ(AddOvlFormFile(&list, WindowsPath(dir + "/missing.vfo").c_str()), nullptr);
    // A form name that fills its field without a terminator is cut inside it.
    std::string unterminated = FormBytes("");
    std::memset(&unterminated[16], 'N', 64);
    OvlFormNode* node = AddOvlFormFile(&list, Form("long.vfo", unterminated).c_str());
    ASSERT_NE(node, nullptr);
    FormHeaderInfo info{};
    ReadVfoHeader(node->header, &info);
    EXPECT_EQ(std::strlen(info.szFormName), 63u);
    while (list.pHead) {
        RemoveOvlFormNode(&list, list.pHead);
    }
}

// An entry whose file is out of reach keeps its place and its number: the renderer prints entry
// nFormListPos + 1. Only a removal takes entries out, and the save then renumbers.
TEST_F(OvlStoreTest, UnreachableEntriesSurviveLoadAndSave)
{
    const std::u16string a = Form("a.vfo", FormBytes("A"));
    const std::u16string b = Form("b.vfo", FormBytes("B"));
    const std::u16string c = Form("c.vfo", FormBytes("C"));
    Store({a, b, c});
    testkit::RemoveTree(dir + "/b.vfo");

    OvlFormList* list = LoadOvlFormList(kVendor, kPrinter, kDriver);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(CountOvlForms(list), 3u);
    EXPECT_TRUE(GetOvlFormAt(list, 0)->bAvailable);
    EXPECT_FALSE(GetOvlFormAt(list, 1)->bAvailable);
    EXPECT_EQ(std::u16string(GetOvlFormAt(list, 1)->szPath), b);
    EXPECT_TRUE(GetOvlFormAt(list, 2)->bAvailable);
    EXPECT_EQ(list->bChanged, 0);
    ASSERT_TRUE(SaveOvlFormList(list));
    DWORD count = 0;
    EXPECT_EQ(Stored(&count), (std::vector<std::u16string>{a, b, c, u"", u""}));
    EXPECT_EQ(count, 3u);

    // Removing the first: the rest move up, the old third entry goes.
    ASSERT_TRUE(RemoveOvlFormNode(list, GetOvlFormAt(list, 0)));
    EXPECT_EQ(list->bChanged, 1);
    ASSERT_TRUE(SaveOvlFormList(list));
    EXPECT_EQ(Stored(&count), (std::vector<std::u16string>{b, c, u"", u""}));
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(RemoveOvlFormNode(list, nullptr));
    FreeOvlFormList(list);
    // The files are never touched.
    EXPECT_TRUE(IsOvlFormFile(a.c_str(), std::vector<BYTE>(kVfoHeaderBytes).data(), kVfoHeaderBytes));
}

// The renderer appends paths without their terminator; a shorter one after a longer one is read
// exactly. A count beyond the entries reads what is there.
TEST_F(OvlStoreTest, PathsWithoutTerminatorAreReadExactly)
{
    const std::u16string longer = Form("a_much_longer_name.vfo", FormBytes("L"));
    const std::u16string shorter = Form("s.vfo", FormBytes("S"));
    Store({longer, shorter}, false);
    HKEY key = Key();
    const DWORD count = 5;
    RegSetValueExW(key, u"FormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    RegCloseKey(key);
    OvlFormList* list = LoadOvlFormList(kVendor, kPrinter, kDriver);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(CountOvlForms(list), 2u);
    EXPECT_EQ(std::u16string(GetOvlFormAt(list, 0)->szPath), longer);
    EXPECT_EQ(std::u16string(GetOvlFormAt(list, 1)->szPath), shorter);
    EXPECT_TRUE(GetOvlFormAt(list, 1)->bAvailable);
    std::u16string upper = shorter;
    for (char16_t& ch : upper) {
        ch = ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - 32) : ch;
    }
    EXPECT_EQ(FindOvlFormByPath(list, upper.c_str()), GetOvlFormAt(list, 1));
    FreeOvlFormList(list);
}

// On NT 4.0 the list lives in VXFORM.INI of the Windows folder, in the printer's section.
TEST_F(OvlStoreTest, NT4KeepsTheListInTheSettingsFile)
{
    ZPlat_SetOsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    CreateDirectoryW(windows, nullptr);
    const std::u16string ini = std::u16string(windows) + u"\\VXFORM.INI";
    DeleteFileW(ini.c_str());
    const std::u16string a = Form("a.vfo", FormBytes("A"));
    OvlFormList* list = LoadOvlFormList(kVendor, kPrinter, kDriver);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->bIniMode, 1);
    ASSERT_NE(AddOvlFormFile(list, a.c_str()), nullptr);
    ASSERT_TRUE(SaveOvlFormList(list));
    FreeOvlFormList(list);
    EXPECT_EQ(GetPrivateProfileIntW(kPrinter, u"FormCount", -1, ini.c_str()), 1u);
    WCHAR text[MAX_PATH] = {};
    GetPrivateProfileStringW(kPrinter, u"Form1", u"", text, MAX_PATH, ini.c_str());
    EXPECT_EQ(std::u16string(text), a);
    list = LoadOvlFormList(kVendor, kPrinter, kDriver);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CountOvlForms(list), 1u);
    FreeOvlFormList(list);
    ZPlat_SetOsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT);
}

// ---------------------------------------------------------------- device overlays

TEST(DevOvlEntry, StoredTextSplitsIntoIdNameAndKind)
{
    const struct {
        const char16_t* text;
        const char* id;
        const char* name;
        LONG kindBefore, kind;
    } cases[] = {
        {u"FORM-A,Letterhead,2", "FORM-A", "Letterhead", 0, 2},
        {u"ONLYID", "ONLYID", "", 7, 0},
        {u"ID,Name", "ID", "Name", 7, 0},
        {u"ID,Name,3,extra", "ID", "Name", 0, 3},
        {u"ID,Name,HDD", "ID", "Name", 5, 5},  // a kind that begins with a letter keeps the one before
        {u"ABCDEFGHIJKLMNOPQRST,N,1", "ABCDEFGHIJKLMNO", "N", 0, 1},
        {u"ID,a\\,b\\\\c,4", "ID", "a,b\\c", 0, 4},    // escaped comma and backslash
        {u"ID,C:\\forms,4", "ID", "C:\\forms", 0, 4},  // an old entry's plain backslash stays
        {u"", "", "", 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::U8(c.text));
        CHAR id[16];
        CHAR name[64];
        LONG kind = c.kindBefore;
        ParseDevOvlEntry(c.text, id, name, &kind);
        EXPECT_STREQ(id, c.id);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(DevOvlEntry, NamesWithCommasSurviveAWrite)
{
    const char* names[] = {"Plain", "Smith, Jones & Co", "a\\,b", "trailing\\", ",", ""};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        DevOvlNode node{};
        std::strcpy(node.szId, "FORM1.OVL");
        std::strcpy(node.szName, n);
        node.nKind = 3;
        WCHAR text[260];
        FormatDevOvlEntry(&node, text, 260);
        CHAR id[16];
        CHAR name[64];
        LONG kind = 0;
        ParseDevOvlEntry(text, id, name, &kind);
        EXPECT_STREQ(id, "FORM1.OVL");
        EXPECT_STREQ(name, n);
        EXPECT_EQ(kind, 3);
    }
}

TEST_F(OvlStoreTest, DeviceListLoadsTakenOverlaysOnceEach)
{
    Store({u"FORM-A,Letter\\, head,1", u"form-a,Again,1", u"FORM-A,Other place,0", u"B,,1"});
    DevOvlList* list = LoadDevOvlList(kVendor, kPrinter, kDriver);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(CountDevOvls(list), 3u);
    EXPECT_STREQ(GetDevOvlListHead(list)->szName, "Letter, head");
    EXPECT_EQ(GetDevOvlListHead(list)->bTaken, 1);
    EXPECT_NE(FindDevOvl(list, "form-a", 0), nullptr);
    EXPECT_EQ(AddDevOvlNode(list, "Form-A", 1), nullptr);  // already there
    DevOvlNode* found = AddDevOvlNode(list, "NEW.OVL", 1);
    ASSERT_NE(found, nullptr);
    found->bFound = 1;  // reported, not taken: never stored, pruned
    ASSERT_TRUE(SaveDevOvlList(list));
    DWORD count = 0;
    EXPECT_EQ(Stored(&count),
              (std::vector<std::u16string>{u"FORM-A,Letter\\, head,1", u"FORM-A,Other place,0", u"B,,1", u"", u""}));
    EXPECT_EQ(count, 3u);
    PruneDevOvlList(list);
    EXPECT_EQ(CountDevOvls(list), 3u);
    EXPECT_EQ(GetTakenDevOvlAt(list, 1), FindDevOvl(list, "FORM-A", 0));
    // No taken overlay: "FormCount" 0 and every entry gone.
    for (DevOvlNode* d = GetDevOvlListHead(list); d; d = d->pNext) {
        d->bTaken = 0;
    }
    ASSERT_TRUE(SaveDevOvlList(list));
    EXPECT_EQ(Stored(&count), (std::vector<std::u16string>{u"", u""}));
    EXPECT_EQ(count, 0u);
    FreeDevOvlList(list);
}

}  // namespace
