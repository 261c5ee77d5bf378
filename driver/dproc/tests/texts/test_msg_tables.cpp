// The six message tables: entries named by the number in an item's name, and every edge of that
// mapping kept inside the table.
#include <string>

#include "common/model/auth_result_msgs.h"
#include "dproc/tests/model_text_fixture.h"
#include "dproc/texts/sprinst_errmsg.h"

namespace {

using dproctest::ModelTextTest;
using testkit::U8;

std::string Entry(MsgTable t, int n)
{
    WCHAR buf[kMsgEntryChars + 10];
    GetMsgText(t, n, buf, kMsgEntryChars + 10);
    return U8(buf);
}

class MsgTablesTest : public ModelTextTest {};

// The table of cases: the later of two items with one number wins; a name without digits names
// entry 0; the number starts at the first digit; 998 is the last entry and 999 or more is dropped;
// a text longer than an entry is cut to 289 characters, and one longer than any text the reader
// takes (290) is dropped; an empty value leaves the entry.
TEST_F(MsgTablesTest, EntriesByNumber)
{
    const std::string longText(290, 'x');
    VPDFILE* vf = Model(dproctest::Strings("MessageStr", "    Msg5 \"first\"\n"
                                                         "    Msg005 \"second\"\n"
                                                         "    Caption \"Printer\"\n"
                                                         "    Text12b \"twelve\"\n"
                                                         "    Msg998 \"last\"\n"
                                                         "    Msg999 \"dropped\"\n"
                                                         "    Msg4294967296 \"dropped too\"\n"
                                                         "    Msg7 \"" +
                                                             longText +
                                                             "\"\n"
                                                             "    Msg12 \"\"\n"
                                                             "    Msg6 \"" +
                                                             std::string(291, 'y') + "\"\n"));
    LoadMsgTable(vf, MSGT_MessageStr);
    EXPECT_EQ(Entry(MSGT_MessageStr, 5), "second");
    EXPECT_EQ(Entry(MSGT_MessageStr, 0), "Printer");
    EXPECT_EQ(Entry(MSGT_MessageStr, 12), "twelve");
    EXPECT_EQ(Entry(MSGT_MessageStr, 998), "last");
    EXPECT_EQ(Entry(MSGT_MessageStr, 7), longText.substr(0, 289));
    EXPECT_EQ(Entry(MSGT_MessageStr, 999), "");
    EXPECT_EQ(Entry(MSGT_MessageStr, 6), "");
    // The last entry ends inside the block, and nothing was written past it.
    const auto* block = static_cast<const WCHAR*>(GlobalLock(GetMessageStrBlock()));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(GetMessageStrBlock()), kMsgTableBytes);
    EXPECT_EQ(block[static_cast<size_t>(kMsgEntries) * kMsgEntryChars - 1], 0);
    GlobalUnlock(GetMessageStrBlock());
}

// Each table reads its own section; a missing section leaves its table empty.
TEST_F(MsgTablesTest, SixTablesSixSections)
{
    VPDFILE* vf = Model(dproctest::Strings("ChgMessageStr", "    Chg1 \"change\"\n") +
                        dproctest::Strings("HintStr", "    Hint1 \"hint\"\n"));
    LoadMsgTables(vf);
    EXPECT_EQ(Entry(MSGT_ChgMessageStr, 1), "change");
    EXPECT_EQ(Entry(MSGT_HintStr, 1), "hint");
    for (MsgTable t : {MSGT_MessageStr, MSGT_CstMessageStr, MSGT_ToolChipStr, MSGT_ViewTipsStr}) {
        EXPECT_EQ(Entry(t, 1), "") << MsgTableSection(t);
    }
    EXPECT_EQ(Entry(MSGT_HintStr, -1), "");
    FreeMsgTables();
    EXPECT_EQ(GetHintStrBlock(), nullptr);
    EXPECT_EQ(Entry(MSGT_HintStr, 1), "");
}

// Emptying the tables between loads leaves every byte of every block zero, as a fresh block, and a
// second model's load sees nothing of the first.
TEST_F(MsgTablesTest, ClearedBetweenLoads)
{
    LoadMsgTables(Model(dproctest::Strings("MessageStr", "    Msg0 \"zero\"\n    Msg998 \"last\"\n") +
                        dproctest::Strings("HintStr", "    Hint7 \"" + std::string(289, 'h') + "\"\n")));
    ClearMsgTables();
    for (int t = 0; t < MSGT_Count; ++t) {
        HGLOBAL block = GetMsgTableBlock(static_cast<MsgTable>(t));
        ASSERT_NE(block, nullptr) << t;
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
        ASSERT_NE(bytes, nullptr);
        size_t nonzero = 0;
        for (SIZE_T i = 0; i < kMsgTableBytes; ++i) {
            nonzero += bytes[i] != 0;
        }
        GlobalUnlock(block);
        EXPECT_EQ(nonzero, 0u) << MsgTableSection(static_cast<MsgTable>(t));
    }
    LoadMsgTables(Model(dproctest::Strings("HintStr", "    Hint8 \"eight\"\n")));
    EXPECT_EQ(Entry(MSGT_HintStr, 8), "eight");
    EXPECT_EQ(Entry(MSGT_HintStr, 7), "");
    EXPECT_EQ(Entry(MSGT_MessageStr, 0), "");
    EXPECT_EQ(Entry(MSGT_MessageStr, 998), "");
}

// Texts of the model used as format texts go through the checked formatter: the model's own
// conversions take the arguments, and a format that asks for more, or for other kinds, than it is
// given prints nothing for them.
TEST_F(MsgTablesTest, FormatTextsFromTheModel)
{
    VPDFILE* vf = Model(dproctest::Strings("MessageStr", "    Msg2 \"Enter a value from %d to %d.\"\n"
                                                         "    Msg3 \"%s%s%s%s %n %d\"\n"));
    LoadMsgTable(vf, MSGT_MessageStr);
    WCHAR out[64];
    EXPECT_EQ(FormatMsgText(MSGT_MessageStr, 2, out, 64, 1, 9999), 29);
    EXPECT_EQ(U8(out), "Enter a value from 1 to 9999.");
    FormatMsgText(MSGT_MessageStr, 3, out, 64, 7);
    EXPECT_EQ(U8(out).find('7'), std::string::npos) << U8(out);
    EXPECT_EQ(FormatMsgText(MSGT_MessageStr, 2, out, 8, 1, 9999), 7);
    EXPECT_EQ(U8(out), "Enter a");
    EXPECT_EQ(FormatMsgText(MSGT_MessageStr, 4, out, 64, 1), 0);
}

// The authentication results: rows by code, by detail text (whole, without regard to case) and the
// catch-all row; a literal backslash-n shows as a blank and a line feed.
TEST_F(MsgTablesTest, AuthenticationResults)
{
    VPDFILE* vf = Model(dproctest::Strings("MessageStr", "    Msg420 \"Signed in.\"\n"
                                                         "    Msg422 \"Sign-in failed.\"\n"
                                                         "    Msg424 \"No printer.\\\\nCheck the address.\"\n"
                                                         "    Msg427 \"Wrong password.\"\n"
                                                         "    Msg8 \"Authentication\"\n"));
    ASSERT_TRUE(LoadAuthResultMsgs(vf));
    struct Case {
        int code;
        const char* detail;
        const char* text;
    };
    const Case cases[] = {
        {0, "AuthIllegalPassword", "Signed in."},
        {4, "authillegalpassword", "Wrong password."},
        {4, "AuthServer", "Sign-in failed."},
        {4, nullptr, "Sign-in failed."},
        {1, "AuthIllegalPassword", "No printer. \nCheck the address."},
        {6, "", "No printer. \nCheck the address."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + (c.detail ? c.detail : "(null)"));
        LPCWSTR text = FindAuthResultMsg(c.code, c.detail);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(U8(text), c.text);
    }
    EXPECT_EQ(U8(FindAuthResultMsgByNum(8)), "Authentication");
    EXPECT_EQ(FindAuthResultMsgByNum(442), nullptr);
    EXPECT_EQ(FindAuthResultMsg(4, "AuthAccessDenied"), nullptr);  // its row has no text
    FreeAuthResultMsgs();
    EXPECT_EQ(FindAuthResultMsg(0, nullptr), nullptr);
}

// The settings-export status texts: the first item of a key wins, a text of 290 characters or more
// is not taken, and a code without text answers the general text.
TEST_F(MsgTablesTest, SettingsExportTexts)
{
    VPDFILE* vf = Model(dproctest::Strings("DDZEB_ErrMsg", "    ERMSG_01 \"Cannot open the printer.\"\n"
                                                           "    ermsg_01 \"second\"\n"
                                                           "    ERMSG_02 \"" +
                                                               std::string(290, 'z') +
                                                               "\"\n"
                                                               "    ERMSG_03 \"" +
                                                               std::string(289, 'y') +
                                                               "\"\n"
                                                               "    ERMSG_XX \"Failed.\"\n"));
    LoadSprinstErrMsg(vf);
    EXPECT_STREQ(GetSprinstErrMsgText(1), "Cannot open the printer.");
    EXPECT_STREQ(GetSprinstErrMsgText(2), "Failed.");
    EXPECT_EQ(std::string(GetSprinstErrMsgText(3)), std::string(289, 'y'));
    EXPECT_STREQ(GetSprinstErrMsgText(15), "Failed.");
    EXPECT_STREQ(GetSprinstErrMsgText(-1), "Failed.");
    FreeSprinstErrMsg();
    EXPECT_EQ(GetSprinstErrMsgText(1), nullptr);
}

}  // namespace
