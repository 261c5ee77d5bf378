// Settings documents: the full settings document and the preset document, written and read whole.
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/settings_template.h"
#include "common/system/field_text.h"
#include "dproc/settings_file/record_sections.h"
#include "dproc/settings_file/settings_docs.h"
#include "dproc/tests/settings_file/settings_file_test_kit.h"
#include "testkit/testkit.h"

namespace {

using settingsfiletest::Copy;
using settingsfiletest::Doc;
using settingsfiletest::Fixture;
using settingsfiletest::Parse;
using settingsfiletest::Render;
using settingsfiletest::RowCount;
using settingsfiletest::Rows;

// The section names of a document, in order.
std::vector<std::string> Sections(const INIDOC* doc)
{
    std::vector<std::string> names;
    // Sections are collected in list order, so comparing the result with an expected vector checks
    // their sequence as well as their presence.
    for (const INISECTION* s = doc->pFirst; s; s = s->pNext) {
        names.push_back(testkit::U8(s->pszName));
    }
    return names;
}

// A record holding something in every list and block (no model: overlays are device forms).
class SettingsDocsTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        oem_ = BuiltinSettingsTemplate();
        oem_.nCopies = 2;
        // The string mixes a Latin letter outside ASCII with Japanese characters, so the text must
        // pass through the document's encoding and back unharmed.
        SetFieldTextW(oem_.WmkInfo.szWmkStr, sizeof oem_.WmkInfo.szWmkStr, u"Entw\u00fcrf \u4e0b\u66f8\u304d");

        // rec_ only borrows: this pointer and the list pointers set below lead to members of the
        // fixture. For that reason the tests never hand rec_ to FreeSettingRecLists or
        // FreeSettingRec, only records that a read has filled.
        rec_.pOemDev = &oem_;
        hdr_.dwVersionNum = 1;
        SetFieldTextW(hdr_.szModel, sizeof hdr_.szModel, u"VORANTHEX QLM720_2ND");
        SetFieldTextW(hdr_.szVersion, sizeof hdr_.szVersion, u"1.2.6");
        SetFieldTextW(hdr_.szSystem, sizeof hdr_.szSystem, u"Windows NT x64");
        SetFieldTextW(hdr_.szLanguage, sizeof hdr_.szLanguage, u"EN-US");
        SetFieldTextW(hdr_.szName, sizeof hdr_.szName, u"Booklet");
        // The header is copied by value here, so a later change must go to rec_.hdr; the preset
        // tests set their byContent flags there and not in hdr_.
        rec_.hdr = hdr_;

        // Unlike its neighbours, list_ has no initializer, so it must be cleared before single
        // fields are set.
        std::memset(&list_, 0, sizeof list_);
        SetFieldTextW(list_.szListName, sizeof list_.szListName, u"Chapters");
        rows_[0].nPrintType = 2;
        SetFieldTextW(rows_[0].szPageNumber, sizeof rows_[0].szPageNumber, u"1-3,5");
        // The line break inside the value has to survive a format that is itself made of lines.
        SetFieldTextW(rows_[0].TabText.szText, sizeof rows_[0].TabText.szText, u"Tab\r\nOne");
        // Row 1 fills other fields than row 0, so rows that came back swapped or merged would fail
        // the comparison.
        rows_[1].nPaperSource = 0x7FFF;
        rows_[1].TabText.dwSize = 12;
        list_.pPages = rows_;
        list_.dwCount = 2;
        list_.TabPaper.nNumberOfTab = 5;
        // Indexes count from 0 and section names from 1, so entry 2 is written as InterSheet3. The
        // other nine entries stay null and get no section.
        rec_.apInterSheet[2] = &list_;

        std::strcpy(overlay_.szFname, "F0001");
        std::strcpy(overlay_.szFormName, "Head");
        overlay_.nKind = 3;
        rec_.pOverlays = &overlay_;
        rec_.dwOverlayCount = 1;

        std::strcpy(marks_[0].szKey, "WM_001");
        SetFieldTextW(marks_[0].szWmkTitle, sizeof marks_[0].szWmkTitle, u"Confidential");
        marks_[0].crColor = 0xFF808080;
        marks_[1].nAngle = -45;
        SetFieldTextW(marks_[1].szWmkTitle, sizeof marks_[1].szWmkTitle, u"Mine");
        rec_.pPublicWMarks = &marks_[0];
        rec_.dwPublicWMarkCount = 1;
        rec_.pPrivateWMarks = &marks_[1];
        rec_.dwPrivateWMarkCount = 1;
        // The names repeat the titles of the two marks. The first entry is flagged public, while
        // the second keeps bPublic at 0 for the private one.
        order_[0].bPublic = 1;
        SetFieldTextW(order_[0].szName, sizeof order_[0].szName, u"Confidential");
        SetFieldTextW(order_[1].szName, sizeof order_[1].szName, u"Mine");
        rec_.pWMarkOrder = order_;
        rec_.dwWMarkOrderCount = 2;

        DEVOPTION& dev = rec_.devOption;
        // A count of 3 covers indexes 0 to 2. Value 1 stays 0 between two set ones, which shows
        // that a gap keeps its place.
        dev.OptionCount = 3;
        dev.OptionValue[0] = 1;
        dev.OptionValue[2] = 4;
        // Trays 0 and 9 are set and those between stay zero, so a shifted tray index would show
        // up.
        dev.SourceTray[0].PaperSize = 9;
        dev.SourceTray[9].PaperPrePunched = 2;
        dev.AutoAcquisition = 1;
        dev.CustomAcquisition = 2;
        SetFieldTextW(dev.IPAddress, sizeof dev.IPAddress, u"192.0.2.7");
        dev.UseServerForm = 1;
        dev.VerifyAuthentic = 1;  // does not travel
        dev.Marvisto = 1;
        rec_.customPapers.nPaperCount = 1;
        SetFieldTextW(rec_.customPapers.Papers[0].szName, sizeof rec_.customPapers.Papers[0].szName, u"Card");
        rec_.customPapers.Papers[0].nWidth = 100000;
        rec_.customPapers.Papers[0].nPaperCode = 512;
    }

    OEMDEV oem_{};
    EASYSETHDR hdr_{};
    SETTINGREC rec_{};
    INTERSHEETLIST list_;
    ISPERPAGE rows_[2] = {};
    OverlayEntry overlay_{};
    WMINFO marks_[2] = {};
    WMORDER order_[2] = {};
};

// The full settings document: all fourteen sections in their order, the committed text byte for
// byte, and read back into a fresh record everything that travels.
TEST_F(SettingsDocsTest, FullDocumentRoundTrip)
{
    Doc doc(Ini_New());
    // A first argument of 1 writes the record into the document; 0, further down, reads the
    // document into the record.
    ASSERT_TRUE(SerializeFullSettingDoc(1, doc.get(), &rec_));
    const std::string text = Render(doc.get());
    EXPECT_EQ(text, Fixture("full_document.ini"));
    std::vector<std::string> expected = {
        "DriverInfo",        "EasySetName",      "OEMDEV",          "InterSheet3",  "Overlay",
        "Watermark_Private", "Watermark_Public", "Watermark_Order", "DeviceOption", "SourceTraySetting",
        "AcquistionSetting", "InitialSetting",   "Marvisto",        "CustomPaper"};
    EXPECT_EQ(Sections(doc.get()), expected);

    OEMDEV oem{};
    SETTINGREC back{};
    // The caller supplies the OEMDEV that the read fills. Both it and the record start zeroed, so
    // every value found later came from the document.
    back.pOemDev = &oem;
    // Reading starts from the rendered text and not from the document in memory, so rendering and
    // parsing are part of the round trip.
    Doc read = Parse(text);
    ASSERT_TRUE(SerializeFullSettingDoc(0, read.get(), &back));
    EXPECT_EQ(oem.nCopies, 2);
    EXPECT_EQ(std::memcmp(oem.WmkInfo.szWmkStr, oem_.WmkInfo.szWmkStr, sizeof oem.WmkInfo.szWmkStr), 0);
    EXPECT_EQ(std::memcmp(back.hdr.szName, hdr_.szName, sizeof hdr_.szName), 0);
    // Only index 2 had a section, yet the read creates all ten lists: two rows for n == 2 and none
    // for the others.
    for (int n = 0; n < 10; ++n) {
        ASSERT_NE(back.apInterSheet[n], nullptr) << "ten lists, empty ones included";
        EXPECT_EQ(RowCount(back.apInterSheet[n]), n == 2 ? 2u : 0u);
    }
    const INTERSHEETLIST& list = *back.apInterSheet[2];
    EXPECT_EQ(std::memcmp(list.szListName, list_.szListName, sizeof list_.szListName), 0);
    // EXPECT_EQ binds its arguments by reference, so the field is copied into a local first.
    const LONG tabs = list.TabPaper.nNumberOfTab;
    EXPECT_EQ(tabs, 5);
    EXPECT_EQ(std::memcmp(Rows(&list), rows_, sizeof rows_), 0);
    ASSERT_EQ(back.dwOverlayCount, 1u);
    EXPECT_EQ(std::memcmp(back.pOverlays, &overlay_, sizeof overlay_), 0);
    ASSERT_EQ(back.dwPublicWMarkCount, 1u);
    EXPECT_EQ(std::memcmp(back.pPublicWMarks, &marks_[0], sizeof(WMINFO)), 0);
    ASSERT_EQ(back.dwPrivateWMarkCount, 1u);
    EXPECT_EQ(std::memcmp(back.pPrivateWMarks, &marks_[1], sizeof(WMINFO)), 0);
    ASSERT_EQ(back.dwWMarkOrderCount, 2u);
    EXPECT_EQ(std::memcmp(back.pWMarkOrder, order_, sizeof order_), 0);
    // The expected block is the written one with VerifyAuthentic back at 0: the record was written
    // with 1, but the fresh record must not receive it.
    DEVOPTION dev = rec_.devOption;
    dev.VerifyAuthentic = 0;
    EXPECT_EQ(std::memcmp(&back.devOption, &dev, sizeof dev), 0);
    EXPECT_EQ(std::memcmp(&back.customPapers, &rec_.customPapers, sizeof rec_.customPapers), 0);
    // The record itself is a local here, so only the lists the read attached are released. A
    // record returned by ReadPresetDoc goes to FreeSettingRec instead.
    FreeSettingRecLists(&back);
}

// A full document read into another printer's record takes the document's tray media, switches,
// options and papers, and keeps the record's device address where the document has none.
TEST_F(SettingsDocsTest, FullDocumentReplacesTheDeviceBlock)
{
    // The document without its address line.
    Doc written(Ini_New());
    ASSERT_TRUE(SerializeFullSettingDoc(1, written.get(), &rec_));
    std::string text = Render(written.get());
    const std::string addressLine = "IPAddress=\"192.0.2.7\"\r\n";
    // This must hold before the erase, because erasing at npos would throw. The searched text
    // includes the line's CR LF, so the whole line disappears and the next key stays intact.
    ASSERT_NE(text.find(addressLine), std::string::npos);
    text.erase(text.find(addressLine), addressLine.size());
    Doc doc = Parse(text);
    OEMDEV oem{};
    SETTINGREC other{};
    other.pOemDev = &oem;
    // These three values tell keeping from replacing. The address must survive because the
    // document lacks it, while paper type 7 and EMFSpool 1 must both fall to the document's 0.
    SetFieldTextW(other.devOption.IPAddress, sizeof other.devOption.IPAddress, u"198.51.100.1");
    other.devOption.SourceTray[4].PaperType = 7;
    other.devOption.EMFSpool = 1;
    ASSERT_TRUE(SerializeFullSettingDoc(0, doc.get(), &other));
    WCHAR address[64];
    GetFieldTextW(other.devOption.IPAddress, sizeof other.devOption.IPAddress, address, 64);
    EXPECT_EQ(std::u16string(address), u"198.51.100.1");
    EXPECT_EQ(Copy(other.devOption.SourceTray[4].PaperType), 0);
    EXPECT_EQ(Copy(other.devOption.SourceTray[0].PaperSize), 9);
    EXPECT_EQ(Copy(other.devOption.EMFSpool), 0);
    EXPECT_EQ(Copy(other.devOption.OptionValue[2]), 4u);
    EXPECT_EQ(Copy(other.customPapers.nPaperCount), 1);
    FreeSettingRecLists(&other);

    // Without per-page lists the document has no InterSheet section; read back, ten empty lists.
    rec_.apInterSheet[2] = nullptr;
    Doc noLists(Ini_New());
    ASSERT_TRUE(SerializeFullSettingDoc(1, noLists.get(), &rec_));
    for (const std::string& name : Sections(noLists.get())) {
        // rfind with position 0 can match only at the start, so this is a prefix test:
        // "InterSheet3" would give 0, and a name with another beginning gives npos.
        EXPECT_EQ(name.rfind("InterSheet", 0), std::string::npos);
    }
    SETTINGREC back{};
    back.pOemDev = &oem;
    ASSERT_TRUE(SerializeFullSettingDoc(0, noLists.get(), &back));
    // An absent section still yields a list object, but one with no rows and a null row pointer,
    // so callers can use the list without a null check but must not touch its rows.
    for (const INTERSHEETLIST* l : back.apInterSheet) {
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(RowCount(l), 0u);
        EXPECT_EQ(Rows(l), nullptr);
    }
    FreeSettingRecLists(&back);
}

// The largest document the driver writes (every list at its limit, every text at its longest, in
// characters that take three bytes in UTF-8 or two after escaping) saves and loads again whole.
TEST_F(SettingsDocsTest, LargestDocumentFitsTheFileCap)
{
    // Fills a UTF-16 field up to its terminator: bytes / 2 is the room in characters and one is
    // kept back, so a 64-byte field takes 31 characters.
    const auto fill = [](void* field, size_t bytes, char16_t c) {
        SetFieldTextW(field, bytes, std::u16string(bytes / 2 - 1, c).c_str());
    };
    // These vectors own the storage that rec_ points to. They must outlive the serialize calls and
    // must not be resized once an address has been taken.
    std::vector<INTERSHEETLIST> lists(kInterSheetLists);
    std::vector<ISPERPAGE> rows(kInterSheetLists * kMaxPerPageRows);
    for (ISPERPAGE& row : rows) {
        fill(row.szPageNumber, sizeof row.szPageNumber, u'\u4e00');
        fill(row.TabText.szText, sizeof row.TabText.szText, u'\u4e00');
        fill(row.TabText.szFontName, sizeof row.TabText.szFontName, u'\u4e00');
        // The lowest 32-bit value has the longest decimal form, 11 characters with its sign. It is
        // spelled as a subtraction because 2147483648 does not fit an int literal.
        row.nPrintType = -2147483647 - 1;
    }
    for (int n = 0; n < kInterSheetLists; ++n) {
        std::memset(&lists[n], 0, sizeof(INTERSHEETLIST));
        fill(lists[n].szListName, sizeof lists[n].szListName, u'\u4e00');
        // Each list gets its own slice of the shared rows: list 0 starts at row 0, list 1 at
        // kMaxPerPageRows, and so on without overlap.
        lists[n].pPages = &rows[n * kMaxPerPageRows];
        lists[n].dwCount = kMaxPerPageRows;
        rec_.apInterSheet[n] = &lists[n];
    }
    // One vector serves both kinds: the public marks come first and the private ones start at
    // offset kMaxPublicWMarks.
    std::vector<WMINFO> marks(kMaxPublicWMarks + kMaxPrivateWMarks);
    for (WMINFO& m : marks) {
        // A quote doubles in size when escaped, which makes it the longest content for a byte
        // field. The last byte stays 0 from the vector's initialization and ends the string.
        std::memset(m.szKey, '"', sizeof m.szKey - 1);
        fill(m.szWmkTitle, sizeof m.szWmkTitle, u'\u4e00');
        fill(m.szWmkStr, sizeof m.szWmkStr, u'\u4e00');
        fill(m.szFontName, sizeof m.szFontName, u'\u4e00');
    }
    rec_.pPublicWMarks = marks.data();
    rec_.dwPublicWMarkCount = kMaxPublicWMarks;
    rec_.pPrivateWMarks = marks.data() + kMaxPublicWMarks;
    rec_.dwPrivateWMarkCount = kMaxPrivateWMarks;
    std::vector<WMORDER> order(kMaxWMarkOrder);
    for (WMORDER& o : order) {
        fill(o.szName, sizeof o.szName, u'\u4e00');
    }
    rec_.pWMarkOrder = order.data();
    rec_.dwWMarkOrderCount = kMaxWMarkOrder;
    std::vector<OverlayEntry> overlays(kMaxOverlays);
    for (OverlayEntry& o : overlays) {
        std::memset(o.szFname, '\\', sizeof o.szFname - 1);
        std::memset(o.szFormName, '\\', sizeof o.szFormName - 1);
        fill(o.szPath, sizeof o.szPath, u'\u4e00');
    }
    rec_.pOverlays = overlays.data();
    rec_.dwOverlayCount = kMaxOverlays;
    std::memset(oem_.szVXUserName, '"', sizeof oem_.szVXUserName - 1);
    std::memset(oem_.szChapterPage, '"', sizeof oem_.szChapterPage - 1);

    Doc doc(Ini_New());
    ASSERT_TRUE(SerializeFullSettingDoc(1, doc.get(), &rec_));
    // The overlays in both forms: more than either model's document holds.
    ASSERT_TRUE(IniSect_OverlayForms(1, doc.get(), &rec_, nullptr, OverlayForms::Files));
    const std::string dir = testkit::MakeTempDir("largest");
    const std::string path = dir + "/largest.ini";
    ASSERT_TRUE(Ini_SaveFile(doc.get(), settingsfiletest::WindowsPath(path).c_str()));
    const size_t bytes = testkit::ReadFileBytes(path).size();
    Doc loaded(Ini_LoadFile(settingsfiletest::WindowsPath(path).c_str()));
    // The size and the loaded document are already in memory, so the folder can go before the
    // checks, and a failing one below leaves nothing behind.
    testkit::RemoveTree(dir);
    // The sum is three quarters of the cap, so the largest document must leave a quarter of it
    // free, not merely fit.
    EXPECT_LT(bytes, kIniFileMaxBytes / 2 + kIniFileMaxBytes / 4);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Render(loaded.get()), Render(doc.get()));
}

// The preset document's text as a stored preset holds it: the header and the UTF-16 text.
struct StoredPreset {
    EASYSETHDR hdr;
    std::u16string text;
};

// Writes the record as a preset document and packs it the way ReadPresetDoc takes it. It checks
// with EXPECT_TRUE because ASSERT_TRUE needs a function that returns void.
StoredPreset MakePreset(SETTINGREC& rec)
{
    Doc doc(Ini_New());
    EXPECT_TRUE(WritePresetDoc(doc.get(), &rec));
    // The header is taken from the record at this moment, so content flags must be set before the
    // call.
    StoredPreset p{rec.hdr, testkit::W(Render(doc.get()))};
    // The length counts bytes, not characters, and leaves out the terminator: 100 characters give
    // 200.
    p.hdr.dwTextLen = static_cast<DWORD>(p.text.size() * sizeof(char16_t));
    return p;
}

// A preset document: the preset sections only, in their order; read back with the header's
// content flags.
TEST_F(SettingsDocsTest, PresetDocument)
{
    Doc doc(Ini_New());
    ASSERT_TRUE(WritePresetDoc(doc.get(), &rec_));
    // These are the first eight sections of the full document; the device sections and the custom
    // papers are left out.
    const std::vector<std::string> expected = {"DriverInfo",       "EasySetName",    "OEMDEV",
                                               "InterSheet3",      "Overlay",        "Watermark_Private",
                                               "Watermark_Public", "Watermark_Order"};
    EXPECT_EQ(Sections(doc.get()), expected);
    EXPECT_EQ(Render(doc.get()), Fixture("preset_document.ini"));

    struct Case {
        BYTE flags[8];
        bool lists;
        DWORD personal;
        DWORD shared;
        DWORD order;
        WORD copies;
    };
    // With no flag set nothing is taken over, and copies stay at the caller's 9. Flags 1, 3, 4 and
    // 5 bring the lists, the personal mark, the order and the document's 2 copies, while the
    // shared mark appears only in the row with all flags set.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0, 0, 9},
        {{0, 1, 0, 1, 1, 1, 0, 0}, true, 1, 0, 2, 2},
        {{1, 1, 1, 1, 1, 1, 1, 1}, true, 1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        std::memcpy(rec_.hdr.byContent, c.flags, 8);
        const StoredPreset p = MakePreset(rec_);
        OEMDEV oem = BuiltinSettingsTemplate();
        // 9 differs from the document's 2, so nCopies alone shows whether the stored settings were
        // applied.
        oem.nCopies = 9;
        SETTINGREC* read = ReadPresetDoc(&p.hdr, p.text.data(), &oem);
        ASSERT_NE(read, nullptr);
        // The record points to the caller's OEMDEV and holds no copy, so oem has to live as long
        // as the record is used.
        EXPECT_EQ(read->pOemDev, &oem);
        EXPECT_EQ(oem.nCopies, c.copies);
        EXPECT_EQ(read->apInterSheet[2] != nullptr, c.lists);
        EXPECT_EQ(read->dwPrivateWMarkCount, c.personal);
        EXPECT_EQ(read->dwPublicWMarkCount, c.shared);
        EXPECT_EQ(read->dwWMarkOrderCount, c.order);
        EXPECT_EQ(std::memcmp(&read->hdr, &p.hdr, sizeof p.hdr), 0);
        FreeSettingRec(read);
    }
}

// A damaged preset reads nothing: no record, and the caller's settings as they were.
TEST_F(SettingsDocsTest, DamagedPresetChangesNothing)
{
    rec_.hdr.byContent[4] = 1;
    rec_.hdr.byContent[5] = 1;
    const StoredPreset good = MakePreset(rec_);
    struct Case {
        const char* what;
        std::u16string text;
        DWORD error;
    };
    std::u16string hostile = good.text;
    const size_t at = hostile.find(u"WMOrderCnt=2");
    ASSERT_NE(at, std::u16string::npos);
    // The 12 characters replaced are exactly "WMOrderCnt=2", so the count becomes -1 and the rest
    // of the text stays valid.
    hostile.replace(at, 12, u"WMOrderCnt=-1");
    std::u16string tooLong = good.text;
    tooLong.replace(tooLong.find(u"szVXSectionName=\"\""), 18, u"szVXSectionName=\"0123456789\"");
    // The last two rows separate two refusals: an empty text has length 0 and is a bad parameter,
    // whereas a leading NUL has a proper length and is bad data.
    const Case cases[] = {
        {"negative order count", hostile, ERROR_INVALID_DATA},
        {"text too long for its field", tooLong, ERROR_INSUFFICIENT_BUFFER},
        {"empty text", u"", ERROR_INVALID_PARAMETER},
        {"NUL first", std::u16string(1, u'\0') + good.text, ERROR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the good header and changes only the length to suit its own text,
        // so the refusal comes from the text.
        EASYSETHDR hdr = good.hdr;
        hdr.dwTextLen = static_cast<DWORD>(c.text.size() * sizeof(char16_t));
        OEMDEV oem = BuiltinSettingsTemplate();
        oem.nCopies = 9;
        const OEMDEV before = oem;
        // Clearing the error first ensures that the code checked below was set by this call and
        // not left by an earlier case.
        SetLastError(0);
        EXPECT_EQ(ReadPresetDoc(&hdr, c.text.data(), &oem), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        // The order count stands in the last section, behind OEMDEV, so this comparison would
        // catch settings applied before the whole text had been read.
        EXPECT_EQ(std::memcmp(&oem, &before, sizeof oem), 0);
    }
    // A text without the order section (flag 5 set) reads an empty order.
    std::u16string noOrder = good.text.substr(0, good.text.find(u"[Watermark_Order]"));
    EASYSETHDR hdr = good.hdr;
    // The length must follow the shortened text; the old value would let the read run past the end
    // of noOrder.
    hdr.dwTextLen = static_cast<DWORD>(noOrder.size() * sizeof(char16_t));
    OEMDEV oem{};
    SETTINGREC* read = ReadPresetDoc(&hdr, noOrder.data(), &oem);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->dwWMarkOrderCount, 0u);
    EXPECT_EQ(read->pWMarkOrder, nullptr);
    FreeSettingRec(read);
    EXPECT_EQ(ReadPresetDoc(nullptr, noOrder.data(), &oem), nullptr);
    EXPECT_EQ(ReadPresetDoc(&hdr, noOrder.data(), nullptr), nullptr);
    // Releasing null must do nothing; the test passes if the call returns.
    FreeSettingRec(nullptr);
}

}  // namespace
