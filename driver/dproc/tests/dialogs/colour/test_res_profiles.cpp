// The printer-resident colour profile lists in the user's registry and the device's answer sorted
// into the three kinds: what a reader makes of a stored list (never stored, a missing entry, a
// count past the block), that a written list reads back byte for byte, and that a device answer
// with too many records and unterminated texts gives bounded entries of the model's locations.
#include <cstring>
#include <string>
#include <vector>

#include "common/auth/vlnt_records.h"
#include "common/system/field_text.h"
#include "common/system/printer_info.h"
#include "dproc/dialogs/colour/dev_profiles.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/store/res_profiles.h"
#include "dproc/tests/devmode_fixture.h"
#include "dproc/tests/dialogs/colour/res_profile_entry.h"
#include "platctl/store_control.h"

namespace {

using colourtest::Entry;

std::u16string Text(const WCHAR* field, size_t bytes)
{
    WCHAR out[41] = {};
    GetFieldTextW(field, bytes, out, 41);
    return out;
}

class ResProfilesTest : public dproctest::DevModeTest {
protected:
    void SetUp() override
    {
        DevModeTest::SetUp();
        AttachModel();
    }

    // The user's key of a kind's list, created.
    HKEY KindKey(const char16_t* tail)
    {
        WCHAR printer[MAX_PATH] = {};
        EXPECT_TRUE(GetPrinterNameByHandle(printer_, printer, MAX_PATH));
        std::u16string path = std::u16string(u"Software\\") + GetVendorName() + u"\\" + GetPrinterDriverName(printer_) +
                              u"\\" + printer + u"\\Printer Resident\\" + tail;
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        return key;
    }
};

TEST_F(ResProfilesTest, NeverStoredGivesAZeroBlockAndLeavesTheCount)
{
    for (int k = 0; k < ProfKindCount; ++k) {
        RESPROFILE* block = nullptr;
        DWORD count = 77;
        GetProfList(printer_, static_cast<ProfKind>(k), &block, &count);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(count, 77u);
        EXPECT_EQ(LocalSize(block), kProfListBytes);
        const std::vector<BYTE> zero(kProfListBytes, 0);
        EXPECT_EQ(std::memcmp(block, zero.data(), kProfListBytes), 0);
        LocalFree(block);
    }
}

// Stored by hand: a count with an entry missing, and a count past the block.
TEST_F(ResProfilesTest, StoredCountsAndMissingEntries)
{
    HKEY key = KindKey(u"RGB Source Profiles");
    DWORD three = 3;
    ASSERT_EQ(RegSetValueExW(key, u"RGBScNum", 0, REG_DWORD, reinterpret_cast<BYTE*>(&three), 4), ERROR_SUCCESS);
    const RESPROFILE a = Entry(u"a.icc", u"A", 1);
    const RESPROFILE c = Entry(u"c.icc", u"C", 2);
    RegSetValueExW(key, u"RGBSc0", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&a), sizeof a);
    RegSetValueExW(key, u"RGBSc2", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&c), sizeof c);
    RegCloseKey(key);
    key = KindKey(u"Simulation Profiles");
    DWORD thirteen = 13;
    RegSetValueExW(key, u"ICCSmNum", 0, REG_DWORD, reinterpret_cast<BYTE*>(&thirteen), 4);
    for (int i = 0; i < 13; ++i) {
        const RESPROFILE e = Entry((u"s" + std::u16string(1, char16_t(u'a' + i))).c_str(), u"S", 0);
        WCHAR name[16];
        wnsprintfW(name, 16, u"ICCSm%d", i);
        RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&e), sizeof e);
    }
    RegCloseKey(key);

    RESPROFILE* block = nullptr;
    DWORD count = 0;
    GetRGBSrcProfList(printer_, &block, &count);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::memcmp(&block[0], &a, sizeof a), 0);
    const RESPROFILE zero = {};
    EXPECT_EQ(std::memcmp(&block[1], &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(&block[2], &c, sizeof c), 0);
    LocalFree(block);

    count = 0;
    GetSimProfList(printer_, &block, &count);
    EXPECT_EQ(count, 12u);
    EXPECT_EQ(Text(block[11].szDownloadName, sizeof block[11].szDownloadName), u"sl");
    LocalFree(block);
}

// Written and read back byte for byte, also the bytes after the terminators; a shorter list over a
// longer one reads as the shorter one.
TEST_F(ResProfilesTest, WrittenListsReadBackWhole)
{
    RESPROFILE five[5];
    for (int i = 0; i < 5; ++i) {
        std::memset(&five[i], 0x5A + i, sizeof five[i]);
        SetFieldTextW(five[i].szDownloadName, 20, u"d.icc");  // "d.icc", a zero, then the fill
        five[i].szProfileName[3] = 0;
        five[i].dwSrcType = static_cast<DWORD>(i);
    }
    using Setter = BOOL (*)(HANDLE, const RESPROFILE*, DWORD);
    using Getter = void (*)(HANDLE, RESPROFILE**, DWORD*);
    const struct {
        Setter set;
        Getter get;
    } kinds[] = {
        {SetRGBSrcProfList, GetRGBSrcProfList}, {SetSimProfList, GetSimProfList}, {SetDestProfList, GetDestProfList}};
    for (const auto& k : kinds) {
        ASSERT_TRUE(k.set(printer_, five, 5));
        ASSERT_TRUE(k.set(printer_, five + 1, 2));
        RESPROFILE* block = nullptr;
        DWORD count = 0;
        k.get(printer_, &block, &count);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(std::memcmp(block, five + 1, 2 * sizeof(RESPROFILE)), 0);
        const RESPROFILE zero = {};
        EXPECT_EQ(std::memcmp(&block[2], &zero, sizeof zero), 0);
        LocalFree(block);
    }
}

// A list is written whole or not at all: a write that fails at the count or at any entry leaves
// the stored list as it was (a list never stored stays unstored), and the sheet's save reports it
// while writing the other lists.
TEST_F(ResProfilesTest, AFailedWriteLeavesTheStoredListAsItWas)
{
    const RESPROFILE old[2] = {Entry(u"old0.icc", u"Old 0", 0), Entry(u"old1.icc", u"Old 1", 1)};
    const RESPROFILE next[3] = {Entry(u"new0.icc", u"New 0", 2), Entry(u"new1.icc", u"New 1", 2),
                                Entry(u"new2.icc", u"New 2", 2)};
    auto stored = [&](ProfKind kind) {
        RESPROFILE* block = nullptr;
        DWORD count = 99;
        GetProfList(printer_, kind, &block, &count);
        std::vector<RESPROFILE> out(block, block + (count == 99 ? 0 : count));
        LocalFree(block);
        return std::make_pair(count, out);
    };
    for (const char16_t* failing : {u"DESTiNum", u"DESTi0", u"DESTi2"}) {
        SCOPED_TRACE(std::string(failing, failing + 6));
        ASSERT_TRUE(SetDestProfList(printer_, old, 2));
        ZPlat_FailNextRegistryWrite(failing, ERROR_DISK_FULL);
        EXPECT_FALSE(SetDestProfList(printer_, next, 3));
        const auto [count, entries] = stored(ProfKindDest);
        ASSERT_EQ(count, 2u);
        EXPECT_EQ(std::memcmp(entries.data(), old, sizeof old), 0);
    }
    ZPlat_FailNextRegistryWrite(u"ICCSm0", ERROR_DISK_FULL);
    EXPECT_FALSE(SetSimProfList(printer_, next, 1));
    EXPECT_EQ(stored(ProfKindSim).first, 99u) << "never stored, still not stored";

    // The sheet's save: lists that equal the store are not written (the never-stored simulation
    // list gets no count, a failing write is never reached).
    SHEETWORK work = {};
    LoadSheetProfLists(&work, printer_);
    ZPlat_FailNextRegistryWrite(u"DESTiNum", ERROR_DISK_FULL);
    EXPECT_TRUE(SaveSheetProfLists(&work, printer_));
    ZPlat_FailNextRegistryWrite(nullptr, 0);
    EXPECT_EQ(stored(ProfKindSim).first, 99u);
    // The simulation list fails, the other two are written.
    for (int k = 0; k < ProfKindCount; ++k) {
        RESPROFLIST list = GetSheetProfList(&work, static_cast<ProfKind>(k));
        ASSERT_NE(list.pItems, nullptr);
        list.pItems[0] = next[k];
        list.nCount = 1;
        SetSheetProfList(&work, static_cast<ProfKind>(k), list);
    }
    ZPlat_FailNextRegistryWrite(u"ICCSm0", ERROR_DISK_FULL);
    EXPECT_FALSE(SaveSheetProfLists(&work, printer_));
    EXPECT_EQ(stored(ProfKindSim).first, 99u);
    EXPECT_EQ(stored(ProfKindRGBSrc).second.size(), 1u);
    EXPECT_EQ(std::memcmp(&stored(ProfKindDest).second[0], &next[2], sizeof(RESPROFILE)), 0);
    EXPECT_TRUE(SaveSheetProfLists(&work, printer_));
    EXPECT_EQ(std::memcmp(&stored(ProfKindSim).second[0], &next[1], sizeof(RESPROFILE)), 0);
    FreeSheetProfLists(&work);
}

// A device-interface answer: records of 268 bytes from byte 8.
class DevAnswer {
public:
    explicit DevAnswer(WORD count) : bytes_(kVlntProfileReplyBytes, 0) { std::memcpy(bytes_.data(), &count, 2); }
    // Record i; a text of exactly the field's size is left unterminated.
    void Set(int i, const std::string& state, const std::string& name, const std::string& download,
             const std::string& storage, const std::string& cls, const std::string& space)
    {
        BYTE* r = bytes_.data() + 8 + i * 268;
        const std::pair<int, const std::string*> fields[] = {{0, &state},     {32, &name}, {96, &download},
                                                             {160, &storage}, {192, &cls}, {224, &space}};
        for (const auto& [at, text] : fields) {
            std::memcpy(r + at, text->data(), text->size());
        }
    }
    const BYTE* data() const { return bytes_.data(); }

private:
    std::vector<BYTE> bytes_;
};

class DevProfilesTest : public ResProfilesTest {
protected:
    void TearDown() override
    {
        for (int k = 0; k < ProfKindCount; ++k) {
            FreeDevProfList(&work_, static_cast<ProfKind>(k));
        }
        ResProfilesTest::TearDown();
    }
    std::vector<std::u16string> Names(ProfKind kind)
    {
        std::vector<std::u16string> out;
        for (LONG i = 0; i < work_.DevProfLists[kind].nCount; ++i) {
            const RESPROFILE& e = work_.DevProfLists[kind].pItems[i];
            out.push_back(Text(e.szDownloadName, sizeof e.szDownloadName));
        }
        return out;
    }
    void Build(const DevAnswer& answer)
    {
        PROFINFO* reply = nullptr;
        ConvertDevProfileInfo(answer.data(), kVlntProfileReplyBytes, &reply);
        ASSERT_NE(reply, nullptr);
        for (int k = 0; k < ProfKindCount; ++k) {
            BuildDevProfList(reply, static_cast<DWORD>(LocalSize(reply)), &work_, static_cast<ProfKind>(k));
        }
        LocalFree(reply);
    }
    SHEETWORK work_ = {};
};

TEST_F(DevProfilesTest, SortedByStateClassAndSpace)
{
    DevAnswer answer(9);
    answer.Set(0, "On", "Printer CMYK", "prtr.icc", "DownloadHdd", "Prtr", "CMYK");
    answer.Set(1, "On", "Monitor", "mntr.icc", "DownloadFlashRom", "Mntr", "RGB");
    answer.Set(2, "On", "Scanner", "scnr.icc", "DownloadRam", "Scnr", "RGB");
    answer.Set(3, "On", "Monitor CMYK", "mcmyk.icc", "DownloadHdd", "Mntr", "CMYK");
    answer.Set(4, "On", "Scanner Lab", "slab.icc", "DownloadHdd", "Scnr", "Lab");
    answer.Set(5, "Off", "Off", "off.icc", "DownloadHdd", "Prtr", "CMYK");
    answer.Set(6, "on", "Lower", "lower.icc", "DownloadHdd", "Prtr", "CMYK");
    answer.Set(7, "On", "Elsewhere", "usb.icc", "DownloadUsb", "Prtr", "CMYK");
    answer.Set(8, "On", "Printer RGB", "prgb.icc", "DownloadHdd", "Prtr", "RGB");
    Build(answer);
    EXPECT_EQ(Names(ProfKindRGBSrc), (std::vector<std::u16string>{u"mntr.icc", u"scnr.icc"}));
    EXPECT_EQ(Names(ProfKindSim), std::vector<std::u16string>{u"prtr.icc"});
    EXPECT_EQ(Names(ProfKindDest), std::vector<std::u16string>{u"prtr.icc"});
    // Locations are the option ids of the model's rows.
    EXPECT_EQ(DWORD{work_.DevProfLists[ProfKindRGBSrc].pItems[0].dwSrcType}, 1u);
    EXPECT_EQ(DWORD{work_.DevProfLists[ProfKindRGBSrc].pItems[1].dwSrcType}, 2u);
    EXPECT_EQ(Text(work_.DevProfLists[ProfKindSim].pItems[0].szProfileName, 82), u"Printer CMYK");
}

// 25 records stated, all with texts that fill their fields: 20 used, names cut to 40 characters.
TEST_F(DevProfilesTest, TwentyFiveUnterminatedRecordsGiveTwentyBoundedEntries)
{
    DevAnswer answer(25);
    for (int i = 0; i < 20; ++i) {
        answer.Set(i, "On", std::string(64, 'N'), std::string(62, 'F') + char('A' + i / 10) + char('0' + i % 10),
                   "DownloadHdd", "Prtr", "CMYK" + std::string(28, 'X'));
    }
    Build(answer);
    EXPECT_TRUE(Names(ProfKindSim).empty());  // "CMYKXXX.." is not "CMYK"
    for (int i = 0; i < 20; ++i) {
        answer.Set(i, "On", std::string(64, 'N'), std::string(64, 'F'), "DownloadHdd", "Prtr",
                   std::string("CMYK") + std::string(28, '\0'));
    }
    Build(answer);
    ASSERT_EQ(LONG{work_.DevProfLists[ProfKindSim].nCount}, 20);
    const RESPROFILE& e = work_.DevProfLists[ProfKindSim].pItems[19];
    EXPECT_EQ(Text(e.szProfileName, sizeof e.szProfileName), std::u16string(40, u'N'));
    EXPECT_EQ(Text(e.szDownloadName, sizeof e.szDownloadName), std::u16string(40, u'F'));
    EXPECT_EQ(e.szDownloadName[40], 0);
}

// Without ZUNTAR_D the SNMP route has nothing to ask: no lists, nothing shown.
TEST_F(DevProfilesTest, SnmpRouteWithoutAnswerLeavesTheListsEmpty)
{
    SHEETINSTANCE* session = new SHEETINSTANCE();
    session->hPrinter = printer_;
    UICONTEXT ctx = {};
    ctx.dwSize = kUiContextSize;
    ctx.lParam = reinterpret_cast<LPARAM>(session);
    QueryDevProfiles(nullptr, &ctx);
    for (int k = 0; k < ProfKindCount; ++k) {
        EXPECT_EQ(LONG{session->Work.DevProfLists[k].nCount}, 0);
        EXPECT_EQ(static_cast<PROFREF*>(session->Work.DevProfLists[k].pItems), nullptr);
    }
    delete session;
}

}  // namespace
