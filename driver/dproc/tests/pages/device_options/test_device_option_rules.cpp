// The Device Options page's rules on the device option block alone: the input-tray chain, a value
// chosen by its option id, the address check and the stored passphrase, and the columns of the
// tray media list.
#include <cstring>
#include <string>
#include <vector>

#include "common/crypto/password_protect.h"
#include "dproc/dialogs/paper/tray_media_list.h"
#include "dproc/pages/device_options/device_acquisition.h"
#include "dproc/pages/device_options/device_option_rules.h"
#include "testkit/testkit.h"

namespace {

// A small installable-option list: a single-value option, the paper feed unit, three trays, and an
// option whose values have neither prefix.
struct OptionTable {
    // Row list `i` holds the values of option `i` in `defs`, so both vectors grow together in Add.
    // All options must be added before the first Defs call: Defs appends an end row to `defs`, and
    // an option added after it would sit behind the end of the list and no longer share its index
    // with `values`.
    std::vector<std::vector<OPTIONROW>> values;
    std::vector<DEVOPTIONDEF> defs;

    void Add(const char* key, std::vector<const char*> valueKeys)
    {
        std::vector<OPTIONROW> rows;
        for (size_t v = 0; v < valueKeys.size(); ++v) {
            OPTIONROW row{};
            std::strncpy(row.hd.szKey, valueKeys[v], sizeof row.hd.szKey - 1);
            // Read before this option joins `defs`, so the first option's values start at 100 and
            // those of option 3 are 400 and 401. The ids stay distinct across options while each
            // has at most 100 values; the option's own id is simply its index.
            row.hd.nId = static_cast<LONG>(100 * (defs.size() + 1) + v);
            rows.push_back(row);
        }
        // An all-zero row ends the value list; counting stops there, so OpMemory has two rows
        // stored but a count of 1.
        rows.push_back(OPTIONROW{});
        values.push_back(std::move(rows));
        DEVOPTIONDEF def{};
        std::strncpy(def.hd.szKey, key, sizeof def.hd.szKey - 1);
        def.hd.nId = static_cast<LONG>(defs.size());
        defs.push_back(def);
    }
    // Links each option to its rows only now, so that the pointers lead into this table even if it
    // was copied after Add. The result points into `defs`: the table must outlive it, which is why
    // the tests keep `t` in a local variable beside it.
    const DEVOPTIONDEF* Defs()
    {
        for (size_t i = 0; i < values.size(); ++i) {
            defs[i].pValues = values[i].data();
        }
        // The empty key marks the end row, so a second call finds it and adds no other.
        if (defs.empty() || defs.back().hd.szKey[0]) {
            defs.push_back(DEVOPTIONDEF{});
        }
        return defs.data();
    }
};

// The tests address options and values by position here, so a new or moved entry shifts every
// index in their expected lists.
OptionTable SampleOptions()
{
    OptionTable t;
    t.Add("OpMemory", {"Mem512"});                                           // 0
    t.Add("OpInTrayUnit", {"DisOpInTrayUnit", "EnaOpInTrayUnit"});           // 1
    t.Add("OpInTray1", {"DisOpInTray1", "EnaOpInTray1"});                    // 2
    t.Add("OpInTray2", {"DisOpInTray2", "EnaOpInTray2"});                    // 3
    t.Add("opintray3", {"EnaOpInTray3A", "DisOpInTray3", "EnaOpInTray3B"});  // 4: case and order differ
    t.Add("OpInTrayLCT", {"Installed", "NotInstalled"});                     // 5: no Ena/Dis value
    return t;
}

TEST(DeviceOptionRulesTest, InTrayNumbers)
{
    // The whole number is read, not just one digit (12). A key with the prefix but no number gives
    // 0, which the unit shares with the bare prefix; a key without the prefix, or null, gives -1.
    // Case is ignored.
    const struct {
        const char* key;
        int number;
    } cases[] = {{"OpInTray1", 1}, {"OpInTray12", 12}, {"OPINTRAY3", 3}, {"OpInTrayUnit", 0},
                 {"OpInTray", 0},  {"OpInTra", -1},    {"OpHDD", -1},    {nullptr, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(InTrayOptionNumber(c.key), c.number) << (c.key ? c.key : "(null)");
    }
}

TEST(DeviceOptionRulesTest, TrayChainBothWays)
{
    // {changed option, chosen value key, values before, values after} (indexes into each list).
    const struct {
        const char* name;
        int option;
        int value;
        std::vector<DWORD> before;
        std::vector<DWORD> after;
    } cases[] = {
        {"Ena on tray 3 enables trays 1, 2 and the unit", 4, 0, {0, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 0, 1}},
        {"Dis on tray 2 disables tray 3 and above only", 3, 0, {0, 1, 1, 1, 0, 0}, {0, 1, 1, 0, 1, 0}},
        {"Dis on the unit (number 0) disables every numbered tray", 1, 0, {0, 1, 1, 1, 2, 0}, {0, 0, 0, 0, 1, 0}},
        {"Ena on tray 1 enables the unit only", 2, 1, {0, 0, 0, 0, 1, 0}, {0, 1, 1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        OptionTable t = SampleOptions();
        const DEVOPTIONDEF* defs = t.Defs();
        DEVOPTION dev{};
        for (size_t i = 0; i < c.before.size(); ++i) {
            dev.OptionValue[i] = c.before[i];
        }
        // The setter takes ids, not positions: the first case passes option id 4 and value id 500.
        ASSERT_TRUE(SetDevOptionValueById(&dev, defs, defs[c.option].hd.nId, defs[c.option].pValues[c.value].hd.nId))
            << c.name;
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(dev.OptionValue[i], c.after[i]) << c.name << ", option " << defs[i].hd.szKey;
        }
    }
}

TEST(DeviceOptionRulesTest, OnlyOptionsWithChoicesAreListed)
{
    OptionTable t = SampleOptions();
    const DEVOPTIONDEF* defs = t.Defs();
    EXPECT_EQ(CountOptionValues(defs[0]), 1) << "a single value: not offered";
    EXPECT_EQ(CountOptionValues(defs[4]), 3);
    EXPECT_EQ(FindDevOptionIndex(defs, defs[4].hd.nId), 4);
    // No option carries this id, and -1 cannot be mistaken for an index.
    EXPECT_EQ(FindDevOptionIndex(defs, 4242), -1);
}

TEST(DeviceOptionRulesTest, UnknownValueOrOptionChangesNothing)
{
    OptionTable t = SampleOptions();
    const DEVOPTIONDEF* defs = t.Defs();
    DEVOPTION dev{};
    // A value other than zero, so that a wrongful reset to the first value would show up in the
    // comparison.
    dev.OptionValue[3] = 1;
    DEVOPTION before = dev;
    EXPECT_FALSE(SetDevOptionValueById(&dev, defs, defs[3].hd.nId, 99999));
    EXPECT_EQ(std::memcmp(&dev, &before, sizeof dev), 0);
    // An unknown option id falls back to the first option, which has no such value either.
    EXPECT_FALSE(SetDevOptionValueById(&dev, defs, 4242, defs[3].pValues[0].hd.nId));
    EXPECT_EQ(std::memcmp(&dev, &before, sizeof dev), 0);
    // Option 0 and value 100 both exist in this table, so the null block is the reason for the
    // refusal.
    EXPECT_FALSE(SetDevOptionValueById(nullptr, defs, 0, 100));
}

TEST(DeviceOptionRulesTest, DeviceAddresses)
{
    const std::string longest(62, 'a');
    // Colons pass only as part of an IPv6 literal, with or without brackets, so a port suffix is
    // refused, and so are brackets around a plain name. In the last entry the escape ends at `1b`,
    // since `h` is no hex digit; the string is one control character followed by "host".
    const struct {
        std::string address;
        bool valid;
    } cases[] = {
        {"127.0.0.10", true}, {"printer-3.example.net", true},
        {"[fe80::1]", true},  {"fe80::1", true},
        {longest, true},      {longest + "a", false},  // 63 characters do not fit the address field
        {"", false},          {"host/path", false},
        {"host\"x", false},   {"host'x", false},
        {"a b", false},       {"user@host", false},
        {"host:8080", false}, {"-host", false},
        {"host%0a", false},   {"[host]", false},
        {"\x1bhost", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidDeviceAddress(c.address.c_str()) != FALSE, c.valid) << c.address;
    }
    EXPECT_FALSE(IsValidDeviceAddress(nullptr));
}

class PassphraseStoreTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        // The encryption settings outlive a single test. They are saved before the first assertion
        // because TearDown runs even when SetUp fails, and it writes `saved_` back.
        GetUIEncryptionSettings(&saved_);
        ASSERT_FALSE(testkit::MakeSamplePrinter(ZPLAT_SAMPLE_PRINTER_NAME, true).empty());
        printer_ = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override
    {
        // Null when SetUp stopped before the printer was opened.
        if (printer_) {
            ClosePrinter(printer_);
        }
        SetUIEncryptionSettings(&saved_);
        testkit::PlatformTest::TearDown();
    }
    UIENCRYPTION saved_{};
    HANDLE printer_ = nullptr;
};

TEST_F(PassphraseStoreTest, StoredOnlyEnciphered)
{
    const UIENCRYPTION aes{kPasswordAes, 0, 0};
    SetUIEncryptionSettings(&aes);
    const char kSecret[] = "Tr0ub4dor&3-passphrase";  // 22 characters: the last shown keeps 20
    DEVOPTION dev{};
    CHAR last[kPassphraseChars + 1] = {};
    ASSERT_TRUE(StorePassphraseText(printer_, &dev, kSecret, last));
    EXPECT_GT(dev.wDevPassphraseLen, 0);
    EXPECT_LE(dev.wDevPassphraseLen, sizeof dev.szDevPassphrase);
    // Built with the field's full length, so a zero byte in the cipher text does not cut the
    // search short.
    const std::string stored(reinterpret_cast<const char*>(dev.szDevPassphrase), sizeof dev.szDevPassphrase);
    EXPECT_EQ(stored.find("Tr0ub4dor"), std::string::npos) << "no part of the passphrase in clear";
    // `last` receives only the first 20 characters, "Tr0ub4dor&3-passphra"; the stored form keeps
    // all 22, as reading it back shows.
    EXPECT_STREQ(last, std::string(kSecret, 20).c_str());
    CHAR back[kPassphraseInputChars + 1] = {};
    LoadStoredPassphrase(printer_, &dev, back, sizeof back);
    EXPECT_STREQ(back, kSecret);

    // An empty text clears the field.
    ASSERT_TRUE(StorePassphraseText(printer_, &dev, "", last));
    EXPECT_EQ(dev.wDevPassphraseLen, 0);
    // A length of 0 is not enough: the old cipher text must be wiped from the field as well.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dev.szDevPassphrase), 73), std::string(73, '\0'));
}

TEST_F(PassphraseStoreTest, PlainModeStoresNothing)
{
    const UIENCRYPTION plain{kPasswordPlain, 0, 0};
    SetUIEncryptionSettings(&plain);
    DEVOPTION dev{};
    // Old content and a length are put in first, so the zeros afterwards prove that the refused
    // call cleared them. FALSE here does not mean that the block is unchanged.
    std::memset(dev.szDevPassphrase, 'x', sizeof dev.szDevPassphrase);
    dev.wDevPassphraseLen = 5;
    CHAR last[kPassphraseChars + 1] = {};
    EXPECT_FALSE(StorePassphraseText(printer_, &dev, "secret", last));
    EXPECT_EQ(dev.wDevPassphraseLen, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dev.szDevPassphrase), 73), std::string(73, '\0'));
    // Starts as "?", so the empty result must have been written by the load.
    CHAR back[21] = {'?'};
    LoadStoredPassphrase(printer_, &dev, back, sizeof back);
    EXPECT_STREQ(back, "");
}

TEST(TrayMediaListTest, ColumnsAndSelectableKeys)
{
    // {media dialog type, columns shown (size .. hole), attributes the user may choose}
    const struct {
        LONG type;
        std::vector<bool> shown;
        std::vector<bool> selectable;
    } cases[] = {
        {1, {true, true, true, true, true, true}, {true, true, true, true, true, true}},
        {2, {true, true, true, false, true, true}, {true, true, true, false, true, true}},
        {3, {true, true, true, false, false, false}, {false, false, true, false, false, false}},
    };
    for (const auto& c : cases) {
        // Starts at 1 for the tray's own column, which is no attribute; type 3 adds three to it
        // and reaches 4.
        int columns = 1;
        for (int a = 0; a < TMA_Count; ++a) {
            EXPECT_EQ(IsTrayMediaColumnShown(a, c.type) != FALSE, c.shown[a]) << "type " << c.type << " attr " << a;
            EXPECT_EQ(IsMediaKeySelectable(a, c.type) != FALSE, c.selectable[a]) << "type " << c.type << " attr " << a;
            columns += c.shown[a] ? 1 : 0;
        }
        if (c.type == 3) {
            EXPECT_EQ(columns, 4) << "tray, size, orientation, type";
        }
    }
}

}  // namespace
