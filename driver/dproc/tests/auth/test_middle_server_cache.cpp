// The middle-server setting cache: when a connection keeps it current, what it stores (a round
// trip of every kind, the limits of the formats), what it refuses to read back, and whether
// entered values still fit it.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/system/byte_order.h"
#include "common/system/printer_info.h"
#include "common/system/user_registry.h"
#include "dproc/auth/middle_server_cache.h"
#include "dproc/startup/model_settings.h"
#include "dproc/tests/auth/vlnt_fixture.h"

namespace dproctest {
namespace {

// strncpy fills the rest of the field with zeros but adds no terminator when the text is as long
// as the field, so texts passed here must be shorter than their field.
void Put(char* field, size_t size, const char* text) { std::strncpy(field, text, size); }

// A setting with one item of every kind, every field of each kind's area filled.
std::unique_ptr<MSSETTING> EveryKind()
{
    // make_unique value-initialises the setting, so whatever is not set below starts as zero. The
    // byte-wise comparisons of whole items and of the whole setting rely on that.
    auto s = std::make_unique<MSSETTING>();
    Put(s->szHead, sizeof s->szHead, "HEAD TEXT");
    Put(s->szTail, sizeof s->szTail, "TAIL TEXT");
    s->nCount = 10;
    for (int i = 0; i < 10; ++i) {
        MSITEM& it = s->Items[i];
        // Number and kind are both the index plus one, so Items[n] has kind n + 1. The areas
        // filled after the loop follow from this: it[5].List belongs to the item of kind 6.
        it.byNumber = static_cast<BYTE>(i + 1);
        it.byKind = static_cast<BYTE>(i + 1);
        it.byDisplay = 1;
        it.byInput = 3;
        Put(it.szTitle, sizeof it.szTitle, ("Title " + std::to_string(i + 1)).c_str());
        Put(it.szDescription, sizeof it.szDescription, "A description that is not shown");
        Put(it.szKey, sizeof it.szKey, ("key" + std::to_string(i + 1)).c_str());
        Put(it.szShort, sizeof it.szShort, "short");
    }
    MSITEM* it = s->Items;
    Put(it[0].Text.szDefault, 128, "default text");
    it[0].Text.byEditStyle = 2;
    it[0].Text.byCharClass = 3;
    it[0].Text.byMinLen = 1;
    it[0].Text.byMaxLen = 40;
    // The first value is the default and the last two are the minimum and maximum. The negative
    // default makes the round trip cover a sign, and its stored ciphertext is checked for "-5"
    // later.
    it[1].Number = {-5, 1, 9, {}, -100, 100};
    it[2].YesNo.byDefault = 1;
    Put(it[2].YesNo.szLabel1, 32, "Yes please");
    Put(it[2].YesNo.szLabel0, 32, "No thanks");
    MSDATEDATA& d = it[3].Date;
    d.nYear = 2024;
    Put(d.szMonth, 8, "7");
    Put(d.szDay, 8, "31");
    Put(d.szHour, 8, "23");
    Put(d.szMinute, 8, "59");
    Put(d.szTzHour, 8, "-12");
    Put(d.szTzMinute, 8, "30");
    d.byFormat = 4;
    d.byPrevious = 1;
    Put(it[4].szFixed, 128, "A fixed text");
    // The default names a choice by its key, not by its position: "B" is the second of the two
    // choices below.
    Put(it[5].List.szDefaultKey, 32, "B");
    it[5].List.byCarried = 5;
    it[5].List.Choices.byCount = 2;
    Put(it[5].List.Choices.Choices[0].szKey, 32, "A");
    Put(it[5].List.Choices.Choices[0].szText, 128, "First choice");
    Put(it[5].List.Choices.Choices[1].szKey, 32, "B");
    Put(it[5].List.Choices.Choices[1].szText, 128, "Second choice");
    it[6].Kind7.byFirst = 3;
    it[6].Kind7.bySecond = 4;
    for (int t = 0; t < 20; ++t) {
        Put(it[6].Kind7.szTexts[t], 32, ("seven " + std::to_string(t)).c_str());
    }
    it[6].Kind7.Choices.byCount = 1;
    Put(it[6].Kind7.Choices.Choices[0].szKey, 32, "X");
    // Kinds 9 and 10 share one structure, so both get the same contents. Items[7], of kind 8, gets
    // nothing beyond the fields set in the loop.
    for (MSTEXT2DATA* t : {&it[8].Text9, &it[9].Text10}) {
        Put(t->szDefault, 128, "nine or ten");
        t->byAfter = 6;
        Put(t->szText32, 32, "thirty-two");
        Put(t->szText16, 16, "sixteen");
        t->byCharClass = 2;
        t->byMinLen = 1;
        t->byMaxLen = 0;
    }
    return s;
}

class CacheTest : public VlntTest {
protected:
    // The cache's registry value as stored, or empty.
    std::vector<BYTE> StoredValue()
    {
        // The cache value lies in a subkey of the printer's key for the user. StoreValue builds
        // the same path, so a value planted there is the one ReadControlInfo finds.
        WCHAR path[1024];
        EXPECT_TRUE(BuildUserPrinterKeyPath(printer_, GetVendorName(), path, 1000));
        std::u16string key = std::u16string(path) + u"\\" + kMsCacheSubkey;
        HKEY k = nullptr;
        std::vector<BYTE> bytes;
        if (OpenCurrentUserKey(FALSE, key.c_str(), &k) == ERROR_SUCCESS) {
            DWORD size = 0;
            DWORD type = 0;
            // The first query passes no buffer and yields the size, and the second fills a vector
            // of exactly that size. A missing key or value leaves the vector empty.
            if (RegQueryValueExW(k, kMsCacheValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
                bytes.resize(size);
                RegQueryValueExW(k, kMsCacheValue, nullptr, &type, bytes.data(), &size);
            }
            RegCloseKey(k);
        }
        return bytes;
    }
    // Writes raw bytes in place of the cache without going through WriteControlInfo, so a test can
    // plant a value of the wrong size or with a changed header.
    void StoreValue(const std::vector<BYTE>& bytes)
    {
        WCHAR path[1024];
        ASSERT_TRUE(BuildUserPrinterKeyPath(printer_, GetVendorName(), path, 1000));
        std::u16string key = std::u16string(path) + u"\\" + kMsCacheSubkey;
        HKEY k = nullptr;
        ASSERT_EQ(OpenCurrentUserKey(TRUE, key.c_str(), &k), ERROR_SUCCESS);
        RegSetValueExW(k, kMsCacheValue, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(k);
    }
    // The cached id, or -1 without a valid cache.
    long long CachedId()
    {
        // The id is widened to 64 bits so that -1 cannot clash with a real one: 0xFFFFFFFF comes
        // back as 4294967295. Passing null for the setting asks for the id alone.
        DWORD id = 0;
        return ReadControlInfo(printer_, &id, nullptr) ? static_cast<long long>(id) : -1;
    }
};

TEST_F(CacheTest, ConnectionsKeepTheCacheCurrent)
{
    // One printer's cache through a sequence of connections; each row is one connection.
    struct Step {
        const char* what;
        bool interim;  // the model allows middle-server authentication
        std::string device;
        bool fetched;      // the setting was asked of the device
        long long cached;  // the cache's id afterwards, -1 none
    } const steps[] = {
        {"a middle-server device fills the cache", true, "auth = MiddleServer\nms-id = 5\nms-head = H\n", true, 5},
        {"the same id: nothing fetched", true, "auth = MiddleServer\nms-id = 5\nms-head = H\n", false, 5},
        {"a changed id: fetched again", true, "auth = MiddleServer\nms-id = 6\nms-head = H\n", true, 6},
        {"the model's switch off: the cache untouched", false, "auth = Server\n", false, 6},
        {"a device of another type: the cache deleted", true, "auth = Server\n", false, -1},
        {"filled again", true, "auth = MiddleServer\nms-id = 7\nms-head = H\n", true, 7},
        {"a fetch that fails: the cache deleted", true,
         "auth = MiddleServer\nms-id = 8\nms-head = H\nfail = VLNTGetMiddleServerSetting\n", true, -1},
    };
    // The rows depend on their order, because each connection meets the cache the row before left.
    // Id 5 is fetched once and then reused, 6 replaces it, and the fourth row must still find 6.
    // The fourth and fifth rows use the same device text and differ only in the model's switch.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SetInterim(s.interim);
        Device(s.device);
        VLNTCONN* conn = VLNT_StartupAndGetAuth(printer_, kDeviceAddress);
        // A connection is expected in every row, even the one whose fetch fails: losing the
        // setting must not fail the startup.
        ASSERT_NE(conn, nullptr);
        VLNT_Cleanup(conn);
        // Counts the calls recorded for this row. The failing fetch in the last row counts as one
        // call too, though it leaves no cache.
        EXPECT_EQ(Calls(TakeRecord(), "VLNTGetMiddleServerSetting").size(), s.fetched ? 1u : 0u);
        EXPECT_EQ(CachedId(), s.cached);
    }
}

TEST_F(CacheTest, ASettingOfEveryKindComesBackAsItWas)
{
    auto in = EveryKind();
    // The four bytes of this id all differ, so a swapped or truncated id would show in the
    // comparison below.
    WriteControlInfo(printer_, 0x12345678, in.get());
    auto out = std::make_unique<MSSETTING>();
    DWORD id = 0;
    ASSERT_TRUE(ReadControlInfo(printer_, &id, out.get()));
    EXPECT_EQ(id, 0x12345678u);
    for (int i = 0; i < 10; ++i) {
        // Comparing item by item first names the item that differs. The comparison of the whole
        // setting afterwards also covers the head, the tail, the count and the unused items.
        EXPECT_EQ(std::memcmp(&in->Items[i], &out->Items[i], sizeof(MSITEM)), 0) << "item " << i + 1;
    }
    EXPECT_EQ(std::memcmp(in.get(), out.get(), sizeof(MSSETTING)), 0);

    // Every text is stored enciphered: no plain text of the items or the tail is in the value.
    const std::vector<BYTE> stored = StoredValue();
    // This has to stop the test on failure, since the stored bytes are read through a CONTROLINFO
    // pointer further down.
    ASSERT_EQ(stored.size(), sizeof(CONTROLINFO));
    // The string is built from a range, so it keeps embedded zero bytes and the searches below
    // cover the whole value, not just the part up to the first zero.
    const std::string bytes(stored.begin(), stored.end());
    for (const char* text : {"default text", "Title 1", "key1", "TAIL TEXT", "First choice", "thirty-two"}) {
        EXPECT_EQ(bytes.find(text), std::string::npos) << text;
    }
    EXPECT_NE(bytes.find("HEAD TEXT"), std::string::npos);  // the head text is kept plain
    // The kind 2 default is the ciphertext of "-5".
    const auto* ci = reinterpret_cast<const CONTROLINFO*>(stored.data());
    const auto* number = reinterpret_cast<const CINUMBERDATA*>(ci->Items[1].Data);
    // One byte more than the 33 copied from the field, so the text stays terminated whatever the
    // ciphertext holds.
    char text[34] = {};
    std::memcpy(text, number->Default, 33);
    // The length is loaded from its byte offset as a little-endian word, which does not depend on
    // the alignment of the field within the stored value.
    const WORD len = LoadLe16(reinterpret_cast<const BYTE*>(number) + offsetof(CINUMBERDATA, wDefaultLen));
    // Deciphers in place: the buffer holds the ciphertext before the call and the plain text after
    // it. A result above zero means success.
    ASSERT_GT(DecryptRegPassword(printer_, text, len, 33), 0);
    EXPECT_STREQ(text, "-5");
}

TEST_F(CacheTest, TheFormatsLimitsHold)
{
    auto in = EveryKind();
    // A title filling its 64 bytes, a list stating 30 choices, and 12 items of which 10 fit.
    std::memset(in->Items[0].szTitle, 'T', sizeof in->Items[0].szTitle);
    in->Items[5].List.Choices.byCount = 30;
    // The setting itself has room for items 11 and 12, but the cache format does not. They are
    // copies of a filled item, so finding zeros there after the read shows they were dropped.
    in->nCount = 12;
    in->Items[10] = in->Items[0];
    in->Items[11] = in->Items[0];
    WriteControlInfo(printer_, 1, in.get());
    auto out = std::make_unique<MSSETTING>();
    ASSERT_TRUE(ReadControlInfo(printer_, nullptr, out.get()));
    // The stated count comes back unchanged although two items were dropped, so a reader cannot
    // take nCount as the number of items present. The choice count, in contrast, is cut from 30 to
    // 20.
    EXPECT_EQ(out->nCount, 12);
    EXPECT_EQ(std::string(out->Items[0].szTitle), std::string(63, 'T'));
    EXPECT_EQ(out->Items[5].List.Choices.byCount, 20);
    const MSITEM zero = {};
    EXPECT_EQ(std::memcmp(&out->Items[10], &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(&out->Items[11], &zero, sizeof zero), 0);
}

TEST_F(CacheTest, OnlyAnExactCacheIsRead)
{
    auto in = EveryKind();
    WriteControlInfo(printer_, 9, in.get());
    // The good value serves as the base of each case, so each differs from a readable cache in a
    // single respect: one byte less or more than 54,752, the version, or the last letter of the
    // magic.
    const std::vector<BYTE> good = StoredValue();
    ASSERT_EQ(good.size(), sizeof(CONTROLINFO));
    struct Case {
        const char* what;
        std::vector<BYTE> value;
    };
    std::vector<BYTE> shorter(good.begin(), good.end() - 1);
    std::vector<BYTE> longer = good;
    longer.push_back(0);
    std::vector<BYTE> version = good;
    const double almost = 31.0599;
    std::memcpy(&version[offsetof(CONTROLINFO, dVersion)], &almost, sizeof almost);
    std::vector<BYTE> magic = good;
    magic[3] = 'J';
    const Case cases[] = {
        {"54,751 bytes", shorter}, {"54,753 bytes", longer}, {"version 31.0599", version}, {"magic VXCJ", magic}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreValue(c.value);
        // Marker values in both outputs show that a refused read leaves them as they were.
        DWORD id = 0xAAAA;
        auto out = std::make_unique<MSSETTING>();
        out->nCount = 77;
        EXPECT_FALSE(ReadControlInfo(printer_, &id, out.get()));
        EXPECT_EQ(id, 0xAAAAu);
        EXPECT_EQ(out->nCount, 77);
    }
    // Putting the good bytes back through the same helper shows that the refusals came from the
    // changes, not from the way the values were stored.
    StoreValue(good);
    EXPECT_EQ(CachedId(), 9);
    DeleteControlInfo(printer_);
    EXPECT_EQ(CachedId(), -1);
}

TEST_F(CacheTest, EnteredValuesFitTheCachedSettingOrNot)
{
    auto setting = EveryKind();
    setting->nCount = 3;
    WriteControlInfo(printer_, 40, setting.get());
    // Builds fresh settings for each case, so that no change leaks into the next. They agree with
    // the cache in id, count, keys and kinds; the entered texts are left out, as the check passes
    // without them.
    auto matching = [&] {
        auto oem = std::make_unique<OEMDEV>();
        oem->byUserType = 1;
        // The pointer leads into the settings themselves, so what is written through it is part of
        // the returned object.
        MSLOGINVALUES* v = MsLoginValuesOf(oem.get());
        v->dwSettingId = 40;
        v->nCount = 3;
        for (int i = 0; i < 3; ++i) {
            std::memcpy(v->Values[i].szKey, setting->Items[i].szKey, 32);
            v->Values[i].byKind = setting->Items[i].byKind;
        }
        return oem;
    };
    struct Case {
        const char* what;
        void (*change)(OEMDEV*);
        BOOL current;
    } const cases[] = {
        {"the values of the cached setting", [](OEMDEV*) {}, TRUE},
        {"the public user", [](OEMDEV* o) { o->byUserType = 0, MsLoginValuesOf(o)->dwSettingId = 1; }, TRUE},
        {"another setting id", [](OEMDEV* o) { MsLoginValuesOf(o)->dwSettingId = 41; }, FALSE},
        {"one key different", [](OEMDEV* o) { MsLoginValuesOf(o)->Values[2].szKey[0] = 'X'; }, FALSE},
        {"one kind different", [](OEMDEV* o) { MsLoginValuesOf(o)->Values[1].byKind = 1; }, FALSE},
        {"fewer values", [](OEMDEV* o) { MsLoginValuesOf(o)->nCount = 2; }, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto oem = matching();
        c.change(oem.get());
        // The public user passes even with setting id 1 against the cached 40, because there are
        // no entered values to compare. For the entered user, one difference in id, key, kind or
        // count is enough to fail.
        EXPECT_EQ(MiddleServerValuesCurrent(printer_, oem.get(), nullptr), c.current);
    }
    // No values match a setting without items, nor a setting of more items than values can hold.
    for (SHORT count : {0, 12}) {
        setting->nCount = count;
        WriteControlInfo(printer_, 40, setting.get());
        auto oem = matching();
        // The count is made equal to the cached one, so the refusal must come from 0 or 12 itself
        // and not from a mismatch of counts.
        MsLoginValuesOf(oem.get())->nCount = count;
        EXPECT_FALSE(MiddleServerValuesCurrent(printer_, oem.get(), nullptr)) << count;
    }
    DeleteControlInfo(printer_);
    EXPECT_FALSE(MiddleServerValuesCurrent(printer_, matching().get(), nullptr));
}

TEST_F(CacheTest, ADeviceSettingOfTooManyItemsIsCachedAsFarAsItFits)
{
    // 120 items stated, 30 choices stated for lists of one, texts longer than their fields (which
    // the simulator cuts without a terminator): the simulator writes its 12 items, the client
    // caches 10 and the stated count.
    const std::string title(70, 't');
    // With the title of 70 characters for a field of 64, this choice text of 140 for a field of
    // 128 must come back as 63 and 127 characters plus a terminator.
    const std::string choice(140, 'c');
    std::string items;
    for (int i = 0; i < 12; ++i) {
        items += "ms-item = kind=6 key=k" + std::to_string(i) + " title=" + title + " default=d\nms-choice = a " +
                 choice + "\n";
    }
    SetInterim(true);
    Device("auth = MiddleServer\nms-id = 3\nms-head = H\nms-count = 120\nchoice-count = 30\n" + items);
    VLNTCONN* conn = VLNT_StartupAndGetAuth(printer_, kDeviceAddress);
    ASSERT_NE(conn, nullptr);
    VLNT_Cleanup(conn);
    auto out = std::make_unique<MSSETTING>();
    ASSERT_TRUE(ReadControlInfo(printer_, nullptr, out.get()));
    EXPECT_EQ(out->nCount, 120);
    // Index 9 is the last item the cache holds, and index 10 the first one dropped, whose kind
    // therefore reads as zero.
    EXPECT_EQ(out->Items[9].byKind, 6);
    EXPECT_EQ(out->Items[10].byKind, 0);
    EXPECT_EQ(std::strlen(out->Items[0].szTitle), 63u);
    EXPECT_EQ(out->Items[0].List.Choices.byCount, 20);
    EXPECT_EQ(std::strlen(out->Items[0].List.Choices.Choices[0].szText), 127u);
}

}  // namespace
}  // namespace dproctest
