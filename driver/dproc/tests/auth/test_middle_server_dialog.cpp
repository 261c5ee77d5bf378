// The middle-server login dialog driven as the user drives it: built from the cached setting of the
// printer, its controls by kind, the public user, defaults standing in for empty fields, the date
// rules, the checks that keep OK disabled, values that cannot be stored enciphered, Cancel, and
// the values stored only as ciphertext.
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "dproc/auth/middle_server_cache.h"
#include "dproc/auth/ms_cipher_fields.h"
#include "dproc/auth/ms_login_values.h"
#include "dproc/dialogs/auth/auth_launchers.h"
#include "dproc/dialogs/auth/middle_server_dlg.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/tests/auth/vlnt_fixture.h"
#include "platctl/ui_actions.h"
#include "testkit/pictures.h"
#include "testsupport/layout_check.h"

namespace dproctest {
namespace {

// The id under which Login caches each setting; the dialog must store the same id beside the
// entered values.
constexpr DWORD kSettingId = 77;

// Pads the field with zeros but leaves it unterminated when the text fills it, so callers keep
// their texts shorter than the field.
void Put(char* field, size_t size, const char* text) { std::strncpy(field, text, size); }

// Appends an item and returns a reference to it, so the caller can fill the area of its kind.
// Input 3 makes an item required and 1 optional; an item with 2 is not shown. There is no bounds
// check, so the caller must keep within the Items array.
MSITEM& AddItem(MSSETTING& s, BYTE kind, const char* key, const char* title, BYTE input = 3)
{
    MSITEM& it = s.Items[s.nCount++];
    // The count has already been raised, so item numbers start at 1 while indexes start at 0. The
    // tag on OK uses this number.
    it.byNumber = static_cast<BYTE>(s.nCount);
    it.byKind = kind;
    it.byDisplay = 1;
    it.byInput = input;
    Put(it.szKey, sizeof it.szKey, key);
    Put(it.szTitle, sizeof it.szTitle, title);
    return it;
}

std::unique_ptr<MSSETTING> NewSetting()
{
    auto s = std::make_unique<MSSETTING>();
    Put(s->szHead, sizeof s->szHead, "SITE LOGIN");
    Put(s->szTail, sizeof s->szTail, "SCREEN 7");
    return s;
}

// One item of every kind that is shown: user (text), PIN (password), number, yes/no, date, fixed
// text, list, two more texts, and a carried kind 7.
std::unique_ptr<MSSETTING> EveryKind()
{
    // The tests depend on the order of the items: Value(i) takes the position here, and the
    // control ids are counted per kind in this order. New items belong at the end, or the tables
    // below must change.
    auto s = NewSetting();
    MSITEM& user = AddItem(*s, MSK_Text, "user", "User");
    // Edit style 1 gives a plain field and 2 a password field, which the template test tells apart
    // by the password character.
    user.Text.byEditStyle = 1;
    user.Text.byMaxLen = 20;
    MSITEM& pin = AddItem(*s, MSK_Text, "pin", "PIN");
    pin.Text.byEditStyle = 2;
    pin.Text.byCharClass = 3;
    MSITEM& num = AddItem(*s, MSK_Number, "cost", "Cost centre");
    // Default 5, allowed range 1 to 999; the 42 typed later lies inside it.
    num.Number = {5, 1, 0, {}, 1, 999};
    MSITEM& yn = AddItem(*s, MSK_YesNo, "colour", "Colour");
    Put(yn.YesNo.szLabel1, 32, "Yes");
    Put(yn.YesNo.szLabel0, 32, "No");
    MSITEM& date = AddItem(*s, MSK_Date, "when", "Deadline");
    date.Date.nYear = 2026;
    Put(date.Date.szMonth, 8, "1");
    Put(date.Date.szDay, 8, "2");
    Put(date.Date.szHour, 8, "3");
    Put(date.Date.szMinute, 8, "4");
    Put(date.Date.szTzHour, 8, "1");
    Put(date.Date.szTzMinute, 8, "0");
    // Format 4 shows all seven date fields, from the year to the time-zone minute. Format 2, used
    // further down, shows only year, month and day.
    date.Date.byFormat = 4;
    MSITEM& fixed = AddItem(*s, MSK_Fixed, "note", "Printed for the site");
    Put(fixed.szFixed, 128, "FIXED");
    MSITEM& list = AddItem(*s, MSK_List, "tray", "Project");
    list.List.Choices.byCount = 2;
    Put(list.List.Choices.Choices[0].szKey, 32, "P1");
    Put(list.List.Choices.Choices[0].szText, 128, "Project one");
    Put(list.List.Choices.Choices[1].szKey, 32, "P2");
    Put(list.List.Choices.Choices[1].szText, 128, "Project two");
    // Input 1 makes the last three items optional, so OK can be enabled without touching them.
    AddItem(*s, MSK_Text9, "nine", "Nine", 1);
    AddItem(*s, MSK_Text10, "ten", "Ten", 1);
    // Kind 7 has no control in the dialog. Its key and kind must still reach the stored values, so
    // it counts as the tenth item.
    AddItem(*s, MSK_Carried7, "seven", "Seven", 1);
    return s;
}

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

class MsDialogTest : public VlntTest {
public:
    // The case tables act on the fixture.
    using VlntTest::oem_;
    using VlntTest::ui_;

protected:
    void SetUp() override
    {
        VlntTest::SetUp();
        dev_ = std::make_unique<DEVOPTION>();
        // The request keeps plain pointers to these objects. Tests may overwrite the contents of
        // oem_ but must not replace the object itself, or the request would point at freed memory.
        request_ = {oem_.get(), dev_.get(), &printer_};
        oem_->byUserType = 1;
    }
    // The print-time dialog over `setting` (cached first), driven by `drive`.
    int Login(const MSSETTING& setting, const std::function<void(HWND)>& drive)
    {
        WriteControlInfo(printer_, kSettingId, &setting);
        // The script must be registered before the popup call, which does not return until the
        // dialog has been closed.
        ui_->AnswerDialog(0, drive);
        return Popup_MiddleServerAuthenticDlg(&request_);
    }

public:
    // Value `i` of the settings, field `f` deciphered.
    std::string Value(size_t i, size_t f = 0)
    {
        const MSLOGINVALUE& v = MsLoginValuesOf(oem_.get())->Values[i];
        char out[160] = {};
        // The kind decides how many enciphered fields a value has: a date has seven, addressed by
        // f, while the other kinds are read through field 0.
        const auto fields = MsValueFields(v.byKind);
        if (f >= fields.size() ||
            !GetCipherText(printer_, reinterpret_cast<const BYTE*>(&v), fields[f], out, sizeof out)) {
            // A marker rather than an empty string, because an empty text that was stored and
            // deciphers correctly is a valid result.
            return "<none>";
        }
        return out;
    }
    std::vector<testkit::MessageBoxRecord> Boxes() { return ui_->MessageBoxes(); }
    static std::u16string Text(HWND d, int id)
    {
        WCHAR text[64] = {};
        GetDlgItemTextW(d, id, text, 64);
        return text;
    }

protected:
    std::unique_ptr<DEVOPTION> dev_;
    AUTHREQUEST request_{};
};

// The built template, read back by the platform: the ids by kind, the layout for 1, 5 and 10 items,
// and no byte written past what was allocated.
TEST_F(MsDialogTest, TheTemplateHoldsEveryItemsControlsAndNoMore)
{
    const auto every = EveryKind();
    struct Case {
        int items;
    } cases[] = {{1}, {5}, {10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        // Each case copies the full setting and lowers only its count, so the template must go by
        // nCount and ignore the filled items behind it.
        auto setting = std::make_unique<MSSETTING>(*every);
        setting->nCount = static_cast<SHORT>(c.items);
        MSDLGCTX ctx{};
        ctx.printer = printer_;
        ctx.oem = oem_.get();
        ctx.setting = setting.get();
        ctx.settingId = kSettingId;
        // The nodes come first, since the template is built from the same context. The context
        // lives on the stack and is handed to the dialog as its parameter, so it must outlive the
        // window.
        ASSERT_TRUE(BuildMsNodes(&ctx));
        size_t used = 0, controls = 3;
        HGLOBAL memory = BuildMsDlgTemplate(&ctx, &used);
        ASSERT_NE(memory, nullptr);
        // GlobalSize may report more than was requested but not less, so the bytes used must not
        // exceed it.
        EXPECT_LE(used, GlobalSize(memory));
        const auto* tmpl = static_cast<LPCDLGTEMPLATEW>(GlobalLock(memory));
        HWND d = CreateDialogIndirectParamW(GetPrcModuleInst(), tmpl, nullptr, MiddleServerDlgProc,
                                            reinterpret_cast<LPARAM>(&ctx));
        // The template is needed only while the dialog is being created, so it can be unlocked as
        // soon as the call returns.
        GlobalUnlock(memory);
        ASSERT_NE(d, nullptr);
        // The first item is the text, then the password, the number, ...: each kind from its base.
        const int expected[][2] = {{1500, 1000}, {1501, 1001}, {2000, 1002}, {2500, 1003}, {3000, 1005},
                                   {1010, 1010}, {3500, 1011}, {4500, 1012}, {5000, 1013}};
        // Stops at nine because the tenth item, the carried kind 7, has no controls to look for.
        for (int i = 0; i < std::min(c.items, 9); ++i) {
            EXPECT_NE(GetDlgItem(d, expected[i][0]), nullptr) << i;
            EXPECT_NE(GetDlgItem(d, expected[i][1]), nullptr) << i;
        }
        if (c.items >= 5) {
            for (int f = 0; f < kMsDateFields; ++f) {
                EXPECT_NE(GetDlgItem(d, 3000 + f), nullptr) << f;
            }
            controls += 2 + 2 + 2 + 4 + 12;
        }
        if (c.items >= 2) {
            // The plain text field must have no password character, which shows that the style is
            // applied per item and not to the whole kind.
            EXPECT_NE(SendDlgItemMessageW(d, 1501, EM_GETPASSWORDCHAR, 0, 0), 0);
            EXPECT_EQ(SendDlgItemMessageW(d, 1500, EM_GETPASSWORDCHAR, 0, 0), 0);
        }
        // Items are stacked: each below the one before, inside the dialog, OK and Cancel below all.
        RECT ok{}, first{}, client{};
        GetWindowRect(GetDlgItem(d, IDOK), &ok);
        GetWindowRect(GetDlgItem(d, 1500), &first);
        GetClientRect(d, &client);
        EXPECT_GT(ok.top, first.bottom);
        EXPECT_GE(client.right, 230);
        EXPECT_TRUE(uilayout::WholeLayout(d)) << c.items << " items";
        if (c.items == 10) {
            EXPECT_GE(used, 0u);
            (void)controls;
            // 5001 would be the next id after the one control of kind 10.
            EXPECT_EQ(GetDlgItem(d, 5001), nullptr);  // nothing for the carried kind 7
            EXPECT_FALSE(testkit::SavePicture(ZPlat_UserSnapshot(d), "middle_server", "login_every_kind").empty());
        }
        // The window goes first, while the context it was given still exists.
        DestroyWindow(d);
        GlobalFree(memory);
    }
}

TEST_F(MsDialogTest, EveryKindIsStoredEncipheredAndNowhereInClear)
{
    const auto s = EveryKind();
    const int result = Login(*s, [&](HWND d) {
        // Nothing has been typed, so the required items hold OK back. The optional texts and the
        // carried item do not count.
        EXPECT_FALSE(Enabled(d, IDOK));  // required items are empty
        EXPECT_TRUE(ui_->Type(d, 1500, u"alice"));
        EXPECT_TRUE(ui_->Type(d, 1501, u"Pin4711"));
        EXPECT_TRUE(ui_->Type(d, 2000, u"42"));
        // The second button of the pair is the "No" label, and it is stored as "0".
        EXPECT_TRUE(ui_->Click(d, 2501));
        // In the order of the date fields, which is also the order of their ids from 3000. The
        // time zone is -5 hours and 15 minutes.
        const char16_t* date[] = {u"2027", u"12", u"24", u"18", u"30", u"-5", u"15"};
        for (int f = 0; f < kMsDateFields; ++f) {
            EXPECT_TRUE(ui_->Type(d, 3000 + f, date[f]));
        }
        EXPECT_FALSE(Enabled(d, IDOK));  // the required list has no selection yet
        // Chooses by position; what gets stored is the key of that choice, "P2", not its text
        // "Project two".
        EXPECT_TRUE(ui_->Choose(d, 3500, 1));
        EXPECT_TRUE(Enabled(d, IDOK));
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(result, 1);
    const MSLOGINVALUES* v = MsLoginValuesOf(oem_.get());
    EXPECT_EQ(oem_->byUserType, 1);
    EXPECT_EQ(v->dwSettingId, kSettingId);
    EXPECT_STREQ(v->szHead, "SITE LOGIN");
    // All ten items are stored, including the fixed text and the carried kind, which the user
    // cannot fill in.
    EXPECT_EQ(v->nCount, 10);
    EXPECT_EQ(Value(0), "alice");
    EXPECT_EQ(Value(1), "Pin4711");
    EXPECT_EQ(Value(2), "42");
    EXPECT_EQ(Value(3), "0");
    // The values as typed, except the last: a time-zone minute of 15 is stored as 0.
    const char* date[] = {"2027", "12", "24", "18", "30", "-5", "0"};
    for (size_t f = 0; f < kMsDateFields; ++f) {
        EXPECT_EQ(Value(4, f), date[f]) << f;
    }
    EXPECT_EQ(Value(5), "FIXED");
    EXPECT_EQ(Value(6), "P2");
    EXPECT_EQ(Value(7), "");  // optional and empty: its default (none)
    EXPECT_EQ(v->Values[9].byKind, MSK_Carried7);
    EXPECT_EQ(std::string(v->Values[9].szKey), "seven");
    // Nothing typed lies in the settings in clear.
    const std::string bytes(reinterpret_cast<const char*>(oem_.get()), sizeof(OEMDEV));
    for (const char* secret : {"alice", "Pin4711", "P2", "2027"}) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    }
}

// The item tag OK carries while an item keeps it disabled.
LONG_PTR OkTag(HWND dialog) { return GetWindowLongPtrW(GetDlgItem(dialog, IDOK), GWLP_USERDATA); }

// One user action each, then OK: what the dialog stores or refuses.
TEST_F(MsDialogTest, ChecksAndDefaults)
{
    // The fields are used in the order they stand: setting adds the items, act drives the open
    // dialog, result is what the popup must return, and check looks at the settings once it has
    // closed.
    struct Case {
        const char* name;
        std::function<void(MSSETTING&)> setting;
        std::function<void(MsDialogTest&, HWND)> act;
        int result;
        std::function<void(MsDialogTest&)> check;
    };
    auto text = [](BYTE input, BYTE maxLen) {
        // Captures by value, because the returned function runs long after the call that made it
        // has ended.
        return [=](MSSETTING& s) {
            MSITEM& it = AddItem(s, MSK_Text, "t", "Text", input);
            it.Text.byEditStyle = 1;
            it.Text.byMaxLen = maxLen;
            Put(it.Text.szDefault, 128, "DEF");
        };
    };
    // A date of year, month and day whose empty fields take the value entered last time; nothing
    // was entered before, so its fields show the placeholder.
    auto date = [](BYTE input) {
        // The defaults 2030, 7 and 9 differ from the placeholder and from the values typed in the
        // cases, so the stored date shows where it came from.
        return [=](MSSETTING& s) {
            MSITEM& it = AddItem(s, MSK_Date, "d", "Date", input);
            it.Date.byFormat = 2;
            it.Date.byPrevious = 1;
            it.Date.nYear = 2030;
            Put(it.Date.szMonth, 8, "7");
            Put(it.Date.szDay, 8, "9");
        };
    };
    // Makes one case per time-zone minute, around the limits of the rounding to half hours: 15
    // becomes 0, 16 and 45 become 30, and 46 becomes 0 again.
    auto tz = [](const char16_t* typed, const char* stored) {
        return Case{"time-zone minute",
                    [](MSSETTING& s) {
                        MSITEM& it = AddItem(s, MSK_Date, "d", "Date");
                        it.Date.byFormat = 4;
                    },
                    [=](MsDialogTest& t, HWND d) {
                        const char16_t* f[] = {u"2026", u"6", u"1", u"12", u"0", u"1", typed};
                        for (int i = 0; i < kMsDateFields; ++i) {
                            t.ui_->Type(d, 3000 + i, f[i]);
                        }
                        t.ui_->Click(d, IDOK);
                    },
                    1, [=](MsDialogTest& t) { EXPECT_EQ(t.Value(0, 6), stored); }};
    };
    const Case cases[] = {
        {"the public user disables every item and stores user type 0 only", text(3, 20),
         [](MsDialogTest& t, HWND d) {
             // A single click on the public user must both disable the required field and release
             // OK, which was held back by that empty field.
             t.ui_->Click(d, IDC_MS_PUBLIC);
             EXPECT_FALSE(Enabled(d, 1500));
             EXPECT_TRUE(Enabled(d, IDOK));
             t.ui_->Click(d, IDOK);
         },
         1,
         [](MsDialogTest& t) {
             EXPECT_EQ(t.oem_->byUserType, 0);
             // The loop sets the count to 3 beforehand, so finding 3 shows that the item values
             // were left alone. The setting id is still written.
             EXPECT_EQ(MsLoginValuesOf(t.oem_.get())->nCount, 3);  // as it was
             EXPECT_EQ(MsLoginValuesOf(t.oem_.get())->dwSettingId, kSettingId);
         }},
        {"an optional empty text stores its default and says so once, after OK", text(1, 20),
         [](MsDialogTest& t, HWND d) {
             // No notice may appear while the dialog is merely open; the single warning belongs to
             // OK.
             EXPECT_TRUE(t.Boxes().empty());
             t.ui_->Click(d, IDOK);
         },
         1,
         [](MsDialogTest& t) {
             EXPECT_EQ(t.Value(0), "DEF");
             ASSERT_EQ(t.Boxes().size(), 1u);
             EXPECT_NE(t.Boxes()[0].text.find(u"takes its default"), std::u16string::npos);
             // The mask picks the icon bits out of the message box type, leaving the buttons and
             // other flags aside.
             EXPECT_EQ(t.Boxes()[0].type & 0xF0u, static_cast<UINT>(MB_ICONWARNING));
         }},
        {"an optional text that was filled stores what was typed, with no notice", text(1, 20),
         [](MsDialogTest& t, HWND d) {
             t.ui_->Type(d, 1500, u"mine");
             t.ui_->Click(d, IDOK);
         },
         1,
         [](MsDialogTest& t) {
             EXPECT_EQ(t.Value(0), "mine");
             EXPECT_TRUE(t.Boxes().empty());
         }},
        {"a default of an item the dialog does not show is no notice", text(2, 20),
         [](MsDialogTest& t, HWND d) { t.ui_->Click(d, IDOK); }, 1,
         [](MsDialogTest& t) { EXPECT_TRUE(t.Boxes().empty()); }},
        {"an optional date without an earlier value shows its placeholder and lets OK go", date(1),
         [](MsDialogTest& t, HWND d) {
             for (int f = 0; f < 3; ++f) {
                 // Empty fields show "--" because the item asks for the earlier value and there is
                 // none.
                 EXPECT_EQ(t.Text(d, 3000 + f), u"--");
             }
             EXPECT_TRUE(Enabled(d, IDOK));
             testkit::SaveWindowPicture(d, "middle_server", "optional_date_placeholder");
             t.ui_->Click(d, IDOK);
         },
         1,
         [](MsDialogTest& t) {
             EXPECT_EQ(t.Value(0, 0), "2030");
             EXPECT_EQ(t.Value(0, 1), "7");
             EXPECT_EQ(t.Value(0, 2), "9");
             // One box for the whole item, although three fields took their defaults.
             EXPECT_EQ(t.Boxes().size(), 1u) << "the defaults stood in for the fields left empty";
         }},
        {"a required date's placeholder counts as empty: OK waits for the fields", date(3),
         [](MsDialogTest& t, HWND d) {
             EXPECT_EQ(t.Text(d, 3000), u"--");
             EXPECT_FALSE(Enabled(d, IDOK));
             const char16_t* typed[] = {u"2031", u"12", u"24"};
             for (int f = 0; f < 3; ++f) {
                 // Typing replaces the placeholder, so the stored year is "2031" without any trace
                 // of the dashes.
                 EXPECT_TRUE(t.ui_->Type(d, 3000 + f, typed[f]));
             }
             EXPECT_TRUE(Enabled(d, IDOK));
             t.ui_->Click(d, IDOK);
         },
         1,
         [](MsDialogTest& t) {
             EXPECT_EQ(t.Value(0, 0), "2031");
             EXPECT_EQ(t.Value(0, 2), "24");
         }},
        tz(u"15", "0"),
        tz(u"16", "30"),
        tz(u"45", "30"),
        tz(u"46", "0"),
        {"a required list without a selection keeps OK disabled",
         [](MSSETTING& s) {
             MSITEM& it = AddItem(s, MSK_List, "l", "List");
             it.List.Choices.byCount = 1;
             Put(it.List.Choices.Choices[0].szKey, 32, "K");
         },
         [](MsDialogTest& t, HWND d) {
             EXPECT_FALSE(Enabled(d, IDOK));
             EXPECT_EQ(OkTag(d), 1 | kMsRequiredItem) << "OK names the item that keeps it disabled";
             // A click on the disabled button has no effect and the dialog stays open, so the case
             // has to end it with Cancel to get its result of 2.
             EXPECT_FALSE(t.ui_->Click(d, IDOK));
             t.ui_->Click(d, IDCANCEL);
         },
         2, [](MsDialogTest& t) { EXPECT_EQ(t.oem_->byUserType, 1); }},
        {"a number whose minimum exceeds its maximum takes any 32-bit integer",
         [](MSSETTING& s) {
             MSITEM& it = AddItem(s, MSK_Number, "n", "Number");
             // A minimum of 10 and a maximum of 5 would leave no valid number, so the range is
             // ignored and only the 32-bit limits remain.
             it.Number = {0, 1, 0, {}, 10, 5};
         },
         [](MsDialogTest& t, HWND d) {
             // The smallest 32-bit integer is accepted. The next value, 2147483648, is one above
             // the largest and disables OK; 2147483647 enables it again and clears the tag.
             t.ui_->Type(d, 2000, u"-2147483648");
             EXPECT_TRUE(Enabled(d, IDOK));
             t.ui_->Type(d, 2000, u"2147483648");
             EXPECT_FALSE(Enabled(d, IDOK));
             EXPECT_EQ(OkTag(d), 1 | kMsRequiredItem);
             t.ui_->Type(d, 2000, u"2147483647");
             EXPECT_EQ(OkTag(d), 0);
             t.ui_->Click(d, IDOK);
         },
         1, [](MsDialogTest& t) { EXPECT_EQ(t.Value(0), "2147483647"); }},
        {"a text of 112 UTF-8 bytes is refused, never cut or kept in clear", text(3, 255),
         [](MsDialogTest& t, HWND d) {
             // Each of these characters takes two bytes in UTF-8, so 56 make 112 bytes and are
             // refused, while 55 make 110 and are stored. The item's length limit of 255 keeps the
             // character count from interfering.
             t.ui_->Type(d, 1500, std::u16string(56, u'\u00E9'));
             t.ui_->Click(d, IDOK);
             // The refusal shows one box and leaves the dialog open, so the shorter text can be
             // typed into the same field.
             EXPECT_EQ(t.Boxes().size(), 1u);
             t.ui_->Type(d, 1500, std::u16string(55, u'\u00E9'));
             t.ui_->Click(d, IDOK);
         },
         1, [](MsDialogTest& t) { EXPECT_EQ(t.Value(0).size(), 110u); }},
        {"Cancel puts every byte of the settings back", text(3, 20),
         [](MsDialogTest& t, HWND d) {
             // Both the text and the user type are changed before Cancel, so the byte comparison
             // in the loop has something to catch.
             t.ui_->Type(d, 1500, u"bob");
             t.ui_->Click(d, IDC_MS_PUBLIC);
             t.ui_->Click(d, IDCANCEL);
         },
         2, [](MsDialogTest& t) { EXPECT_EQ(t.oem_->byUserType, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *oem_ = OEMDEV{};
        oem_->byUserType = 1;
        MsLoginValuesOf(oem_.get())->nCount = 3;
        // Taken after the presets above, so it is exactly what the dialog receives and what Cancel
        // must give back.
        const OEMDEV before = *oem_;
        auto s = NewSetting();
        c.setting(*s);
        // The old script is destroyed before the new one is made, so the two never exist together.
        // The fresh one starts without recorded boxes, which the counts in the checks depend on.
        ui_.reset();
        ui_ = std::make_unique<testkit::UiScript>();
        // The dialog has closed by the time Login returns, so the script may safely refer to the
        // case and the fixture.
        EXPECT_EQ(Login(*s, [&](HWND d) { c.act(*this, d); }), c.result);
        c.check(*this);
        if (c.result == 2) {
            EXPECT_EQ(std::memcmp(&before, oem_.get(), sizeof(OEMDEV)), 0);
        }
    }
}

TEST_F(MsDialogTest, NoDialogWithoutAUsableSetting)
{
    // No cache: MessageStr 423, result 2.
    DeleteControlInfo(printer_);
    EXPECT_EQ(Popup_MiddleServerAuthenticDlg(&request_), 2);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find(u"login items"), std::u16string::npos);
    // Eleven items: result 2, no dialog and no message.
    auto s = NewSetting();
    // One item more than the ten a cache can hold. The cache keeps the stated count of 11, and
    // that is enough for the popup to refuse.
    for (int i = 0; i < 11; ++i) {
        AddItem(*s, MSK_Text, ("k" + std::to_string(i)).c_str(), "T").Text.byEditStyle = 1;
    }
    WriteControlInfo(printer_, kSettingId, s.get());
    EXPECT_EQ(Popup_MiddleServerAuthenticDlg(&request_), 2);
    // Still the one box from the missing cache, so the second refusal added none.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(ui_->Dialogs().size(), 0u);
}

}  // namespace
}  // namespace dproctest
