// The compiled sample model in the driver folder, read the way the driver's loaders read it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/model/vpd_reader.h"
#include "testkit/testkit.h"
#include "testsupport/sample_model_edits.h"

namespace {

// Each test opens one model file into vf_, and the helpers and the tests then read through that
// handle. Item and Setting therefore need a successful Open first. The two helpers cover two
// storage forms: Item follows a chain of linked items, while Setting steps through an array of
// fixed-size rows.
class SampleModelTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        // Closed before the base class tears down. In a test that opens nothing, or whose Open
        // failed, the handle passed here is null.
        Vpd_Close(vf_);
        testkit::PlatformTest::TearDown();
    }
    VPDFILE* Open(const char16_t* name)
    {
        // A test may open several files in turn: the earlier handle is closed before vf_ is
        // overwritten, as nothing else keeps it.
        Vpd_Close(vf_);
        vf_ = Vpd_Open((testkit::DriverDirW() + name).c_str());
        // Only an EXPECT, because the fatal ASSERT macros cannot be used in a function that
        // returns a value. The callers wrap the result in ASSERT_NE to stop there.
        EXPECT_NE(vf_, nullptr) << testkit::U8(name);
        return vf_;
    }

    // The UTF-16 value of a string item of a long section, found along the item chain.
    std::u16string Item(const char* section, const char* key)
    {
        DWORD at = Vpd_FindSection(vf_, section);
        VPDSECTION sec{};
        VPDITEMTABLE table{};
        if (!Vpd_ReadSectionHeader(vf_, at, &sec) || !Vpd_ReadItemTable(vf_, at + kVpdItemTableOffset, &table)) {
            return u"(no section)";
        }
        // The walk starts at the section's first item and goes on through dwNextItem. The table
        // supplies only the number of steps, so a chain that loops back on itself still ends.
        DWORD next = sec.dwFirstItem;
        for (DWORD i = 0; i < table.dwCount; ++i) {
            VPDITEM item{};
            // Both buffers start zeroed for each item, so no name or value is carried over from
            // the item before.
            char name[128] = {};
            WCHAR value[kVpdMaxText + 1] = {};
            if (!Vpd_ReadItem(vf_, next, &item)) {
                break;
            }
            Vpd_ReadString(vf_, item.dwName, name, sizeof name);
            if (std::strcmp(name, key) == 0) {
                Vpd_ReadWString(vf_, item.dwWideValue, value, kVpdMaxText + 1);
                return value;
            }
            next = item.dwNextItem;
        }
        // Reached when no name matches and also when an item cannot be read. The marker text then
        // shows up beside the expected value in the failed comparison.
        return u"(no item)";
    }

    // The value of a key in a key-value section: {rows, first row, first row}, rows of rowSize.
    std::string Setting(const char* section, const char* key, DWORD rowSize)
    {
        DWORD at = Vpd_FindSection(vf_, section);
        VPDITEMTABLE table{};
        DWORD head = 0;
        DWORD hdr[3] = {};
        // Two hops lead to the rows: the table's item array holds the offset of a head, and the
        // head holds three DWORDs, hence the 12 bytes. An offset of 0 from Vpd_FindSection counts
        // as a missing section.
        if (!at || !Vpd_ReadItemTable(vf_, at + kVpdItemTableOffset, &table) ||
            !Vpd_ReadDword(vf_, table.dwItemArray, &head) || Vpd_Read(vf_, hdr, sizeof hdr, head) != 12) {
            return "(no section)";
        }
        // The head names the first row twice, and the two offsets have to agree. The loop below
        // uses the first of them.
        EXPECT_EQ(hdr[1], hdr[2]) << section;
        for (DWORD i = 0; i < hdr[0]; ++i) {
            // rowSize must not exceed these 288 bytes, since that many bytes are read into the
            // buffer. The tests pass 288 and 64.
            char row[288] = {};
            // Rows are contiguous: with rowSize 64, row 2 starts at hdr[1] + 128. In a row the key
            // starts at 0 and the value at 32, which leaves 256 bytes for the value in a 288-byte
            // row and 32 in a 64-byte row.
            Vpd_ReadBytes(vf_, hdr[1] + i * rowSize, rowSize, row);
            if (std::strcmp(row, key) == 0) {
                return std::string(row + 32);
            }
        }
        return "(no key)";
    }

    // The single open file of the test. The fixture owns it: Open replaces it and TearDown closes
    // it.
    VPDFILE* vf_ = nullptr;
};

TEST_F(SampleModelTest, ModelDescription)
{
    ASSERT_NE(Open(u"ZUNTAR_D.VPD"), nullptr);
    EXPECT_EQ(Item("Version", "Ver_Basic"), u"7");
    EXPECT_EQ(Item("Version", "Ver_UISetup"), u"4");
    EXPECT_EQ(Item("Version", "Ver_Localize"), u"2");
    EXPECT_EQ(Item("Property_0", "ViewPrinter"), u"Printer View");
    EXPECT_EQ(Setting("RegistryKeySetting", "VendorName", 288), "VORANTHEX");
    EXPECT_EQ(Setting("DLManagerSetting", "DLFileName", 288), "VxProfileManager.exe");
    EXPECT_EQ(Setting("DevInfo", "ColorDevice", 64), "TRUE");
    EXPECT_EQ(Setting("FeatureSetting", "Staple", 64), "Enable");
    EXPECT_EQ(Setting("UI_Encryption", "Encryption", 64), "AES");

    VPDRANGE copies{};
    // The range record is found at a fixed distance from the section start, in the same way as the
    // item table further down.
    ASSERT_TRUE(Vpd_ReadRange(vf_, Vpd_FindSection(vf_, "Copies") + kVpdRangeOffset, &copies));
    EXPECT_EQ(copies.lMin, 1);
    EXPECT_EQ(copies.lMax, 9999);

    // The paper default: a 620-byte record with the paper code at 16 and the size at 24 and 28.
    char name[32];
    ASSERT_TRUE(Vpd_GetDefaultItemName(vf_, "PaperSize", name, sizeof name));
    EXPECT_STREQ(name, "A4");
    VPDITEMTABLE table{};
    ASSERT_TRUE(Vpd_ReadItemTable(vf_, Vpd_FindSection(vf_, "PaperSize") + kVpdItemTableOffset, &table));
    BYTE paper[620] = {};
    // dwDefaultItem is the file offset of the default paper's record, so it can be read without
    // walking the list.
    ASSERT_TRUE(Vpd_ReadRec620(vf_, table.dwDefaultItem, paper));
    LONG code = 0;
    LONG width = 0;
    // Copied out of the byte buffer, because the array has no guaranteed alignment for a LONG.
    std::memcpy(&code, paper + 16, 4);
    std::memcpy(&width, paper + 24, 4);
    EXPECT_EQ(code, 9);
    EXPECT_EQ(width, 2100);

    // Input trays: 156-byte records, shown (i32 at 24), tray id at 12.
    ASSERT_TRUE(Vpd_ReadItemTable(vf_, Vpd_FindSection(vf_, "InTray") + kVpdItemTableOffset, &table));
    EXPECT_EQ(table.dwCount, 7u);
    for (DWORD i = 0; i < table.dwCount; ++i) {
        DWORD at = 0;
        BYTE tray[156] = {};
        // The item array holds one 4-byte file offset per tray: the offset of tray 6 is stored at
        // dwItemArray + 24.
        ASSERT_TRUE(Vpd_ReadDword(vf_, table.dwItemArray + 4 * i, &at));
        ASSERT_TRUE(Vpd_ReadRec156(vf_, at, tray));
        // Compares the low byte of the little-endian value at 24. The streamed index tells which
        // tray failed.
        EXPECT_EQ(tray[24], 1) << i;
    }

    // Trovmart: one 20-byte record whose byte 16 shows the order button.
    ASSERT_TRUE(Vpd_ReadItemTable(vf_, Vpd_FindSection(vf_, "Trovmart") + kVpdItemTableOffset, &table));
    DWORD trovmart = 0;
    BYTE rec[20] = {};
    // With a single record only the first element of the item array is read, and it gives the
    // record's offset.
    ASSERT_TRUE(Vpd_ReadDword(vf_, table.dwItemArray, &trovmart));
    ASSERT_TRUE(Vpd_ReadBytes(vf_, trovmart, sizeof rec, rec));
    EXPECT_EQ(rec[16], 1);
}

// The model description is split over ZUNTAR_D.vpds and the files of ui/ it includes; the source
// that the model-editing tests start from, with those files put in place, compiles to the same
// file as the build's.
TEST_F(SampleModelTest, SourceWithItsIncludesInPlaceCompilesToTheBuiltFile)
{
    const std::string source = sampletest::SampleModelSource();
    // No include of a ui/ file may be left in the text, which shows that the files were really put
    // in place before the compile below.
    EXPECT_EQ(source.find("include \"ui/"), std::string::npos);
    const std::vector<uint8_t> bytes = sampletest::CompileSampleModel({});
    // The compiled bytes are turned into a string to match what ReadFileBytes is compared as.
    // Length and content must both agree, so one differing byte anywhere fails the test.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), testkit::ReadFileBytes(testkit::DriverDir() + "/ZUNTAR_D.VPD"));
}

TEST_F(SampleModelTest, DriverVersion)
{
    ASSERT_NE(Open(u"ZUNTAR__.VPD"), nullptr);
    EXPECT_EQ(Item("Version", "Ver_driver"), u"1.0.0");
}

// ZUNTAR_M.VPD under short section headers, walked as its loaders walk it.
TEST_F(SampleModelTest, CommandTemplates)
{
    ASSERT_NE(Open(u"ZUNTAR_M.VPD"), nullptr);
    VPDHEADER header{};
    // The header takes 8 bytes and the first section follows directly, so the walk starts at
    // offset 8.
    ASSERT_EQ(Vpd_Read(vf_, &header, sizeof header, 0), 8);
    std::vector<std::string> names;
    std::string command;
    std::u16string version;
    DWORD at = sizeof header;
    while (at < header.dwSectionEnd) {
        VPDSHORTSECTION sec{};
        VPDENTRYBLOCK block{};
        ASSERT_EQ(Vpd_Read(vf_, &sec, sizeof sec, at), 40);
        // The entry block sits right behind the 40-byte section header. Both reads are compared
        // with their exact size, so a section cut off by the end of the file stops the test.
        ASSERT_EQ(Vpd_Read(vf_, &block, sizeof block, at + 40), 8);
        names.push_back(sec.szName);
        DWORD first = 0;
        ASSERT_TRUE(Vpd_ReadDword(vf_, block.dwEntryArray, &first));
        // The first entry can be reached in two ways, from the section header and through the
        // entry array, and both must give the same offset.
        EXPECT_EQ(first, sec.dwFirstEntry);
        if (names.back() == "Version") {
            VPDITEM item{};
            WCHAR value[32] = {};
            ASSERT_TRUE(Vpd_ReadItem(vf_, sec.dwFirstEntry, &item));
            ASSERT_TRUE(Vpd_ReadWString(vf_, item.dwWideValue, value, 32));
            version = value;
        }
        // Three hops lead to the text: the section's first entry is a command, its dwFirst leads
        // to a template item, and that item's dwText leads to the string.
        if (names.back() == "PJL_EndCommand") {
            VPDCOMMAND cmd{};
            VPDTEMPLATEITEM item{};
            ASSERT_EQ(Vpd_Read(vf_, &cmd, sizeof cmd, first), 40);
            ASSERT_EQ(Vpd_Read(vf_, &item, sizeof item, cmd.dwFirst), 44);
            char text[kVpdMaxText + 1] = {};
            ASSERT_TRUE(Vpd_ReadString(vf_, item.dwText, text, sizeof text));
            EXPECT_STREQ(cmd.szName, "Trailer");
            EXPECT_STREQ(item.szKey, "EndJob");
            // The stored length includes the terminating NUL, hence the + 1.
            EXPECT_EQ(item.dwLength, std::strlen(text) + 1);
            command = text;
        }
        // Each section must lead to a later offset. Without this check a link to itself or
        // backwards would keep the loop running for ever.
        ASSERT_GT(sec.dwNextSection, at);
        at = sec.dwNextSection;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Version", "PJL_StartCommand", "PJL_EndCommand", "BeginPage",
                                               "PJL_Encryption"}));
    EXPECT_EQ(version, u"3");
    // The command is stored in its written form, with the quotes and the backslash escapes as
    // plain characters: \x1B is four characters here, not one ESC byte.
    EXPECT_EQ(command, "\"\\x1B%-12345X@PJL EOJ\\r\\n\\x1B%-12345X\"");
}

TEST_F(SampleModelTest, ConstraintFileHeader)
{
    ASSERT_NE(Open(u"ZUNTAR_C.VPD"), nullptr);
    LONG counts[12] = {};
    // Twelve 4-byte numbers, three for each of the four parts. The loop uses the first as the
    // count of records and the second as the file offset.
    ASSERT_EQ(Vpd_Read(vf_, counts, sizeof counts, 0), 48);
    // The four parts lie back to back behind the header, to the end of the file.
    const DWORD sizes[4] = {292, 132, 4, 8};
    // 240 is 48 bytes of counts plus the 64-byte key and the 128-byte text that are read at the
    // end of this test.
    DWORD at = 240;
    for (int part = 0; part < 4; ++part) {
        EXPECT_GT(counts[part * 3], 0) << part;
        EXPECT_EQ(static_cast<DWORD>(counts[part * 3 + 1]), at) << part;
        // Moves to where the next part has to start. For example, a first count of 2 puts the
        // second part at 240 + 2 * 292 = 824.
        at += static_cast<DWORD>(counts[part * 3]) * sizes[part];
    }
    // After the fourth part the running offset must equal the file size, so no bytes may trail
    // behind it.
    EXPECT_EQ(vf_->dwSize, at);
    char key[64] = {};
    char text[128] = {};
    ASSERT_EQ(Vpd_Read(vf_, key, sizeof key, 48), 64);
    ASSERT_EQ(Vpd_Read(vf_, text, sizeof text, 112), 128);
    EXPECT_STREQ(key, "Ver_Cst");
    EXPECT_STREQ(text, "3");
}

// The command line shows what the files hold.
TEST_F(SampleModelTest, ZuntarModelShow)
{
    // Runs the program through the shell and returns all it prints. Errors are merged in by 2>&1,
    // so refusals can be searched for as well. The exit status is not looked at, and a failed
    // popen gives an empty text, in which no search succeeds.
    auto run = [](const std::string& args) {
        std::string cmd =
            std::string(ZUNTAR_PROGRAM) + " --driver-dir '" + testkit::DriverDir() + "' model show " + args + " 2>&1";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[512];
            // fgets returns a line longer than 511 characters in pieces, and appending them joins
            // it again.
            while (fgets(buf, sizeof buf, p)) {
                out += buf;
            }
            pclose(p);
        }
        return out;
    };
    EXPECT_NE(run("").find("PaperSize"), std::string::npos);
    // The section is stored as Copies, so this also shows that the command finds it in lower case.
    EXPECT_NE(run("copies").find("range: minimum 1, maximum 9999, default 1"), std::string::npos);
    EXPECT_NE(run("RegistryKeySetting").find("VendorName"), std::string::npos);
    EXPECT_NE(run("--file ZUNTAR_M.VPD PJL_EndCommand").find("EndJob"), std::string::npos);
    EXPECT_NE(run("--file ZUNTAR_C.VPD").find("Ver_Cst = 3"), std::string::npos);
    const std::string rules = run("--rules");
    // The rule is compared as one block, so the order and the indentation of its lines count too.
    // Its condition joins two alternatives, c0 and c1, with the negated test c2.
    EXPECT_NE(rules.find("29 rules\nrule 0 (control)\n  target Staple_op = StapleOff\n  value  Staple_op = StapleOff\n"
                         "  c0: MediaType = \"MediaOHP\"\n  c1: MediaType = \"MediaEnvelope\"\n"
                         "  c2: Staple_op != \"StapleOff\"\n  when ((c0 or c1) and c2)\n"
                         "  guard 0\n  restrict 0\n  change message 2\n  tip 1\n"),
              std::string::npos)
        << rules;
    // Numbering starts at 0, so rule 28 is the last of the 29.
    EXPECT_NE(rules.find("rule 28 (per-page)\n"), std::string::npos) << rules;
    EXPECT_NE(rules.find("when (((c0 and c1) and c2) and c3)"), std::string::npos) << rules;
    // Another kind of model file given to --rules must be refused with this message.
    EXPECT_NE(
        run("--rules --file ZUNTAR_M.VPD")
            .find("zuntar: ZUNTAR_M.VPD: its rules are refused (ZUNTAR_U then checks no rules between settings): "),
        std::string::npos);
    EXPECT_NE(run("--rules Nup").find("zuntar: --rules shows a whole constraint file"), std::string::npos);
    EXPECT_NE(run("--lists").find("machine OpMachine2: PrintRate=35"), std::string::npos);
    EXPECT_NE(run("--lists PaperSize").find("spread of A4"), std::string::npos);
    EXPECT_NE(run("--lists DeviceOption").find("EnaOpHDD*"), std::string::npos);
    EXPECT_NE(run("--lists XLFontSubList").find("Courier New"), std::string::npos);
    EXPECT_NE(run("--lists NoSuchList").find("zuntar: no list NoSuchList"), std::string::npos);
    EXPECT_NE(run("NoSuchSection").find("zuntar: no section NoSuchSection in ZUNTAR_D.VPD"), std::string::npos);
}

}  // namespace
