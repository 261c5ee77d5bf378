// The middle-server values: storing one (refused whole when its cipher buffer cannot hold it), the
// login item list built from them, and the login that sends them.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/auth/ms_login_values.h"
#include "dproc/tests/auth/vlnt_fixture.h"

namespace dproctest {
namespace {

class LoginItemsTest : public VlntTest {
protected:
    // Value `i` of the settings' block: its key and kind, then its fields' texts.
    void SetValue(int i, const char* key, BYTE kind, const std::vector<const char*>& texts, BYTE format = 0)
    {
        MSLOGINVALUE& v = MsLoginValuesOf(oem_.get())->Values[i];
        std::memset(&v, 0, sizeof v);
        std::strncpy(v.szKey, key, sizeof v.szKey);
        v.byKind = kind;
        reinterpret_cast<BYTE*>(&v)[kMsValueFormatAt] = format;
        for (size_t f = 0; f < texts.size(); ++f) {
            ASSERT_TRUE(SetMsLoginValueText(printer_, &v, f, texts[f])) << key << " " << f;
        }
    }
    // The list's value texts, "-" for an item without a value.
    static std::vector<std::string> Texts(const VLNTLOGINITEMS* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->nItems; ++i) {
            out.push_back(list->Items[i].nValues ? list->Items[i].apszValues[0] : "-");
        }
        return out;
    }
};

TEST_F(LoginItemsTest, EachKindIsSentAsTheDeviceTakesIt)
{
    MSLOGINVALUES* values = MsLoginValuesOf(oem_.get());
    std::strcpy(values->Tail, "TAIL");
    SetValue(0, "k1", MSK_Text, {"typed text"});
    SetValue(1, "k2", MSK_Number, {"-5"});
    SetValue(2, "k3", MSK_YesNo, {"1"});
    SetValue(3, "k3b", MSK_YesNo, {"0"});
    SetValue(4, "k4", MSK_Date, {"2024", "7", "1", "9", "5", "9", "30"}, 4);
    SetValue(5, "k4b", MSK_Date, {"2024", "12", "24", "18", "0", "0", "0"}, 3);
    SetValue(6, "k6", MSK_List, {"CHOICE"});
    SetValue(7, "k7", MSK_Carried7, {});
    SetValue(8, "k8", MSK_None8, {});
    SetValue(9, "k10", MSK_Text10, {"ten"});
    values->nCount = 12;  // more than the block holds: ten are sent
    VLNTLOGINITEMS* list = VLNT_BuildLoginItems(printer_, values);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->pszText, "TAIL");
    EXPECT_EQ(list->nItems, 10);
    const std::vector<std::string> expected = {"typed text", "-5",     "true", "false", "2024,07,01,09,05,+9,30",
                                               "18,00",      "CHOICE", "-",    "-",     "ten"};
    EXPECT_EQ(Texts(list), expected);
    VLNT_FreeLoginItems(list);
    VLNT_FreeLoginItems(nullptr);
}

TEST_F(LoginItemsTest, AValueItsBufferCannotHoldIsRefusedAndLeavesNothing)
{
    // The sample model keeps values with AES: a text of n bytes takes n rounded up to the next 16
    // (one more block when it is a multiple), which must fit the field's buffer of 113 or 33.
    struct Case {
        BYTE kind;
        size_t length;
        bool stored;
    } const cases[] = {
        {MSK_Text, 111, true},  {MSK_Text, 112, false}, {MSK_Text9, 200, false}, {MSK_Fixed, 31, true},
        {MSK_Fixed, 32, false}, {MSK_List, 40, false},  {MSK_Number, 16, false}, {MSK_Carried7, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.length));
        MSLOGINVALUE v = {};
        v.byKind = c.kind;
        std::memset(v.Value, 0x5A, sizeof v.Value);
        const std::string text(c.length, 'p');
        EXPECT_EQ(SetMsLoginValueText(printer_, &v, 0, text.c_str()), c.stored ? TRUE : FALSE);
        const std::span<const CipherField> fields = MsValueFields(c.kind);
        if (!c.stored && !fields.empty()) {
            const BYTE* record = reinterpret_cast<const BYTE*>(&v);
            for (WORD i = 0; i < fields[0].buffer; ++i) {
                ASSERT_EQ(record[fields[0].at + i], 0) << i;
            }
            EXPECT_EQ(record[fields[0].lengthAt] | record[fields[0].lengthAt + 1] << 8, 0);
        }
        const std::string bytes(reinterpret_cast<const char*>(&v), sizeof v);
        EXPECT_EQ(bytes.find("pppp"), std::string::npos);  // never in clear
    }

    // A value left in clear with length 0 (as a writer that did not check would leave it) is not
    // sent as if it were empty: the list is not built.
    MSLOGINVALUES* values = MsLoginValuesOf(oem_.get());
    SetValue(0, "k1", MSK_Text, {"fine"});
    SetValue(1, "k2", MSK_Text, {});
    std::memcpy(values->Values[1].Value, "clear text", 10);
    values->nCount = 2;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(VLNT_BuildLoginItems(printer_, values), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST_F(LoginItemsTest, MiddleServerLoginSendsTheValuesAndNoUser)
{
    SetInterim(true);
    Device(std::string("auth = MiddleServer\nms-id = 4\nms-head = SITE\nms-item = kind=1 key=k1\n"));
    MSLOGINVALUES* values = MsLoginValuesOf(oem_.get());
    values->dwSettingId = 4;
    std::strcpy(values->szHead, "SITE");
    SetValue(0, "k1", MSK_Text, {"private value"});
    values->nCount = 1;
    SetCredentials("alice", "secret", "", "");
    VLNTCONN* conn = VLNT_StartupAndConnect(nullptr, printer_, oem_.get(), kDeviceAddress, 1);
    ASSERT_NE(conn, nullptr);
    VLNT_Cleanup(conn);
    const std::vector<std::string> record = TakeRecord();
    const auto logins = Calls(record, "VLNTLogin");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_NE(logins[0].find("kind=2"), std::string::npos);
    EXPECT_EQ(logins[1], "VLNTLogin \"192.0.2.5\" result=0 kind=items text=\"SITE\" items=1");
    for (const std::string& line : record) {
        EXPECT_EQ(line.find("private value"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
    // The setting was fetched in the user-interface language's device name.
    const auto fetches = Calls(record, "VLNTGetMiddleServerSetting");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_NE(fetches[0].find("language="), std::string::npos);
}

}  // namespace
}  // namespace dproctest
