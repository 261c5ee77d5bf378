// The stamps a device registers for copy protection: replies from the device simulator and replies
// made by hand that try to overrun their entries or the reply, and what the stamp list then shows.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/auth/vlnt_client.h"
#include "dproc/dialogs/stamps/copy_protect_stamps.h"
#include "dproc/tests/auth/vlnt_fixture.h"
#include "dproc/texts/option_texts.h"

namespace dproctest {
namespace {

// What the stamp list shows, in order.
std::vector<std::u16string> ListTexts()
{
    std::vector<std::u16string> out;
    for (const OPTIONROW146* row = GetOptionRows<OPTIONROW146>(OT_CPE_String); row && row->hd.szKey[0]; ++row) {
        std::u16string text;
        if (StampListText(*row, &text)) {
            out.push_back(text);
        }
    }
    return out;
}

// The fixed stamps and the unregistered device slots with the model's texts, then `slots` (the
// entries of slots 1-8 as the list shows them; empty: the model's text).
std::vector<std::u16string> Expected(std::vector<std::u16string> slots)
{
    std::vector<std::u16string> out = {u"INVALID COPY", u"COPY",  u"INVALID",    u"INTERNAL USE ONLY",
                                       u"CONFIDENTIAL", u"DRAFT", u"TOP SECRET", u"ILLEGAL COPY"};
    slots.resize(8);
    for (size_t i = 0; i < 8; ++i) {
        if (slots[i] == u"-") {
            continue;  // left out
        }
        out.push_back(slots[i].empty() ? u"Device Stamp " + std::u16string(1, static_cast<char16_t>(u'1' + i))
                                       : slots[i]);
    }
    return out;
}

// A reply made by hand: the stated count, then (flag, text bytes) per entry, written unbounded
// into a buffer of `bytes` (what does not fit is cut).
std::vector<BYTE> Reply(SHORT count, const std::vector<std::pair<BYTE, std::string>>& entries, size_t bytes = 388)
{
    std::vector<BYTE> r(bytes, 0);
    std::vector<BYTE> full(8 + 48 * 8 + 64, 0);
    std::memcpy(full.data(), &count, sizeof count);
    for (size_t i = 0; i < entries.size(); ++i) {
        full[8 + 48 * i] = entries[i].first;
        std::memcpy(&full[9 + 48 * i], entries[i].second.data(), entries[i].second.size());
    }
    std::memcpy(r.data(), full.data(), bytes);
    return r;
}

class CopyProtectStampsTest : public VlntTest {
protected:
    void SetUp() override
    {
        VlntTest::SetUp();  // the attach loads the model's texts into fresh rows
        OPTIONROW146* rows = GetOptionRows<OPTIONROW146>(OT_CPE_String);
        ASSERT_NE(rows, nullptr);
        fresh_.assign(rows, rows + 17);
        SetCredentials("alice", "secret", "", "");
    }
    void Restore()
    {
        std::memcpy(GetOptionRows<OPTIONROW146>(OT_CPE_String), fresh_.data(), 17 * sizeof(OPTIONROW146));
    }
    // Reads the stamps of the simulator's device over a connection with the settings' credentials,
    // as the copy protect dialog does: 1 when the device answered.
    BOOL Fetch()
    {
        VLNTCONN* conn = VLNT_StartupAndConnect(nullptr, printer_, oem_.get(), kDeviceAddress, 0);
        if (!conn) {
            return 0;
        }
        std::vector<BYTE> reply(8 + 48 * 8, 0);
        const BOOL read = VLNT_GetStampStrings(conn, reply.data());
        ApplyRegisteredStamps(reply.data(), kVlntStampReplyBytes);
        VLNT_Cleanup(conn);
        return read;
    }
    std::vector<OPTIONROW146> fresh_;
};

TEST_F(CopyProtectStampsTest, RepliesOfTheSimulator)
{
    const std::string login = std::string("auth = Device\nuser = alice ") + kSecretHash + "\n";
    std::string eight;
    for (int i = 0; i < 8; ++i) {
        eight += "stamp = 1 " + std::string(60, static_cast<char>('A' + i)) + "\n";
    }
    struct Case {
        const char* what;
        std::string device;
        BOOL read;
        std::vector<std::u16string> slots;
    } const cases[] = {
        {"slots 1 and 3 registered",
         login + "stamp = 1 Alpha\nstamp = 0 Ignored\nstamp = 1 Gamma\n",
         1,
         {u"*Alpha", u"", u"*Gamma"}},
        {"every text fills its field without a terminator",
         login + "full-width = yes\n" + eight,
         1,
         {u"*" + std::u16string(46, u'A'), u"*" + std::u16string(46, u'B'), u"*" + std::u16string(46, u'C'),
          u"*" + std::u16string(46, u'D'), u"*" + std::u16string(46, u'E'), u"*" + std::u16string(46, u'F'),
          u"*" + std::u16string(46, u'G'), u"*" + std::u16string(43, u'H')}},
        {"a refused login lists the fixed stamps only",
         std::string("auth = Device\nuser = alice ") + kDeptHash + "\nstamp = 1 Alpha\n",
         0,
         {}},
        {"a failed read changes nothing", login + "stamp = 1 Alpha\nfail = VLNTGetFileInfo 4 Busy\n", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore();
        Device(c.device);
        EXPECT_EQ(Fetch(), c.read);
        EXPECT_EQ(ListTexts(), Expected(c.slots));
    }
    EXPECT_EQ(ui_->MessageBoxes().size(), 1u);  // the refused login's message, once
    // Nothing of the credentials reaches the record in the clear.
    for (const std::string& line : TakeRecord()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(CopyProtectStampsTest, HostileRepliesGiveBoundedEntries)
{
    const std::string full47(47, 'x');
    struct Case {
        const char* what;
        std::vector<BYTE> reply;
        std::vector<std::u16string> slots;
        std::u16string slot1;  // the row text of slot 1, when the case names it
    } const cases[] = {
        {"a registered slot without a text is left out; the next still shows",
         Reply(3, {{1, "One"}, {1, ""}, {1, "Three"}}),
         {u"*One", u"-", u"*Three"}},
        {"a count of 20 reads eight entries",
         Reply(20, {{1, "a"}, {0, "b"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {1, std::string(60, 'z')}}),
         {u"*a", u"", u"", u"", u"", u"", u"", u"*" + std::u16string(43, u'z')}},
        {"a negative count reads none", Reply(-1, {{1, "a"}}), {}},
        {"the count past the entries given: the zeroed rest is not registered", Reply(8, {{1, "a"}}), {u"*a"}},
        // The row keeps the whole field and nothing of the next entry; the list shows 47 characters.
        {"an entry that fills its field without a terminator",
         Reply(2, {{1, full47}, {1, "b"}}),
         {u"*" + std::u16string(46, u'x'), u"*b"},
         std::u16string(47, u'x')},
        {"a short reply: an entry cut by its end, the next not read",
         Reply(3, {{1, "one"}, {1, "two"}, {1, "three"}}, 60),
         {u"*one", u"*two"}},
        {"a UTF-8 text converted", Reply(1, {{1, "\xC3\xA9t\xC3\xA9"}}), {u"*\u00e9t\u00e9"}},
        // Taken as the device gave it or not at all: a text with a control character (a tab, the
        // next-line character, a line separator) leaves its slot as the model has it.
        {"texts with a control character are not taken",
         Reply(4, {{1, "a\tb"}, {1, "\xE6\x97\xA5\xE6\x9C\xAC \"x\""}, {1, "c\xC2\x85"}, {1, "d\xE2\x80\xA8"}}),
         {u"", u"*\u65E5\u672C \"x\"", u"", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restore();
        // An exact-size copy: the sanitizer sees any read past the reply.
        const std::vector<BYTE> exact(c.reply);
        ApplyRegisteredStamps(exact.data(), exact.size());
        EXPECT_EQ(ListTexts(), Expected(c.slots));
        if (!c.slot1.empty()) {
            WCHAR text[48] = {};
            GetOptionRowTextAt(OptionTableRow(OT_CPE_String, 8), 48, text, 48);
            EXPECT_EQ(std::u16string(text), c.slot1);
        }
    }
}

}  // namespace
}  // namespace dproctest
