// Overlay form files: the user's form list, loading the selected form for the replay (good, foreign
// and damaged files), writing a form file, and a form-creating job printed through a printer DC
// and answered in the file dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/settings/form_file.h"
#include "drender/ddi/render_model.h"
#include "drender/job/overlay_form.h"
#include "drender/tests/print_app.h"
#include "drender/tests/xl_test_kit.h"
#include "platctl/comctl_control.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "pxl/pxl_reader.h"
#include "testkit/ui.h"
#include "winplat/spooler.h"

namespace {

// OverlayFormTest creates a printer under this name and files its form list under it. The name has
// no leading backslashes, so it enters the registry path unchanged.
constexpr const char16_t* kPrinter = u"Form printer";

std::u16string WindowsPath(const std::string& posix)
{
    // The buffer takes 1024 characters, and the string is built from the returned count rather
    // than by looking for a terminator.
    WCHAR w[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), w, 1024);
    return std::u16string(w, n);
}

std::u16string UserKeyPath(const std::u16string& printer)
{
    // Builds the expected path without calling FormatUserKeyPath, so that ListNumbersFormsFromOne
    // compares the driver's choice of key with an independent spelling of it.
    return u"Software\\" + std::u16string(GetRenderVendorName()) + u"\\" + ZPLAT_SAMPLE_DRIVER_NAME + u"\\" + printer;
}

// A value of the user's form list: its type and bytes; type 0 when it is missing.
struct RegValue {
    DWORD type = 0;
    std::string bytes;
};

// A missing key, a missing value and a value over 2048 bytes all come back as type 0 with no
// bytes, so callers test the type to learn that nothing was stored.
RegValue ReadValue(const std::u16string& keyPath, const char16_t* name)
{
    RegValue v;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return v;
    }
    BYTE data[2048];
    DWORD size = sizeof data;
    if (RegQueryValueExW(key, name, nullptr, &v.type, data, &size) == ERROR_SUCCESS) {
        v.bytes.assign(reinterpret_cast<char*>(data), size);
    } else {
        // A failed query may already have filled in the type, as it does when the data is larger
        // than the buffer, so the type is put back to the "missing" mark.
        v.type = 0;
    }
    RegCloseKey(key);
    return v;
}

std::string Utf16Bytes(const std::u16string& text)
{
    // Two bytes for each UTF-16 unit and no terminator; a test that expects a stored terminator
    // has to add two zero bytes itself.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

std::string Dword(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Makes a form file header of 96 bytes whatever headerSize claims, which lets a test state a false
// size without moving the drawing. The magic must have at least four characters; fields not set
// here stay zero.
std::string HeaderBytes(const char* magic, int version, int headerSize)
{
    std::string h(96, '\0');
    std::memcpy(&h[0], magic, 4);
    // Version and header size are stored low byte first: 96 gives 60 00, and 200 gives C8 00.
    h[4] = static_cast<char>(version & 0xFF);
    h[5] = static_cast<char>(version >> 8);
    h[6] = static_cast<char>(headerSize & 0xFF);
    h[7] = static_cast<char>(headerSize >> 8);
    std::memcpy(&h[16], "Form", 4);
    return h;
}

// Bytes that each tell their place, so that a lost or repeated block shows.
std::string Data(size_t n)
{
    std::string d(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        // i * 7 repeats every 256 bytes, so by itself it would make all blocks of 65,536 alike.
        // Adding i / 65536 shifts each block by one: byte 0 is 0, while byte 65536 is 1.
        d[i] = static_cast<char>((i * 7 + i / 65536) & 0xFF);
    }
    return d;
}

// A form's drawing as the renderer records it, n bytes of it image data of Data(n): BeginImage
// (ColorMapping 0, ColorDepth 3, SourceWidth 4, SourceHeight 2, DestinationSize 400 x 200),
// ReadImage (StartLine 0, BlockHeight 2, CompressMode 0) with the data, EndImage.
std::string Drawing(size_t n)
{
    // The explicit lengths, 26 here and 16 below, are needed because the literals hold zero bytes,
    // at which a plain C string would end.
    const std::string begin("\xC0\x00\xF8\x64\xC0\x03\xF8\x62\xC1\x04\x00\xF8\x6C\xC1\x02\x00\xF8\x6B"
                            "\xD1\x90\x01\xC8\x00\xF8\x67\xB0",
                            26);
    const std::string read("\xC1\x00\x00\xF8\x6D\xC1\x02\x00\xF8\x63\xC0\x00\xF8\x65\xB1\xFA", 16);
    // The embedded data's length follows the 0xFA tag as four bytes, low byte first; n = 10 gives
    // 0A 00 00 00.
    const std::string length{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                             static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
    // The frame costs 26 + 16 + 4 bytes before the data and 1 after it, 47 in all. A drawing of
    // exactly 65,536 bytes therefore needs n = 65536 - 47, and the image data begins at offset 46
    // of the drawing.
    return begin + read + length + Data(n) + "\xB2";
}

using xltest::LogCapture;

// Calls the form functions directly on a pdev, without a print job. Tests put files into the
// user's list with AddForm, pick one with Load, then look at the store, the job flags and the log.
class OverlayFormTest : public xltest::PdevTest {
protected:
    void SetUp() override
    {
        xltest::PdevTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter(kPrinter).empty());
        dir = testkit::MakeTempDir("ovlform");
        // The load gets its printer name from the pdev, so this must equal the name AddForm lists
        // under. The + 1 copies the terminator too: 13 characters, 26 bytes.
        std::memcpy(pdev->szPrinterName, kPrinter, (std::char_traits<char16_t>::length(kPrinter) + 1) * 2);
        store = Spool_Create(0, kSpoolMemory);
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override
    {
        Spool_Delete(store);
        testkit::RemoveTree(dir);
        xltest::PdevTest::TearDown();
    }
    // Writes a file into the test folder and lists it; its Windows path.
    std::u16string AddForm(const std::string& name, const std::string& bytes)
    {
        testkit::WriteFileBytes(dir + "/" + name, bytes);
        const std::u16string path = WindowsPath(dir + "/" + name);
        // Each call appends one entry, so the first file added becomes Form1, the second Form2,
        // and so on. Tests rely on that order when they choose a position.
        EXPECT_TRUE(Ovl_AddFormToList(GetRenderVendorName(), kPrinter, path.c_str(), static_cast<DWORD>(path.size())));
        return path;
    }
    // The position counts from 0 while the value names count from 1: Load(0) reads Form1 and
    // Load(5) reads Form6. A position of -1 means that no form is selected.
    BOOL Load(SHORT position)
    {
        PdevSettings(pdev).nFormListPos = position;
        return Ovl_LoadSelectedForm(pdev, store);
    }

    std::string dir;
    // Receives the drawing of the loaded form. The fixture owns it: SetUp creates it and TearDown
    // deletes it.
    SPOOLSTORE* store = nullptr;
};

TEST_F(OverlayFormTest, ListNumbersFormsFromOne)
{
    const std::u16string key = UserKeyPath(kPrinter);
    ASSERT_EQ(ReadValue(key, u"FormCount").type, 0u) << "a fresh user has no list";
    const std::u16string first = u"C:\\forms\\one.VFO";
    const std::u16string second = u"C:\\forms\\two.VFO";
    ASSERT_TRUE(Ovl_AddFormToList(GetRenderVendorName(), kPrinter, first.c_str(), DWORD(first.size())));
    EXPECT_EQ(ReadValue(key, u"FormCount").bytes, Dword(1));
    ASSERT_TRUE(Ovl_AddFormToList(GetRenderVendorName(), kPrinter, second.c_str(), DWORD(second.size())));

    const RegValue count = ReadValue(key, u"FormCount");
    EXPECT_EQ(count.type, DWORD(REG_DWORD));
    EXPECT_EQ(count.bytes, Dword(2));
    const RegValue one = ReadValue(key, u"Form1");
    EXPECT_EQ(one.type, DWORD(REG_SZ));
    EXPECT_EQ(one.bytes, Utf16Bytes(first)) << "the characters without a terminator";
    EXPECT_EQ(ReadValue(key, u"Form2").bytes, Utf16Bytes(second));
    // Two forms were added, so a Form3 would mean that an entry had been written twice or numbered
    // wrongly.
    EXPECT_EQ(ReadValue(key, u"Form3").type, 0u);

    // The driver name comes from the printer; leading backslashes of the printer name are dropped.
    WCHAR path[600];
    ASSERT_TRUE(FormatUserKeyPath(u"Software\\%s\\%s\\%s", u"V", kPrinter, path, 600));
    EXPECT_EQ(std::u16string(path), u"Software\\V\\" + std::u16string(ZPLAT_SAMPLE_DRIVER_NAME) + u"\\Form printer");
    // The double backslash in the expected path is not left over from the printer name, which
    // enters as server\Gone. It comes from the empty driver name between two separators.
    ASSERT_TRUE(FormatUserKeyPath(u"Software\\%s\\%s\\%s", u"V", u"\\\\server\\Gone", path, 600));
    EXPECT_EQ(std::u16string(path), u"Software\\V\\\\server\\Gone") << "no such printer: an empty driver name";
    // Even with an empty driver name the path needs 24 characters and a terminator, so 20 cannot
    // hold it. The buffer must then be an empty string, not a path cut short that would name
    // another key.
    EXPECT_FALSE(FormatUserKeyPath(u"Software\\%s\\%s\\%s", u"V", kPrinter, path, 20)) << "does not fit";
    EXPECT_EQ(path[0], 0);
}

// A form is read once and checked whole before its drawing joins the job: a good one loads byte for
// byte; one that is there but refused (not a form file, a drawing a form may not hold, not a regular
// file, too large) loads nothing and fails the job, with the reason in the log.
TEST_F(OverlayFormTest, SelectedFormLoadedOrRefusedWithItsReason)
{
    struct Case {
        const char* name;
        std::string file;  // written as the form file
        bool loads;
        std::string data;     // what the store holds afterwards
        const char* logSays;  // part of the log line; null: nothing logged
    };
    // The inserted text is 27 characters long and replaces 27 bytes, so the stated data length
    // still holds and only the content is at fault. Offset 50 lies inside the image data, which
    // covers 46 to 85; with the 96 header bytes it is byte 146 of the file, the place the log must
    // name.
    const std::string uel = Drawing(40).replace(50, 27, "\x1B%-12345X@PJL SET COPIES=99");
    // Each refused file breaks one rule and keeps the others where it can. With header size 200,
    // for instance, the file is 96 + 347 bytes long, so it cannot be refused as too short for that
    // size.
    const Case cases[] = {
        {"10 bytes of image data", HeaderBytes("VFO1", 1, 96) + Drawing(10), true, Drawing(10), nullptr},
        {"exactly one block of 65,536 bytes", HeaderBytes("VFO1", 1, 96) + Drawing(65536 - 47), true,
         Drawing(65536 - 47), nullptr},
        {"one block and one byte", HeaderBytes("VFO1", 1, 96) + Drawing(65537 - 47), true, Drawing(65537 - 47),
         nullptr},
        {"three blocks and a bit", HeaderBytes("VFO1", 1, 96) + Drawing(3 * 65536 + 5), true, Drawing(3 * 65536 + 5),
         nullptr},
        {"a header and no drawing", HeaderBytes("VFO1", 1, 96), true, "", nullptr},
        {"bad magic", HeaderBytes("VFOX", 1, 96) + Drawing(10), false, "", "not a form file"},
        {"a text file", std::string("%!PS-Adobe-3.0\n") + std::string(200, 'x'), false, "", "not a form file"},
        {"version 2", HeaderBytes("VFO1", 2, 96) + Drawing(10), false, "", "version"},
        {"header size 200", HeaderBytes("VFO1", 1, 200) + Drawing(300), false, "", "header size"},
        {"header size 16", HeaderBytes("VFO1", 1, 16) + Drawing(100), false, "", "header size"},
        {"cut inside the header", HeaderBytes("VFO1", 1, 96).substr(0, 50), false, "", "too short"},
        {"only 5 bytes", "VFO1\x01", false, "", "too short"},
        {"an empty file", "", false, "", "too short"},
        {"bytes that are no drawing", HeaderBytes("VFO1", 1, 96) + Data(10), false, "", "byte 96: a byte that is no"},
        {"a drawing cut short", HeaderBytes("VFO1", 1, 96) + Drawing(100).substr(0, 120), false, "",
         "embedded data cut short"},
        {"a UEL and PJL in the image data", HeaderBytes("VFO1", 1, 96) + uel, false, "", "byte 146: it holds a UEL"},
        {"a page of its own", HeaderBytes("VFO1", 1, 96) + "\x43", false, "", "an operator a form may not hold"},
    };
    // Every pass adds one form to the same list, so the counter is both the number in the file
    // name and the list position of the form just added.
    int position = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddForm("form" + std::to_string(position) + ".vfo", c.file);
        // Leftover bytes show that a load replaces the store's content: they must be gone after a
        // good form and after a refused one, or they would be printed as part of the form.
        ASSERT_TRUE(Spool_Append(store, "old", 3));
        // A refused form sets kJobWriteFailed in the pdev, which all passes share; without the
        // reset the next good form would seem to have failed.
        pdev->dwJobFlags = 0;
        LogCapture log;
        EXPECT_EQ(Load(static_cast<SHORT>(position)), c.loads ? TRUE : FALSE);
        EXPECT_EQ(StoreBytes(store), c.data);
        EXPECT_EQ((pdev->dwJobFlags & kJobWriteFailed) != 0, !c.loads) << "a refused form fails the job";
        if (c.logSays) {
            EXPECT_NE(log.Text().find(c.logSays), std::string::npos) << log.Text();
            // The log has to give both the reason and its result, that the job was not printed.
            EXPECT_NE(log.Text().find("the job was not printed"), std::string::npos) << log.Text();
        } else {
            EXPECT_EQ(log.Text(), "");
        }
        ++position;
    }
}

// Files that are no regular file of a form's size are refused at once, never read and never waited
// for: the job fails, and the FIFO is left as it was.
TEST_F(OverlayFormTest, OnlyRegularFilesOfAFormsSizeAreRead)
{
    // Opening a FIFO for reading normally waits until somebody opens it for writing. Nobody does
    // here, so a loader that simply opened the path would hang the test.
    ASSERT_TRUE(testkit::MakeFifo(dir + "/fifo.vfo"));
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/folder.vfo"));
    testkit::WriteFileBytes(dir + "/big.vfo", "");
    // The size is set without writing the data. Twice 67,108,864 is the 134,217,728 that the log
    // line must report.
    std::filesystem::resize_file(dir + "/big.vfo", 2 * uintmax_t{kFormFileMaxBytes});  // twice the cap, sparse
    const struct {
        std::string path;
        const char* logSays;
    } cases[] = {
        {dir + "/fifo.vfo", "it is a FIFO, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {dir + "/folder.vfo", "it is a folder"},
        {dir + "/big.vfo", "it holds 134217728 bytes, more than the 67108864"},
    };
    // The list is empty when the test starts, so the index of a case is also its list position.
    // /dev/zero has no end to read to, and /dev/null would read as an empty file, so the expected
    // words "it is a device" show that the kind of file is checked and not just its bytes.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        const std::u16string path = WindowsPath(cases[i].path);
        ASSERT_TRUE(Ovl_AddFormToList(GetRenderVendorName(), kPrinter, path.c_str(), DWORD(path.size())));
        pdev->dwJobFlags = 0;
        LogCapture log;
        EXPECT_FALSE(Load(static_cast<SHORT>(i)));
        EXPECT_EQ(StoreBytes(store), "");
        EXPECT_NE(pdev->dwJobFlags & kJobWriteFailed, 0u);
        EXPECT_NE(log.Text().find(cases[i].logSays), std::string::npos) << log.Text();
    }
    // symlink_status looks at the path itself without following a link, so this also shows that
    // nothing else was put in the FIFO's place.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(dir + "/fifo.vfo")));
}

TEST_F(OverlayFormTest, MissingEntriesAndOverlongPathsGiveNoForm)
{
    const std::u16string good = AddForm("good.vfo", HeaderBytes("VFO1", 1, 96) + Drawing(20));
    EXPECT_TRUE(Load(0));
    EXPECT_FALSE(Load(1)) << "no Form2";
    EXPECT_FALSE(Load(-1)) << "no form selected";
    // The good form had filled the store at Load(0); the failed loads after it must leave it
    // empty, so that an earlier form is not printed by mistake.
    EXPECT_EQ(StoreBytes(store), "");

    // The file of a list entry that was deleted since.
    AddForm("gone.vfo", HeaderBytes("VFO1", 1, 96));
    // The list entry stays when its file goes. Position 1, which had no entry above, now has a
    // Form2 whose path leads nowhere.
    testkit::RemoveTree(dir + "/gone.vfo");
    {
        LogCapture log;
        EXPECT_FALSE(Load(1));
        EXPECT_NE(log.Text().find("missing"), std::string::npos) << log.Text();
    }

    // Values written by another program: longer than 260 characters, or not text.
    HKEY key = nullptr;
    // The values are written straight to the registry, past Ovl_AddFormToList, so FormCount stays
    // at 2 while Form3 to Form7 come into being. The loads below still reach them, because the
    // position picks the value name.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, UserKeyPath(kPrinter).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string longPath = good + u"\\" + std::u16string(300, u'a');
    // The size leaves out the terminator, the way the list itself stores paths, so the reader has
    // to add one.
    ASSERT_EQ(RegSetValueExW(key, u"Form3", 0, REG_SZ, reinterpret_cast<const BYTE*>(longPath.c_str()),
                             DWORD(longPath.size() * 2)),
              ERROR_SUCCESS);
    const DWORD number = 7;
    ASSERT_EQ(RegSetValueExW(key, u"Form4", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    // Exactly 260 characters fill the value and are read with a terminator added: a path that long
    // names no file here, so the load fails on the file, not on the value.
    const std::u16string exact = u"C:\\" + std::u16string(257, u'b');
    ASSERT_EQ(exact.size(), 260u);
    ASSERT_EQ(
        RegSetValueExW(key, u"Form5", 0, REG_SZ, reinterpret_cast<const BYTE*>(exact.c_str()), DWORD(exact.size() * 2)),
        ERROR_SUCCESS);
    // An overlay the device keeps ("id,name,location") and a relative name: no file is opened.
    for (const char16_t* entry : {u"Form6", u"Form7"}) {
        // entry[4] is the digit after "Form": Form6 gets the device overlay's text and Form7 the
        // relative name. A good.vfo does exist in the test folder, but a bare name must not lead
        // to it.
        const std::u16string value = entry[4] == u'6' ? u"FORM-A,Letterhead,1" : u"good.vfo";
        ASSERT_EQ(RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 DWORD(value.size() * 2)),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);
    {
        LogCapture log;
        EXPECT_FALSE(Load(5));
        EXPECT_FALSE(Load(6));
        EXPECT_NE(log.Text().find("not a full file path"), std::string::npos) << log.Text();
    }
    // This capture stays open for the rest of the test and gathers the messages of Form3, Form4
    // and Form5 together, so the checks look for words that belong to one of them.
    LogCapture log;
    EXPECT_FALSE(Load(2));
    EXPECT_NE(log.Text().find("longer than 260"), std::string::npos) << log.Text();
    EXPECT_FALSE(Load(3)) << "a number where a path belongs";
    EXPECT_FALSE(Load(4));
    EXPECT_NE(log.Text().find(std::string(257, 'b')), std::string::npos) << "the whole 260-character path was tried";
    // The refusals before this one must not spoil the list or the store for a later load.
    EXPECT_TRUE(Load(0)) << "the good form still loads";
}

TEST_F(OverlayFormTest, FormFileWrittenWholeOrNotAtAll)
{
    // A second store plays the part of the recorded pages; the fixture's store is for loaded forms
    // and is not used here.
    SPOOLSTORE* pages = Spool_Create(0, kSpoolMemory);
    ASSERT_NE(pages, nullptr);
    // 70,000 bytes do not fit in one block of 65,536, so the writer has to carry on into a second
    // one.
    const std::string drawing = Data(70000);
    // Four bytes ahead of the drawing give the record a start other than 0. A writer that ignored
    // the start would put "skip" into the file.
    ASSERT_TRUE(Spool_Append(pages, "skip", 4));
    ASSERT_TRUE(Spool_Append(pages, drawing.data(), DWORD(drawing.size())));
    PAGEREC rec;
    PageRec_Init(&rec, 1, pages, 4, DWORD(drawing.size()), nullptr);
    FormHeaderInfo info{};
    std::strcpy(info.szFormName, "F");
    VFOHEADER header;
    BuildVfoHeader(info, &header);

    const std::u16string path = WindowsPath(dir + "/new.vfo");
    // The older file is longer than the new one, 200,000 bytes against 96 + 70,000, so old bytes
    // would remain at the end if it were only overwritten.
    testkit::WriteFileBytes(dir + "/new.vfo", std::string(200000, 'o'));  // an older file is replaced
    ASSERT_TRUE(Ovl_WriteFormFile(path.c_str(), &header, &rec));
    EXPECT_EQ(testkit::ReadFileBytes(dir + "/new.vfo"),
              std::string(reinterpret_cast<const char*>(header.bytes), 96) + drawing);

    // A record that claims more bytes than its store holds: the half-written file is removed.
    PAGEREC broken;
    // From offset 4 the store holds 70,000 bytes and the record claims 70,100, so the writing
    // fails only after part of the file could have been written.
    PageRec_Init(&broken, 1, pages, 4, DWORD(drawing.size()) + 100, nullptr);
    const std::u16string brokenPath = WindowsPath(dir + "/broken.vfo");
    {
        LogCapture log;
        EXPECT_FALSE(Ovl_WriteFormFile(brokenPath.c_str(), &header, &broken));
        EXPECT_NE(log.Text().find("could not be written"), std::string::npos) << log.Text();
    }
    // The attributes tell a removed file from one left behind empty, which reading its bytes might
    // not.
    EXPECT_EQ(GetFileAttributesW(brokenPath.c_str()), INVALID_FILE_ATTRIBUTES);
    // A folder that does not exist.
    const std::u16string nowhere = WindowsPath(dir + "/no/such/folder.vfo");
    EXPECT_FALSE(Ovl_WriteFormFile(nowhere.c_str(), &header, &rec));
    // Both page records refer to this store, so it is deleted only after the last write.
    Spool_Delete(pages);
}

// ---------------------------------------------------------------- through a printer DC

class FormJobTest : public printapp::PrintAppTest {
protected:
    void SetUp() override
    {
        printapp::PrintAppTest::SetUp();
        dir = testkit::MakeTempDir("formjob");
        // The script has to exist before Print, because the file dialog comes up while the job is
        // running.
        ui = std::make_unique<testkit::UiScript>();
    }
    void TearDown() override
    {
        // The script goes first, so that it no longer answers dialogs while the base class takes
        // the printer down.
        ui.reset();
        testkit::RemoveTree(dir);
        printapp::PrintAppTest::TearDown();
    }
    std::vector<BYTE> FormDevMode()
    {
        std::vector<BYTE> dm = DriverDevMode();
        auto* doc = reinterpret_cast<DOCDMODE*>(dm.data());
        // bCreateForm makes the driver save the page as a form instead of printing it. nColorMode
        // 1 goes with the 1 that FormCreatedFromTheFirstPageAndListed expects in the header's
        // colour field.
        doc->oemDev.bCreateForm = 1;
        doc->oemDev.nColorMode = 1;
        return dm;
    }

    std::string dir;
    std::unique_ptr<testkit::UiScript> ui;
};

TEST_F(FormJobTest, CancelWritesNoFileAndNoValue)
{
    std::vector<BYTE> dm = FormDevMode();
    bool asked = false;
    // The answer runs inside Print, when the dialog opens. asked proves that it did, since a job
    // that showed no dialog would pass the other checks as well.
    ui->AnswerFileDialog([&](HWND dlg) {
        asked = true;
        // A full name is typed before Cancel, so a driver that ignored the cancelling would have a
        // path to write to and the checks below would find the file.
        ui->Type(dlg, ZPLAT_FILEDLG_NAME, WindowsPath(dir + "/cancelled.vfo"));
        ui->Click(dlg, IDCANCEL);
    });
    const std::string printed = Print(
        2, [](HDC dc, int) { printapp::DrawRectangles(dc, 2); }, reinterpret_cast<DEVMODEW*>(dm.data()));
    EXPECT_TRUE(asked);
    EXPECT_EQ(printed, "") << "a form-creating job prints nothing";
    EXPECT_EQ(testkit::ReadFileBytes(dir + "/cancelled.vfo"), "");
    EXPECT_EQ(GetFileAttributesW(WindowsPath(dir + "/cancelled.vfo").c_str()), INVALID_FILE_ATTRIBUTES);
    // FormInitialDir is checked too: a cancelled dialog must not change the folder that is
    // remembered.
    for (const char16_t* value : {u"FormCount", u"Form1", u"FormInitialDir"}) {
        EXPECT_EQ(ReadValue(UserKeyPath(kPrinter), value).type, 0u);
    }
}

TEST_F(FormJobTest, FormCreatedFromTheFirstPageAndListed)
{
    std::vector<BYTE> dm = FormDevMode();
    const std::u16string path = WindowsPath(dir + "/letter.VFO");
    ui->AnswerFileDialog([&](HWND dlg) {
        // The form-name field is not part of the standard dialog, so it is found by its control
        // id. A failing ASSERT leaves only this answer, not the test, and then OK is not clicked.
        HWND edit = testkit::UiScript::FileDialogChildItem(dlg, 1281);
        ASSERT_NE(edit, nullptr) << "the form-name row of template 108";
        EXPECT_TRUE(ui->Type(edit, u"Letterhead form"));
        EXPECT_TRUE(ui->Type(dlg, ZPLAT_FILEDLG_NAME, path));
        EXPECT_TRUE(ui->Click(dlg, IDOK));
    });
    // The pages draw one, two and three rectangles, so the number of painted paths in the form
    // tells which page it came from.
    Print(
        3, [](HDC dc, int page) { printapp::DrawRectangles(dc, page + 1); }, reinterpret_cast<DEVMODEW*>(dm.data()));

    const std::string file = testkit::ReadFileBytes(dir + "/letter.VFO");
    ASSERT_GT(file.size(), 96u);
    struct Field {
        const char* name;
        size_t offset;
        std::string bytes;
    };
    // The fields cover the 96 bytes without a gap. Numbers are stored low byte first: 2159 is
    // 0x086F, written 6F 08 00 00, and 600 is 0x0258, written 58 02. Paper sizes are in tenths of
    // a millimetre. The strings have explicit lengths because they hold zero bytes.
    const Field fields[] = {
        {"magic", 0, "VFO1"},
        {"version 1", 4, std::string("\x01\x00", 2)},
        {"header size 96", 6, std::string("\x60\x00", 2)},
        {"reserved", 8, std::string(8, '\0')},
        {"form name", 16, "Letterhead form" + std::string(64 - 15, '\0')},
        {"paper width 2159 (Letter, the sample printer's paper)", 80, std::string("\x6F\x08\x00\x00", 4)},
        {"paper length 2794", 84, std::string("\xEA\x0A\x00\x00", 4)},
        {"monochrome", 88, std::string("\x01\x00", 2)},
        {"portrait", 90, std::string("\x01\x00", 2)},
        {"600 dpi", 92, std::string("\x58\x02", 2)},
        {"reserved", 94, std::string(2, '\0')},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(file.substr(f.offset, f.bytes.size()), f.bytes) << f.name;
    }

    // The form data: the first page's drawing, one rectangle, without the page frame.
    pxl::Stream data;
    // The drawing begins right after the 96-byte header and must parse as bare operators, without
    // a session or a page around it.
    const pxl::Result r = pxl::ParseOperators(file.substr(96), data);
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<std::string> names = data.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "BeginPage"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "EndPage"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "PaintPath"), 1) << "only the first page's rectangle";

    const std::u16string key = UserKeyPath(kPrinter);
    EXPECT_EQ(ReadValue(key, u"FormCount").bytes, Dword(1));
    EXPECT_EQ(ReadValue(key, u"Form1").bytes, Utf16Bytes(path));
    const RegValue folder = ReadValue(key, u"FormInitialDir");
    EXPECT_EQ(folder.type, DWORD(REG_SZ));
    // The folder ends with a backslash and is stored with its terminator, two zero bytes, whereas
    // the Form1 path above is stored without one.
    EXPECT_EQ(folder.bytes, Utf16Bytes(WindowsPath(dir) + u"\\") + std::string(2, '\0'));
}

}  // namespace
