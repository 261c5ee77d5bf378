// The Printer Settings page and its custom paper dialog through the real device sheet (the spooler,
// ZUNTAR_C, ZUNTAR_U and the templates), driven by the script as a user drives them, ending in the
// device settings and custom papers stored as printer data, the print server's forms, the document
// sheet's paper list and the printed job.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/dialogs/paper/custom_paper.h"
#include "dproc/dialogs/paper/custom_paper_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/pages/printer_settings/printer_settings_ids.h"
#include "dproc/pages/printer_settings/printer_settings_page.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/tests/pages/device_options/device_sheet_kit.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "testsupport/sheet_session.h"

namespace {

using sheettest::SheetKind;
using sheettest::SheetSession;

// ---------------------------------------------------------------- the page's rules

TEST(PrinterSettingsRules, UserCodes)
{
    // Accepted are the empty code and four-character codes other than 0000 and 0001. "12a4" passes
    // with its letter while "abcd" does not, so neither a digits-only check nor a length check
    // alone meets the table. A carriage return or a quote is refused even at the right length.
    const struct {
        const char* code;
        BOOL accepted;
    } cases[] = {{"0001", FALSE}, {"0000", FALSE}, {"0002", TRUE},  {"1000", TRUE},   {"9999", TRUE},  {"12a4", TRUE},
                 {"", TRUE},      {"123", FALSE},  {"abcd", FALSE}, {"12\r4", FALSE}, {"12\"4", FALSE}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsUserCodeAccepted(c.code), c.accepted) << c.code;
    }
}

TEST(PrinterSettingsRules, HostNamesThatReachAPjlLine)
{
    // Besides the quote and the ASCII control characters, U+0085 and U+2028 are refused, both of
    // which act as line ends in Unicode, while other characters beyond ASCII pass. The ESC literal
    // is split in two because the b after it is a hex digit and would be read as part of the
    // escape.
    const struct {
        const char16_t* name;
        BOOL accepted;
    } cases[] = {{u"ws-17.example", TRUE},
                 {u"", TRUE},
                 {u"a\"b", FALSE},
                 {u"a\rb", FALSE},
                 {u"a\nb", FALSE},
                 {u"a\x1b"
                  u"b",
                  FALSE},
                 {u"a\x7f", FALSE},
                 {u"a\tb", FALSE},
                 {u"a\u0085b", FALSE},
                 {u"a\u2028b", FALSE},
                 {u"\u65E5\u672C-\u00E9", TRUE}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsHostNameAccepted(c.name), c.accepted) << testkit::U8(c.name);
    }
}

TEST(PrinterSettingsRules, HostNameCutWithoutSplittingACharacter)
{
    // Which bytes are lead bytes depends on the ANSI code page. It is set back at the end of the
    // test, and the checks in between are EXPECTs, so a failing one does not skip that.
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(932));
    // "\x82\xa0" is one double-byte character: 9 of them are 18 bytes.
    std::string wide;
    for (int i = 0; i < 9; ++i) {
        wide += "\x82\xa0";
    }
    // The limit is 16 bytes, which is exactly eight whole characters here, so nothing is split.
    EXPECT_EQ(HostNameBytesKept(wide.c_str(), 18), 16);
    // The single byte shifts the pairs: "a" and seven characters fill 15 bytes, and the eighth
    // would take bytes 15 and 16, across the limit. It is dropped whole.
    const std::string shifted = "a" + wide;  // byte 15 is a lead byte: 15 kept
    EXPECT_EQ(HostNameBytesKept(shifted.c_str(), 19), 15);
    // Single-byte text is cut at the full 16 bytes, and the shorter name in the next check keeps
    // its own length.
    EXPECT_EQ(HostNameBytesKept("0123456789abcdefgh", 18), 16);
    EXPECT_EQ(HostNameBytesKept("short", 5), 5);
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(1252));
}

TEST(CustomPaperRules, LinesAndCodes)
{
    CUSTOMPAPER a4{};
    // Twelve bytes are the five letters of the name and its terminator, two bytes each.
    std::memcpy(a4.szName, u"Sheet", 12);
    // Sizes are in thousandths of a millimetre, so this is 210 mm.
    a4.nWidth = 210000;
    a4.nLength = 297000;
    // Unit 0 is millimetres and 1 is inches; the MFP flag adds one decimal. 210 mm are 8.2677
    // inches, shown as 8.27 or, for an MFP, 8.268; the millimetres change from 210 to 210.0.
    const struct {
        SHORT unit;
        BOOL mfp;
        const char16_t* line;
    } lines[] = {{0, FALSE, u"Sheet\t(210 x 297mm)"},
                 {1, FALSE, u"Sheet\t(8.27 x 11.69inch)"},
                 {1, TRUE, u"Sheet\t(8.268 x 11.693inch)"},
                 {0, TRUE, u"Sheet\t(210.0 x 297.0mm)"}};
    for (const auto& c : lines) {
        a4.nUnit = c.unit;
        WCHAR out[64];
        FormatCustomPaperLine(a4, c.mfp, out, 64);
        EXPECT_EQ(std::u16string(out), c.line);
    }
    // The gap at 513 is filled before 515 is considered, so codes of deleted papers are used
    // again.
    const SHORT some[] = {512, 514};
    EXPECT_EQ(LowestFreeCustomPaperCode(some, 2), 513);
    // A null list is valid with a count of 0 and gives the first code.
    EXPECT_EQ(LowestFreeCustomPaperCode(nullptr, 0), 512);
    SHORT all[11];
    for (int i = 0; i < 11; ++i) {
        all[i] = static_cast<SHORT>(512 + i);
    }
    // With 512 to 522 all taken there is no code left, and 0 says so; a caller must not store it
    // as a paper code.
    EXPECT_EQ(LowestFreeCustomPaperCode(all, 11), 0);
}

// ---------------------------------------------------------------- through the device sheet

DEVUSERINFO StoredUserInfo(const sheettest::SheetResult& r)
{
    // The device settings are stored as two printer data values. They are joined first, because
    // the user information may begin in one and end in the other.
    const std::string bytes = r.devMode01 + r.devMode02;
    DEVUSERINFO info{};
    // Bytes too short to hold the whole structure leave it zeroed, which reads as empty strings.
    if (bytes.size() >= offsetof(DEVDMODE, UserInfo) + sizeof info) {
        std::memcpy(&info, bytes.data() + offsetof(DEVDMODE, UserInfo), sizeof info);
    }
    return info;
}

// The host name of the stored user information (its field starts at an odd offset).
std::u16string HostNameOf(const DEVUSERINFO& info)
{
    // The field's full size is copied and the last unit is then forced to zero, so a name that
    // fills the field still ends.
    char16_t name[17] = {};
    std::memcpy(name, info.szHostName, sizeof info.szHostName);
    name[16] = 0;
    return name;
}

// The message boxes the script saw whose text holds `part`.
std::string AllBoxes(SheetSession& s)
{
    // Joins caption and text of each recorded box into one string, used as the failure message
    // where no box was expected.
    std::string all;
    for (const auto& box : s.Ui().MessageBoxes()) {
        all += testkit::U8(box.caption) + ": " + testkit::U8(box.text) + "\n";
    }
    return all;
}

// Counts boxes, not occurrences, by a part of their text, so a test can ask for its own message
// without fixing the full wording.
size_t BoxesSaying(SheetSession& s, const std::u16string& part)
{
    size_t n = 0;
    for (const auto& box : s.Ui().MessageBoxes()) {
        n += box.text.find(part) != std::u16string::npos ? 1 : 0;
    }
    return n;
}

// A record of the packed stored value, copied out.
CUSTOMPAPER Record(const CUSTOMPAPERDATA& data, int i)
{
    // The address is worked out from the offset and the bytes are copied, since a packed record
    // may lie where a CUSTOMPAPER must not be accessed directly. The index is not checked; callers
    // compare nPaperCount first.
    CUSTOMPAPER p{};
    std::memcpy(&p, reinterpret_cast<const BYTE*>(&data) + offsetof(CUSTOMPAPERDATA, Papers) + i * sizeof p, sizeof p);
    return p;
}

// The buffer is zeroed and one unit longer than the longest name, so a name stored without a
// terminator still ends.
std::u16string NameOf(const CUSTOMPAPER& p)
{
    char16_t name[kCustomPaperNameChars + 1] = {};
    std::memcpy(name, p.szName, sizeof p.szName);
    return name;
}

// Builds a record in thousandths of a millimetre, by default 100 x 148 mm, with a printable area 4
// mm inside each edge: a width of 100000 gives 4000 to 96000. The terminator comes from the zeroed
// record, so the name has to be shorter than the field.
CUSTOMPAPER Paper(const char16_t* name, SHORT code, LONG width = 100000, LONG length = 148000)
{
    CUSTOMPAPER p{};
    std::memcpy(p.szName, name, std::char_traits<char16_t>::length(name) * 2);
    p.nWidth = width;
    p.nLength = length;
    p.nImageLeft = 4000;
    p.nImageTop = 4000;
    p.nImageRight = width - 4000;
    p.nImageBottom = length - 4000;
    p.nPaperCode = code;
    return p;
}

// Adds direct access to the printer's stored custom papers and to the server's forms, so a test
// can set up both without the dialog and check them after the sheet has closed. InDialog and
// AddPaper then do the user's part.
class PrinterSettingsPageTest : public sheettest::SheetSessionTest {
protected:
    // The custom papers stored for the printer.
    CUSTOMPAPERDATA StoredPapers()
    {
        // Starts zeroed, so a printer with nothing stored reads as having no papers.
        CUSTOMPAPERDATA data{};
        GetCustomPaperData(printer_, &data);
        return data;
    }
    // Replaces the stored set, so an empty vector clears it. No forms are made; a test that needs
    // a paper's mirror form calls AddForm itself. The vector must not hold more papers than the
    // Papers array.
    void StorePapers(std::vector<CUSTOMPAPER> papers)
    {
        CUSTOMPAPERDATA data{};
        for (size_t i = 0; i < papers.size(); ++i) {
            data.Papers[i] = papers[i];
        }
        data.nPaperCount = static_cast<SHORT>(papers.size());
        ASSERT_TRUE(SetCustomPaperData(printer_, &data));
    }
    bool FormExists(const char16_t* name, FORM_INFO_1W* out = nullptr)
    {
        // The call takes a pointer to non-const characters, so it gets a copy of the name.
        std::u16string n = name;
        DWORD needed = 0;
        // The first call passes no buffer and asks for the size. A form that is not there asks for
        // none, so needed stays 0 and the answer is false.
        GetFormW(printer_, n.data(), 1, nullptr, 0, &needed);
        if (needed == 0) {
            return false;
        }
        std::vector<BYTE> buf(needed);
        if (!GetFormW(printer_, n.data(), 1, buf.data(), needed, &needed)) {
            return false;
        }
        if (out) {
            *out = *reinterpret_cast<FORM_INFO_1W*>(buf.data());
            // The name pointer leads into the local buffer, which is gone after the return, so the
            // copy handed out must not keep it.
            out->pName = nullptr;
        }
        return true;
    }
    void AddForm(const char16_t* name, LONG cx, LONG cy)
    {
        std::u16string n = name;
        // A user form whose printable area is the full sheet, in thousandths of a millimetre like
        // the custom papers, so both can be given the same numbers.
        FORM_INFO_1W form{FORM_USER, n.data(), {cx, cy}, {0, 0, cx, cy}};
        ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<BYTE*>(&form)));
    }
    static std::u16string ListLine(HWND dialog, int i)
    {
        HWND list = GetDlgItem(dialog, IDC_CUSTOM_PAPER_LIST);
        // The length comes without the terminator and is negative for an index that is not in the
        // list, which gives an empty string.
        const LRESULT len = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // LB_GETTEXT also writes a terminator, which lands on the one the string already keeps
        // behind its characters.
        std::u16string text(len > 0 ? static_cast<size_t>(len) : 0, u'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        return text;
    }
    // Opens the custom paper dialog from the page and runs `drive` in it.
    void InDialog(SheetSession& s, const std::function<void(HWND)>& drive)
    {
        // Drops the records of earlier boxes, so the counts a test takes inside the dialog cover
        // that dialog alone.
        s.Ui().Forget();
        HWND page = s.Page(IDD_PRINTER_SETTINGS_PAGE);
        ASSERT_NE(page, nullptr);
        bool opened = false;
        // Has to be registered before the click below, which returns after the modal dialog has
        // closed.
        s.Ui().AnswerDialog(IDD_CUSTOM_PAPER, [&](HWND d) {
            opened = true;
            // A failed ASSERT in the test's function returns to this point, so the dialog is still
            // closed below.
            drive(d);
            // A test that pressed OK successfully has already closed the dialog. In the other
            // cases it is cancelled here, as an open dialog would hold up the click that started
            // it.
            if (IsWindow(d)) {
                s.Ui().Click(d, IDCANCEL);
            }
        });
        ASSERT_TRUE(s.Ui().Click(page, IDC_PRNSET_CUSTOM_PAPER));
        // Without this a dialog that never came up would let the test pass with none of its checks
        // run.
        EXPECT_TRUE(opened);
    }
    // Add, then name and size typed as the user types them.
    void AddPaper(SheetSession& s, HWND d, const std::u16string& name, const std::u16string& w, const std::u16string& l)
    {
        // Makes the new entry and fills it in, but leaves OK to the caller, who may first change
        // the name or prepare an answer.
        ASSERT_TRUE(s.Ui().Click(d, IDC_CUSTOM_PAPER_ADD));
        // The unit is set before the sizes are typed, since a number is taken in the unit chosen
        // at that time.
        if (IsDlgButtonChecked(d, IDC_CUSTOM_PAPER_MM) != BST_CHECKED) {
            ASSERT_TRUE(s.Ui().Click(d, IDC_CUSTOM_PAPER_MM));
        }
        ASSERT_TRUE(s.Ui().Type(d, IDC_CUSTOM_PAPER_NAME, name));
        ASSERT_TRUE(s.Ui().Type(d, IDC_CUSTOM_PAPER_WIDTH, w));
        ASSERT_TRUE(s.Ui().Type(d, IDC_CUSTOM_PAPER_LENGTH, l));
    }
};

TEST_F(PrinterSettingsPageTest, UserCodeCheckedWhenThePageIsLeft)
{
    // {typed code, the page may be left, stored code}
    const struct {
        const char16_t* typed;
        bool leaves;
        const char* stored;
    } cases[] = {{u"0001", false, ""},    {u"0002", true, "0002"}, {u"1000", true, "1000"},
                 {u"9999", true, "9999"}, {u"12a4", true, "12a4"}, {u"", true, ""}};
    // The rows share one printer, so each sheet opens with the code stored by the row before. The
    // empty row comes last and really has a code, 12a4, to remove.
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::U8(c.typed));
        size_t boxes = 0;
        const auto r = RunSheet(
            SheetKind::Device,
            [&](SheetSession& s) {
                s.Ui().Forget();
                HWND page = s.Page(IDD_PRINTER_SETTINGS_PAGE);
                ASSERT_NE(page, nullptr);
                s.Ui().Type(page, IDC_PRNSET_USER_CODE, c.typed);
                // Typing an empty text brings no key that would replace the old code, so the
                // Delete key is pressed to take it away.
                if (!c.typed[0]) {
                    s.Ui().Press(VK_DELETE);
                }
                // The message box is modal and comes up during the page change below, so its
                // answer must be ready before that.
                if (!c.leaves) {
                    s.Ui().AnswerMessageBox(u"", IDOK);
                }
                // Choosing another page makes the sheet ask this one whether it may be left. A
                // refusal keeps the sheet where it is, and Page then returns null.
                HWND other = s.Page(IDD_DEVICE_OPTIONS_PAGE);
                EXPECT_EQ(other != nullptr, c.leaves);
                // Counted while the script runs, because the session that holds the records is not
                // available after RunSheet.
                boxes = BoxesSaying(s, u"user code");
                if (!c.leaves) {
                    EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_PRNSET_USER_CODE));
                    // A refused code would also stop the OK that follows the script, so the sheet
                    // is ended here.
                    s.Cancel();
                }
            },
            PSBTN_OK);
        ASSERT_TRUE(r.shown);
        EXPECT_EQ(boxes, c.leaves ? 0u : 1u);
        if (c.leaves) {
            EXPECT_STREQ(StoredUserInfo(r).szUserCode, c.stored);
        }
    }
}

TEST_F(PrinterSettingsPageTest, HostNameWithQuoteOrControlCharacterRefused)
{
    // A quote typed; CR and ESC pasted (they cannot be typed into a single-line edit).
    const struct {
        // The accepted name has to stay the last row: the refused ones expect an empty stored
        // name, and what it stores would still be there for a row after it.
        const char16_t* text;
        bool typed;
        bool accepted;
    } cases[] = {{u"ws\"17", true, false},
                 {u"ws\r17", false, false},
                 {u"ws\x1b"
                  u"17",
                  false, false},
                 {u"ws-17", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::U8(c.text));
        const auto r = RunSheet(
            SheetKind::Device,
            [&](SheetSession& s) {
                s.Ui().Forget();
                HWND page = s.Page(IDD_PRINTER_SETTINGS_PAGE);
                ASSERT_NE(page, nullptr);
                if (c.typed) {
                    s.Ui().Type(page, IDC_PRNSET_HOST_NAME, c.text);
                } else {
                    // Sets the text directly, as a paste would, because the edit control does not
                    // take these characters from the keyboard.
                    SetDlgItemTextW(page, IDC_PRNSET_HOST_NAME, c.text);
                }
                if (!c.accepted) {
                    s.Ui().AnswerMessageBox(u"", IDOK);
                }
                EXPECT_EQ(s.Page(IDD_DEVICE_OPTIONS_PAGE) != nullptr, c.accepted);
                if (!c.accepted) {
                    EXPECT_EQ(BoxesSaying(s, u"host name"), 1u);
                    EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_PRNSET_HOST_NAME));
                    s.Cancel();
                }
            },
            PSBTN_OK);
        ASSERT_TRUE(r.shown);
        // A refused row was cancelled, so the stored name must still be the empty one the printer
        // started with.
        EXPECT_EQ(HostNameOf(StoredUserInfo(r)), c.accepted ? std::u16string(c.text) : u"");
    }
}

// The limit counts bytes in the ANSI code page, not characters: at two bytes each, 16 bytes hold 8
// of the 16 characters typed.
TEST_F(PrinterSettingsPageTest, DoubleByteHostNameCutTo16Bytes)
{
    // Set before the sheet opens, so that the page measures the name in the double-byte code page
    // from its first use.
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(932));
    const std::u16string typed(16, u'\x3042');  // 16 double-byte characters: 32 bytes
    std::u16string shown;
    const auto r = RunSheet(
        SheetKind::Device,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_PRINTER_SETTINGS_PAGE);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(s.Ui().Type(page, IDC_PRNSET_HOST_NAME, typed));
            WCHAR text[40] = {};
            GetDlgItemTextW(page, IDC_PRNSET_HOST_NAME, text, 40);
            shown = text;
        },
        PSBTN_OK);
    // Set back before the next ASSERT, which could end the test and leave the double-byte code
    // page to the tests after it.
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(1252));
    ASSERT_TRUE(r.shown);
    // The cut already shows in the edit control, so the user sees the same eight characters that
    // are stored.
    EXPECT_EQ(shown, std::u16string(8, u'\x3042'));
    EXPECT_EQ(HostNameOf(StoredUserInfo(r)), std::u16string(8, u'\x3042'));
}

TEST_F(PrinterSettingsPageTest, EmfSpoolingFollowsTheAuthenticationSwitches)
{
    // {switch clicked, EMF spooling changeable after}
    const struct {
        // Zero stands for no click: that row shows that spooling can be changed as long as neither
        // switch is on.
        int click;
        bool emfEnabled;
    } cases[] = {{0, true}, {IDC_PRNSET_VERIFY_AUTH, false}, {IDC_PRNSET_POPUP_AUTH, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        bool enabled = false;
        bool stopShown = false;
        RunSheet(SheetKind::Device, [&](SheetSession& s) {
            HWND page = s.Page(IDD_PRINTER_SETTINGS_PAGE);
            ASSERT_NE(page, nullptr);
            if (c.click) {
                // The click must turn the switch on. If it were already ticked, the row would test
                // switching it off.
                ASSERT_EQ(IsDlgButtonChecked(page, c.click), BST_UNCHECKED);
                ASSERT_TRUE(s.Ui().Click(page, c.click));
            }
            enabled = IsWindowEnabled(GetDlgItem(page, IDC_PRNSET_EMF_SPOOL)) != FALSE;
            stopShown = IsWindowVisible(GetDlgItem(page, IDC_PRNSET_EMF_STOP)) != FALSE;
        });
        EXPECT_EQ(enabled, c.emfEnabled);
        EXPECT_TRUE(stopShown) << "the model has EMF spooling: its stop icon slot is shown with it";
    }
}

// A switch the rules answer with a question: with EMF spooling on, verifying the user asks to turn
// spooling off. No takes the click back (the switch unchecked again, nothing stored changes); Yes
// keeps the switch and spooling goes off.
TEST_F(PrinterSettingsPageTest, VerifyingTheUserAsksBeforeSpoolingGoesOff)
{
    // The row answered with No comes first because it stores the switch as off. After Yes it is
    // stored as on, and the check for an unticked box would fail in a later row.
    const struct {
        int answer;
        UINT shown;
        SHORT verify;
        SHORT spool;
    } cases[] = {{IDNO, BST_UNCHECKED, 0, 1}, {IDYES, BST_CHECKED, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Neither row expects this value, so a script that stops early cannot pass by chance.
        UINT shown = BST_INDETERMINATE;
        size_t questions = 0;
        const auto r = RunSheet(
            SheetKind::Device,
            [&](SheetSession& s) {
                HWND page = s.Page(IDD_PRINTER_SETTINGS_PAGE);
                ASSERT_NE(page, nullptr);
                // The question comes only while spooling is on. The first row may have to turn it
                // on; its OK stores that, so the second finds it ticked.
                if (IsDlgButtonChecked(page, IDC_PRNSET_EMF_SPOOL) != BST_CHECKED) {
                    ASSERT_TRUE(s.Ui().Click(page, IDC_PRNSET_EMF_SPOOL));
                }
                ASSERT_EQ(IsDlgButtonChecked(page, IDC_PRNSET_VERIFY_AUTH), BST_UNCHECKED);
                // Called after the spooling click, so that just the box raised by the next click
                // is counted.
                s.Ui().Forget();
                s.Ui().AnswerMessageBox(u"", c.answer);
                ASSERT_TRUE(s.Ui().Click(page, IDC_PRNSET_VERIFY_AUTH));
                shown = IsDlgButtonChecked(page, IDC_PRNSET_VERIFY_AUTH);
                questions = s.Ui().MessageBoxes().size();
                testkit::SaveWindowPicture(page, "printer_settings",
                                           c.answer == IDNO ? "verify_declined" : "verify_accepted");
            },
            PSBTN_OK);
        ASSERT_TRUE(r.shown);
        EXPECT_EQ(questions, 1u);
        EXPECT_EQ(shown, c.shown);
        // The two stored values exclude each other: No leaves 0 and 1, Yes turns them into 1 and
        // 0.
        EXPECT_EQ(devsheettest::StoredDevOption(r).VerifyAuthentic, c.verify);
        EXPECT_EQ(devsheettest::StoredDevOption(r).EMFSpool, c.spool);
    }
}

TEST_F(PrinterSettingsPageTest, HiddenSwitchKeepsItsValueAndUserNameKeepsItsTyping)
{
    // The model has no hard security mode: its switch is hidden and what is stored stays.
    auto first = RunSheet(SheetKind::Device, nullptr, PSBTN_OK);
    ASSERT_TRUE(first.shown);
    std::string bytes = first.devMode01 + first.devMode02;
    ASSERT_GE(bytes.size(), offsetof(DEVDMODE, DevOption) + sizeof(DEVOPTION));
    // A position in the two values joined together. The lines below work out which of them holds
    // it and, for the second, subtract the length of the first.
    const size_t at = offsetof(DEVDMODE, DevOption) + offsetof(DEVOPTION, HardSecurityMode);
    const bool inFirst = at < first.devMode01.size();
    std::string& chunk = inFirst ? first.devMode01 : first.devMode02;
    const size_t offset = inFirst ? at : at - first.devMode01.size();
    ASSERT_LT(offset, chunk.size());
    // Windows stores numbers low byte first, so on a field that was 0 this one byte makes the
    // value 1.
    chunk[offset] = 1;
    // The changed value is written back whole, with its old name and type; the other one stays as
    // it is.
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(inFirst ? u"Private DevMode01" : u"Private DevMode02"),
                              REG_BINARY, reinterpret_cast<BYTE*>(chunk.data()), static_cast<DWORD>(chunk.size())),
              static_cast<DWORD>(ERROR_SUCCESS));

    std::u16string nameAfterVisit;
    const auto r = RunSheet(
        SheetKind::Device,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_PRINTER_SETTINGS_PAGE);
            ASSERT_NE(page, nullptr);
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_PRNSET_HARD_SECURITY)));
            // The two quotes are dropped as they are typed, not refused as in the host name, so
            // the field holds Front Desk.
            ASSERT_TRUE(s.Ui().Type(page, IDC_PRNSET_USER_NAME, u"Front \"Desk\""));  // quotes left out
            // Leaving and coming back runs the page's deactivation and activation. The name has to
            // survive both, and the same window must be shown again, not a new one.
            ASSERT_NE(s.Page(IDD_DEVICE_OPTIONS_PAGE), nullptr);
            ASSERT_EQ(s.Page(IDD_PRINTER_SETTINGS_PAGE), page);
            WCHAR text[90] = {};
            GetDlgItemTextW(page, IDC_PRNSET_USER_NAME, text, 90);
            nameAfterVisit = text;
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    // A hidden check box reads as unticked, so a page that took over each control's state would
    // have stored 0 here.
    EXPECT_EQ(devsheettest::StoredDevOption(r).HardSecurityMode, 1);
    EXPECT_EQ(nameAfterVisit, u"Front Desk");
    EXPECT_STREQ(StoredUserInfo(r).szDevUserName, "Front Desk");
}

TEST_F(PrinterSettingsPageTest, CustomPaperListRules)
{
    // A form that belongs to no stored custom paper, so the dialog must neither list it nor take
    // its name nor remove it.
    AddForm(u"Foreign", 120000, 180000);
    // Codes 512 and 514 leave 513 free for the entry added below.
    StorePapers({Paper(u"Mine", 512), Paper(u"Third", 514)});
    // Mine gets its mirror form and Third does not, so the second sheet below has one form to keep
    // and one to make.
    AddForm(u"Mine", 100000, 148000);
    std::vector<std::u16string> lines;
    RunSheet(SheetKind::Device, [&](SheetSession& s) {
        InDialog(s, [&](HWND d) {
            // Two lines for three names: the list comes from the stored papers, not from the
            // forms.
            ASSERT_EQ(SendDlgItemMessageW(d, IDC_CUSTOM_PAPER_LIST, LB_GETCOUNT, 0, 0), 2);
            lines = {ListLine(d, 0), ListLine(d, 1)};
            ASSERT_TRUE(s.Ui().Click(d, IDC_CUSTOM_PAPER_ADD));
            // The new entry is selected as soon as it is added, so its code can be read before it
            // has a name.
            const auto* added = static_cast<const CUSTOMPAPER*>(GetSelCustomPaper(d));
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added->nPaperCode, 513) << "the lowest free code";
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK))) << "an unnamed entry cannot be stored";
            // Names refused: a model paper in another case, another entry's name, a foreign form.
            for (const char16_t* name : {u"a4", u"third", u"Foreign"}) {
                SCOPED_TRACE(testkit::U8(name));
                ASSERT_TRUE(s.Ui().Type(d, IDC_CUSTOM_PAPER_NAME, name));
                s.Ui().AnswerMessageBox(u"", IDOK);
                ASSERT_TRUE(s.Ui().Click(d, IDOK));
                EXPECT_TRUE(IsWindow(d)) << "the dialog stays";
                EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_CUSTOM_PAPER_NAME);
            }
            // One box for each refused name, so none of the three was let through and none was
            // reported twice.
            EXPECT_EQ(s.Ui().MessageBoxes().size(), 3u);
        });
    });
    EXPECT_EQ(lines[0], u"Mine\t(100.0 x 148.0mm)") << "the model's paper figure is MFP";
    // No name was accepted, and InDialog closed the dialog with Cancel, so the added entry is
    // gone.
    EXPECT_EQ(StoredPapers().nPaperCount, 2) << "Cancel stores nothing";

    // Keeping the name of its own mirror form is accepted.
    RunSheet(SheetKind::Device, [&](SheetSession& s) {
        // OK with nothing changed: Mine now meets a form of its own name, which must count as its
        // own and not as a foreign one.
        InDialog(s, [&](HWND d) { ASSERT_TRUE(s.Ui().Click(d, IDOK)); });
        EXPECT_TRUE(s.Ui().MessageBoxes().empty()) << AllBoxes(s);
    });
    EXPECT_TRUE(FormExists(u"Mine"));
    // This form was not there before, so the OK on an unchanged list has made it.
    EXPECT_TRUE(FormExists(u"Third"));
    EXPECT_TRUE(FormExists(u"Foreign")) << "another origin's form is left alone";
}

// A custom paper's name names its form and stands in every paper list: a quotation mark or a
// control character is refused at OK with the reason (MessageStr 286, never the name), the focus on
// the name, nothing stored and no form made; accented and CJK names are stored, listed and made
// forms as typed.
TEST_F(PrinterSettingsPageTest, CustomPaperNamesAreTakenAsTypedOrRefused)
{
    const struct {
        const char* what;
        std::u16string name;
        const char16_t* reason;  // null: stored
    } cases[] = {
        {"a quote", u"Card \"A\"", u"a quotation mark (\")"},
        {"a tab", u"Card\tA", u"the control character U+0009"},
        {"a line separator", u"Card\u2028A", u"the line separator U+2028"},
        {"accented", u"B\u00FCtten 100", nullptr},
        {"CJK", u"\u548C\u7D19 \u767E", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StorePapers({});
        std::vector<testkit::MessageBoxRecord> boxes;
        bool stayed = false;
        RunSheet(SheetKind::Device, [&](SheetSession& s) {
            InDialog(s, [&](HWND d) {
                // The entry starts with a valid name and size, so the name set next is the one
                // thing that can be refused.
                AddPaper(s, d, u"Card", u"100", u"148");
                // Pasted: a control character cannot be typed into a single-line edit.
                SetDlgItemTextW(d, IDC_CUSTOM_PAPER_NAME, c.name.c_str());
                // Prepared in each row, though an accepted name raises no box and leaves the
                // answer unused.
                s.Ui().AnswerMessageBox(u"", IDOK);
                ASSERT_TRUE(s.Ui().Click(d, IDOK));
                boxes = s.Ui().MessageBoxes();
                if (c.reason) {
                    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_CUSTOM_PAPER_NAME);
                    // Noted inside the dialog, since InDialog cancels a dialog that is still open
                    // once this function returns.
                    stayed = IsWindow(d) != FALSE;
                }
            });
        });
        const CUSTOMPAPERDATA data = StoredPapers();
        if (c.reason) {
            EXPECT_TRUE(stayed);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(std::u16string(u"it holds ") + c.reason), std::u16string::npos)
                << testkit::U8(boxes[0].text);
            // A name with a control character could break up the message, so it must give the
            // reason without quoting the name.
            EXPECT_EQ(boxes[0].text.find(c.name), std::u16string::npos);
            EXPECT_EQ(data.nPaperCount, 0);
            EXPECT_FALSE(FormExists(c.name.c_str()));
            continue;
        }
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : testkit::U8(boxes[0].text));
        ASSERT_EQ(data.nPaperCount, 1);
        EXPECT_EQ(NameOf(Record(data, 0)), c.name);
        EXPECT_TRUE(FormExists(c.name.c_str()));
        std::u16string line;
        // Read in a new sheet, so the line comes from the stored data and not from what the first
        // dialog still held.
        RunSheet(SheetKind::Device, [&](SheetSession& s) { InDialog(s, [&](HWND d) { line = ListLine(d, 0); }); });
        EXPECT_EQ(line, c.name + u"\t(100.0 x 148.0mm)");
    }
}

TEST_F(PrinterSettingsPageTest, TenEntriesBlockAdd)
{
    std::vector<CUSTOMPAPER> ten;
    // Gives P0 to P9 the codes 512 to 521, so names and codes are both free of duplicates.
    for (int i = 0; i < 10; ++i) {
        ten.push_back(
            Paper((u"P" + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str(), static_cast<SHORT>(512 + i)));
    }
    StorePapers(ten);
    RunSheet(SheetKind::Device, [&](SheetSession& s) {
        InDialog(s, [&](HWND d) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_CUSTOM_PAPER_ADD)));
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_CUSTOM_PAPER_STOP)));
            // A disabled button takes no click, and the count of 10 after it confirms that no
            // entry was added.
            EXPECT_FALSE(s.Ui().Click(d, IDC_CUSTOM_PAPER_ADD));
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_CUSTOM_PAPER_LIST, LB_GETCOUNT, 0, 0), 10);
            testkit::SaveWindowPicture(d, "printer_settings", "custom_paper_full");
        });
    });
}

TEST_F(PrinterSettingsPageTest, DeletingTheLastEntryRemovesItsForm)
{
    // The paper and its form are set up separately, as StorePapers makes no form.
    StorePapers({Paper(u"Gone", 512)});
    AddForm(u"Gone", 100000, 148000);
    RunSheet(SheetKind::Device, [&](SheetSession& s) {
        InDialog(s, [&](HWND d) {
            // Deleting asks first, and the box appears during the click, so the Yes is prepared
            // ahead of it.
            s.Ui().AnswerMessageBox(u"", IDYES);
            ASSERT_TRUE(s.Ui().Click(d, IDC_CUSTOM_PAPER_DELETE));
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_CUSTOM_PAPER_LIST, LB_GETCOUNT, 0, 0), 0);
            // With the list empty there is no entry left to edit, and the focus goes to the Add
            // button.
            EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_CUSTOM_PAPER_ADD));
            // Up to here the entry is gone from the dialog alone; OK is what stores the empty list
            // and removes the form.
            ASSERT_TRUE(s.Ui().Click(d, IDOK));
        });
    });
    EXPECT_EQ(StoredPapers().nPaperCount, 0);
    EXPECT_FALSE(FormExists(u"Gone"));
}

TEST_F(PrinterSettingsPageTest, FailedStoreKeepsOldDataAndForms)
{
    StorePapers({Paper(u"Old", 512)});
    AddForm(u"Old", 100000, 148000);
    RunSheet(SheetKind::Device, [&](SheetSession& s) {
        InDialog(s, [&](HWND d) {
            // The script makes two changes, one paper deleted and one added, so a half-done store
            // would show on either of them.
            s.Ui().AnswerMessageBox(u"", IDYES);
            ASSERT_TRUE(s.Ui().Click(d, IDC_CUSTOM_PAPER_DELETE));
            AddPaper(s, d, u"New", u"100", u"148");
            // Makes the next write of this one value fail with a full disk. It is set after
            // StorePapers, whose own write has to succeed, and just before the OK it is meant for.
            ZPlat_FailNextPrinterDataWrite(u"CustomPaperData", ERROR_DISK_FULL);
            s.Ui().AnswerMessageBox(u"", IDOK);
            ASSERT_TRUE(s.Ui().Click(d, IDOK));
            EXPECT_TRUE(IsWindow(d)) << "the failure is said and the dialog stays";
            // One box asked about the deletion and the other reported the failed write.
            EXPECT_EQ(s.Ui().MessageBoxes().size(), 2u);
        });
    });
    const CUSTOMPAPERDATA data = StoredPapers();
    ASSERT_EQ(data.nPaperCount, 1);
    EXPECT_EQ(NameOf(Record(data, 0)), u"Old");
    // The forms must follow a successful store and not run ahead of it. Otherwise Old would have
    // lost its form while still being a stored paper.
    EXPECT_TRUE(FormExists(u"Old"));
    EXPECT_FALSE(FormExists(u"New"));
}

TEST_F(PrinterSettingsPageTest, SizesOutsideTheExtentsRefused)
{
    // {width, length typed in millimetres}
    const struct {
        // One row is too wide at 5 metres, one too short at 5 mm, and one has no width at all; the
        // other side is valid each time, so a single value causes the refusal.
        const char16_t* width;
        const char16_t* length;
    } cases[] = {{u"5000", u"148"}, {u"100", u"5"}, {u"", u"148"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::U8(c.width) + " x " + testkit::U8(c.length));
        RunSheet(SheetKind::Device, [&](SheetSession& s) {
            InDialog(s, [&](HWND d) {
                AddPaper(s, d, u"Odd", c.width, c.length);
                // Typing an empty text does not clear the field, so whatever width the new entry
                // began with is removed here.
                if (!c.width[0]) {
                    SetDlgItemTextW(d, IDC_CUSTOM_PAPER_WIDTH, u"");
                }
                s.Ui().AnswerMessageBox(u"", IDOK);
                ASSERT_TRUE(s.Ui().Click(d, IDOK));
                EXPECT_TRUE(IsWindow(d));
                EXPECT_GE(s.Ui().MessageBoxes().size(), 1u);
            });
        });
        // InDialog cancels the dialog that stayed open, so neither the data nor a form may exist.
        EXPECT_EQ(StoredPapers().nPaperCount, 0);
        EXPECT_FALSE(FormExists(u"Odd"));
    }
}

// Deliver: a custom paper added on the device sheet is stored, mirrored as a form, offered by the
// document sheet's Basic page and printed at its size; the host name typed reaches the job header.
TEST_F(PrinterSettingsPageTest, CustomPaperEndToEnd)
{
    const auto r = RunSheet(
        SheetKind::Device,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_PRINTER_SETTINGS_PAGE);
            ASSERT_NE(page, nullptr);
            // Typed before the dialog opens, so the name also has to last through it until the
            // sheet's own OK stores it.
            ASSERT_TRUE(s.Ui().Type(page, IDC_PRNSET_HOST_NAME, u"ws-17"));
            testkit::SaveWindowPicture(s.Sheet(), "printer_settings", "page");
            InDialog(s, [&](HWND d) {
                AddPaper(s, d, u"Card 100x148", u"100", u"148");
                testkit::SaveWindowPicture(d, "printer_settings", "custom_paper");
                ASSERT_TRUE(s.Ui().Click(d, IDOK));
                EXPECT_TRUE(s.Ui().MessageBoxes().empty()) << AllBoxes(s);
            });
            // Taken after InDialog has returned, when the dialog has ended and its result is on
            // record.
            const auto dialogs = s.Ui().Dialogs();
            ASSERT_FALSE(dialogs.empty());
            EXPECT_EQ(dialogs.back().result, IDOK);
        },
        PSBTN_OK);
    ASSERT_TRUE(r.shown);
    const CUSTOMPAPERDATA data = StoredPapers();
    ASSERT_EQ(data.nPaperCount, 1);
    const CUSTOMPAPER card = Record(data, 0);
    EXPECT_EQ(NameOf(card), u"Card 100x148");
    EXPECT_EQ(card.nWidth, 100000);
    EXPECT_EQ(card.nLength, 148000);
    // The first custom paper of the printer gets the lowest code.
    EXPECT_EQ(card.nPaperCode, 512);
    FORM_INFO_1W form{};
    ASSERT_TRUE(FormExists(u"Card 100x148", &form));
    // The form has the paper's numbers unchanged, as both count thousandths of a millimetre.
    EXPECT_EQ(form.Size.cx, 100000);
    EXPECT_EQ(form.Size.cy, 148000);

    // The document sheet's Basic page offers it.
    bool offered = false;
    RunSheet(SheetKind::Document, [&](SheetSession& s) {
        HWND page = s.Page(IDD_BASIC_PAGE);
        ASSERT_NE(page, nullptr);
        HWND combo = GetDlgItem(page, IDC_BASIC_PAPER_SIZE);
        const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR text[80] = {};
            // The length excludes the terminator, so anything under 80 fits the buffer. Longer
            // items are skipped and compare as empty text.
            if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 80) {
                SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            }
            offered = offered || std::u16string(text) == u"Card 100x148";
        }
    });
    EXPECT_TRUE(offered);

    // Printed on it: the job carries its size and the host name.
    std::u16string portWindows;
    const std::string port = testkit::TestPrinterFile(kPrinter, &portWindows);
    const std::string text = StateDir() + "/page.txt";
    // Sixty lines of fifty characters: the layout shows the page the application was given.
    std::string lines;
    // Starts at 10 so that each number has two digits: 8 characters of label and 42 of filling
    // make 50 in each line.
    for (int i = 10; i < 70; ++i) {
        lines += "line " + std::to_string(i) + " " + std::string(42, 'x') + "\n";
    }
    testkit::WriteFileBytes(text, lines);
    // The state directory is handed over in the environment, so the print command works with this
    // test's printer and its stored paper. The output goes to a file that the ASSERT shows when
    // the command fails.
    const std::string run = "ZUNTAR_STATE_DIR='" + StateDir() + "' '" + ZUNTAR_EXE + "' --driver-dir '" +
                            testkit::DriverDir() + "' print -P '" + testkit::U8(kPrinter) +
                            "' -o 'media=Card 100x148' '" + text + "' >'" + StateDir() + "/print.out' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << testkit::ReadFileBytes(StateDir() + "/print.out");
    const std::string job = testkit::ReadFileBytes(port);
    const size_t host = job.find("ws-17");
    ASSERT_NE(host, std::string::npos) << job.substr(0, 600);
    // Goes back to the line end before the host name, so that the @PJL must stand on the same line
    // and not just somewhere earlier in the job.
    const size_t lineStart = job.rfind('\n', host);
    EXPECT_NE(job.substr(lineStart, host - lineStart).find("@PJL"), std::string::npos) << "in the job header";
    const std::string dump = StateDir() + "/dump.txt";
    ASSERT_EQ(std::system(("'" + std::string(PXLDUMP_EXE) + "' '" + port + "' >'" + dump + "' 2>&1").c_str()), 0);
    const std::string listing = testkit::ReadFileBytes(dump);
    // No model paper: the page gives the card's own size in tenths of a millimetre, not A4's (2).
    EXPECT_NE(listing.find("BeginPage MediaSource=ubyte(0) Orientation=ubyte(0) "
                           "CustomMediaSize=uint16_xy(1000,1480) CustomMediaSizeUnits=ubyte(2)"),
              std::string::npos)
        << listing;
    // The page's geometry is the card's. The drawing tells it too:
    // at 600 dpi, 10 characters and 6 lines an inch, 100 x 148 mm hold at most 39 characters a
    // line and 34 lines a page (A4 would take every line whole, all on one page); less the card's
    // margins, no fewer than 33 characters and 30 lines.
    std::vector<std::vector<size_t>> pages;  // the characters of each Text, page by page
    // Takes the listing line by line, each from one line end to the next. For a last line without
    // one, the length runs past the end and substr stops at the end of the listing.
    for (size_t at = listing.find('\n'); at != std::string::npos; at = listing.find('\n', at + 1)) {
        const std::string line = listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
        if (line.find(" BeginPage ") != std::string::npos) {
            pages.emplace_back();
        }
        const size_t data = line.find(" Text TextData=ubyte_array(\"");
        // Text ahead of the first BeginPage is ignored, as there is no page yet to count it for.
        if (data != std::string::npos && !pages.empty()) {
            // 28 is the length of the text searched for, from its leading blank to the opening
            // quote, so this is the first printed character. The closing quote ends the count.
            const size_t from = data + 28;
            pages.back().push_back(line.find('"', from) - from);
        }
    }
    ASSERT_GE(pages.size(), 3u) << listing;  // 60 lines wrapped to 120 rows, 34 at most a page
    // The last page holds whatever rows are left over, so the lower limits do not apply to it and
    // the loop stops before it.
    for (size_t p = 0; p + 1 < pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_GE(pages[p].size(), 30u);
        EXPECT_LE(pages[p].size(), 34u);
        // The longest row is measured because each 50-character line wraps: at 36 characters a
        // row, for example, it leaves a second row of 14, which says nothing about the page width.
        EXPECT_GE(*std::max_element(pages[p].begin(), pages[p].end()), 33u);
        EXPECT_LE(*std::max_element(pages[p].begin(), pages[p].end()), 39u);
    }
}

}  // namespace
