// The edit input rules: loading the rule records (a damaged record stays unloaded), the unit
// conversions, and the checks as the user meets them: filtering while typing with the caret kept,
// a value refused at OK with the rule's message, the byte limit of double-byte text, the range hint;
// and the copies field of a dialog opened through MyDialogBox from a page.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/tests/page_fixture.h"
#include "winplat/commctrl.h"

namespace {

// ---------------------------------------------------------------- a model file made by hand

void Put32(std::string& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<char>(v >> (8 * i)));
    }
}

struct InputRuleFields {
    const char* name;
    LONG lenKind, minLen, maxLen, minValue, maxValue;
    std::string lists[4];
    LONG modes[4];
    LONG timing;
    int cutTail = 0;           // bytes of the trailer left out (the record does not fit its section)
    uint32_t cbListBoost = 0;  // added to the last list's stated size (it runs past the section)
};

// A long section holding the rule record at section + 64.
std::string Section(const InputRuleFields& r, uint32_t at, uint32_t* end)
{
    std::string rec;
    for (int i = 0; i < 6; ++i) {
        Put32(rec, 0);
    }
    for (LONG v : {r.lenKind, r.minLen, r.maxLen, r.minValue, r.maxValue, LONG{0}}) {
        Put32(rec, static_cast<uint32_t>(v));
    }
    for (int k = 0; k < 4; ++k) {
        Put32(rec, static_cast<uint32_t>(r.modes[k]));
        Put32(rec, static_cast<uint32_t>(r.lists[k].size()) + (k == 3 ? r.cbListBoost : 0));
        rec += r.lists[k];
    }
    std::string tail;
    for (LONG v : {r.timing, LONG{450}, LONG{451}, LONG{452}, LONG{453}, LONG{0}, LONG{0}, LONG{0}, LONG{0}, LONG{0}}) {
        Put32(tail, static_cast<uint32_t>(v));
    }
    rec += tail.substr(0, tail.size() - static_cast<size_t>(r.cutTail));
    std::string s(32, '\0');
    std::memcpy(s.data(), r.name, std::strlen(r.name));
    Put32(s, 0);  // first item
    s.append(12, '\0');
    const uint32_t size = static_cast<uint32_t>(64 + rec.size());
    *end = at + size;
    Put32(s, at + size);  // the next section (the file size after the last)
    s.append(12, '\0');   // item table
    return s + rec;
}

std::string ModelFile(const std::vector<InputRuleFields>& rules)
{
    std::string body;
    uint32_t at = 8;
    for (size_t i = 0; i < rules.size(); ++i) {
        uint32_t end = 0;
        body += Section(rules[i], at, &end);
        at = end;
    }
    std::string file;
    Put32(file, 0);
    Put32(file, at);
    return file + body;
}

class InputRuleTest : public dproctest::PageTest {
protected:
    // A dialog with the governed edits (and an up-down and a hint for the range hint).
    HWND NewDialog()
    {
        tmpl_ = std::make_unique<testkit::DialogTemplate>(WS_POPUP | WS_VISIBLE | DS_SETFONT, 200, 120);
        for (DWORD id : {1011u, 1424u, 1555u, 1870u, 2029u}) {
            tmpl_->Control(0x81, u"", id, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 10,
                           static_cast<short>(10 + (id % 7) * 14), 100, 12);
        }
        tmpl_->Control(u"msctls_updown32", u"", 1012, WS_CHILD | WS_VISIBLE, 120, 10, 10, 12);
        tmpl_->Control(0x82, u"", 1013, WS_CHILD | WS_VISIBLE, 140, 10, 60, 8);
        return CreateDialogIndirectParamW(nullptr, tmpl_->Get(), sheet_, Plain, 0);
    }
    static INT_PTR CALLBACK Plain(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
    static std::u16string Text(HWND d, int id)
    {
        WCHAR buf[256] = {};
        GetDlgItemTextW(d, id, buf, 256);
        return buf;
    }
    static std::pair<DWORD, DWORD> Sel(HWND d, int id)
    {
        DWORD s = 0;
        DWORD e = 0;
        SendDlgItemMessageW(d, id, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return {s, e};
    }
    std::unique_ptr<testkit::DialogTemplate> tmpl_;
};

TEST_F(InputRuleTest, RecordsLoadWithinTheirSectionsAndDamagedOnesStayUnloaded)
{
    StartPages();
    const std::string dbcs("\x82\xa0", 2);  // one double-byte value (the first of the allow list)
    // clang-format off
    const std::vector<InputRuleFields> rules = {
        {"Copies", 103, 0, 0, 1, 9999, {"", "", "-", dbcs}, {106, 0, 107, 106}, 112},
        {"SecPassword", 102, 0, 8, kRuleNoBound, kRuleNoBound, {"", "", "", "\x82"}, {0, 0, 0, 106}, 111},
        {"BoxNum", 103, 0, 0, 0, 99, {"", "", "", ""}, {0, 0, 0, 0}, 112, 0, 0x7FFFFFF0},
        {"WM_String", 101, 0, 63, kRuleNoBound, kRuleNoBound, {"", "", "", ""}, {0, 0, 0, 0}, 111, 4},
    };
    // clang-format on
    Write("RULES.VPD", ModelFile(rules));
    VPDFILE* vf = Vpd_Open(PathW("RULES.VPD").c_str());
    ASSERT_NE(vf, nullptr);
    LoadInputRules(vf, nullptr);
    Vpd_Close(vf);

    const INPUTRULE* copies = FindInputRule(1011);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->nMinValue, 1);
    EXPECT_EQ(copies->nMaxValue, 9999);
    EXPECT_EQ(copies->nCheckTiming, 112);
    EXPECT_EQ(copies->nRangeFmtInch, 453);
    ASSERT_EQ(copies->aCharClass[3].cbList, 2u);
    EXPECT_EQ(FindInputRule(2027), nullptr) << "a double-byte list of odd length";
    EXPECT_EQ(FindInputRule(1419), nullptr) << "a list running past the section";
    EXPECT_EQ(FindInputRule(1678), nullptr) << "a record cut by the section's end";
    EXPECT_EQ(FindInputRule(1553), nullptr) << "no section";

    // The lists at work: letters refused (empty allow list), '-' denied, digits and other symbols
    // kept; of the double-byte characters only the listed one stays.
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(932));
    std::u16string text = u"a1-2+\u3042\u3044";
    EXPECT_EQ(FilterRuleChars(copies, text), 3);
    EXPECT_EQ(text, u"12+\u3042");
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(1252));
    FreeInputRules();
    EXPECT_EQ(FindInputRule(1011), nullptr);
}

TEST(InputRuleUnits, ConversionsAndFormats)
{
    struct Case {
        int unit, kind, side;
        LONG value, expected;
    } const cases[] = {
        {2, 4, 1, 900, 3544},         // tenths of a millimetre as thousandths of an inch: lower rounds up
        {2, 4, 2, 3200, 12598},       // upper rounds down
        {2, 4, 0, 900, 3543},         // a plain value rounds to nearest
        {2, 1, 0, 905, 91},           // (v + 5) / 10
        {1, 4, 0, 300000, 11811023},  // v x 10000 would overflow 32 bits
        {3, 1, 0, 1000, 254},        {4, 3, 0, 1234, 123}, {9, 2, 0, 77, 77},  // unknown unit: unchanged
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertRuleValue(c.unit, c.kind, c.side, c.value), c.expected)
            << c.unit << "/" << c.kind << "/" << c.side << " " << c.value;
    }
    WCHAR out[32];
    ASSERT_TRUE(FormatByKind(2100, 2, 3, out, 32));
    EXPECT_EQ(std::u16string(out), u"8.27");
    ASSERT_TRUE(FormatByKind(42, 0, 0, out, 32));
    EXPECT_EQ(std::u16string(out), u"42");
    EXPECT_FALSE(FormatByKind(42, 1, 0, out, 32)) << "a unit without a display kind writes nothing";
    EXPECT_EQ(ParseByKind(4, u"8.268"), 8268);
    EXPECT_EQ(ParseByKind(1, u"21.9"), 21);
}

TEST_F(InputRuleTest, TheSampleModelsRulesAsTheUserMeetsThem)
{
    StartPages();
    HWND d = NewDialog();
    ASSERT_NE(d, nullptr);

    // Filtering while typing (secure-print id: digits only): a refused character goes at once and
    // the caret stays where the user typed.
    SetDlgItemTextW(d, 1424, u"12x34");
    SendDlgItemMessageW(d, 1424, EM_SETSEL, 3, 3);
    CheckEditChange(d, &ctx_, 1424, FALSE, 0, 0, 0);
    EXPECT_EQ(Text(d, 1424), u"1234");
    EXPECT_EQ(Sel(d, 1424), std::make_pair(DWORD{2}, DWORD{2}));
    // Its byte limit (8).
    SetDlgItemTextW(d, 1424, u"1234567890");
    CheckEditChange(d, &ctx_, 1424, FALSE, 0, 0, 0);
    EXPECT_EQ(Text(d, 1424), u"12345678");

    // A byte-counted name cut to the caller's 8 bytes: a double-byte character that would straddle
    // the limit is dropped whole.
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(932));
    struct Cut {
        const char16_t* typed;
        const char16_t* kept;
    } const cuts[] = {
        {u"\u3042\u3044\u3046\u3048a", u"\u3042\u3044\u3046\u3048"},
        {u"a\u3042\u3044\u3046\u3048", u"a\u3042\u3044\u3046"},
    };
    for (const Cut& c : cuts) {
        SetDlgItemTextW(d, 1870, c.typed);
        CheckEditChange(d, &ctx_, 1870, FALSE, 0, 0, 8);
        EXPECT_EQ(Text(d, 1870), c.kept);
    }
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(1252));

    // Checked when committed (copies: 1 to 9999): the refusals show the rule's message and put
    // the focus on the edit.
    struct Commit {
        const char16_t* text;
        bool accepted;
    } const commits[] = {{u"", false}, {u"0", false}, {u"10000", false}, {u"12a", false}, {u"12", true}};
    for (const Commit& c : commits) {
        SCOPED_TRACE(testkit::U8(c.text));
        ui_->Forget();
        SetDlgItemTextW(d, 1011, c.text);
        SetFocus(GetDlgItem(d, 1424));
        EXPECT_EQ(CheckEditInput(d, &ctx_, 1011, FALSE, 0, 0, 0), c.accepted ? TRUE : FALSE);
        const auto boxes = ui_->MessageBoxes();
        ASSERT_EQ(boxes.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(testkit::U8(boxes[0].caption), "Input Check");
            EXPECT_EQ(testkit::U8(boxes[0].text), "The value is not valid. \nEnter a value from 1 to 9999.");
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
            EXPECT_EQ(GetFocus(), GetDlgItem(d, 1011));
        }
    }

    // The range hint of the user paper width (tenths of a millimetre) in thousandths of an inch.
    SetEditRangeHint(d, &ctx_, 1555, 1012, 1013, RU_TenthMm, RK_Inch3);
    EXPECT_EQ(Text(d, 1013), u"inch [3.544...12.598]");
    int lo = 0;
    int hi = 0;
    SendDlgItemMessageW(d, 1012, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 3544);
    EXPECT_EQ(hi, 12598);
    SetEditRangeHint(d, &ctx_, 1555, 1012, 1013, RU_TenthMm, RK_Mm1);
    EXPECT_EQ(Text(d, 1013), u"mm [90.0...320.0]");

    // Values that come from no control.
    EXPECT_FALSE(CheckNamedInputValue("DepartmentPassword", u"12ab", 0)) << "letters refused";
    EXPECT_TRUE(CheckNamedInputValue("DepartmentName", u"12ab", 0));
    EXPECT_TRUE(CheckNamedInputValue("DepartmentPassword", u"1234", 0));
    EXPECT_FALSE(CheckNamedInputValue("DepartmentPassword", u"123456789", 0)) << "longer than 8 bytes";
    EXPECT_TRUE(CheckNamedInputValue("NoSuchRule", u"anything", 0));
    DestroyWindow(d);
}

// Every rule of the table against the field its edit fills: a text rule never allows more than the
// field stores (a field of N bytes of the ANSI code page takes a byte rule of at most N, or a
// character rule of at most N / 2, as a double-byte character takes two; a field of N UTF-16
// characters a rule of at most N), a number's range fits the field's type or its digits. Every row
// of the table is here, in its order, so a rule added without its field fails.
TEST_F(InputRuleTest, NoRuleAllowsMoreThanItsFieldStores)
{
    StartPages();
    enum Kind { Ansi, Wide, Short, Long, Digits };
    struct Field {
        const char* rule;
        Kind kind;
        LONG size;  // Ansi: bytes, Wide: characters, Digits: characters (without the terminator)
        const char* what;
    };
    // clang-format off
    const Field fields[] = {
        {"Paper_Name",          Wide,   19,  "CUSTOMPAPER.szName, WCHAR[20]"},
        {"UserPaper_Width",     Long,   0,   "CUSTOMPAPER.nWidth, LONG"},
        {"UserPaper_Length",    Long,   0,   "CUSTOMPAPER.nLength, LONG"},
        {"Copies",              Short,  0,   "dmCopies, SHORT"},
        {"SecurePrintId",       Ansi,   16,  "szSecurePrintID, char[17]"},
        {"SecPassword",         Ansi,   63,  "szSecurePrintKey: 63 bytes enciphered into 73"},
        {"BoxFileName",         Ansi,   30,  "szBoxFileName, char[31]"},
        {"BoxNum",              Digits, 16,  "szBoxNum, char[17]"},
        {"BindShift_Front",     Short,  0,   "a binding shift, SHORT"},
        {"BindShift_Back",      Short,  0,   "a binding shift, SHORT"},
        {"ImgShiftPrn_FrontH",  Short,  0,   "IMGSHIFT.nX, SHORT"},
        {"ImgShiftPrn_FrontV",  Short,  0,   "IMGSHIFT.nY, SHORT"},
        {"ImgShiftPrn_BackH",   Short,  0,   "IMGSHIFT.nX, SHORT"},
        {"ImgShiftPrn_BackV",   Short,  0,   "IMGSHIFT.nY, SHORT"},
        {"RecipientUserName",   Wide,   80,  "szUserName, WCHAR[81]"},
        {"RecipientPassword",   Ansi,   79,  "szUserPass: 79 bytes enciphered into 81"},
        {"DepartmentName",      Ansi,   8,   "szDepartmentName, char[9]"},
        {"DepartmentPassword",  Ansi,   63,  "szDepartmentPass: 63 bytes enciphered into 73"},
        {"PerPageEditListName", Wide,   16,  "INTERSHEETLIST.szListName, WCHAR[17]"},
        {"PerPageNumber",       Digits, 32,  "ISPERPAGE.szPageNumber, WCHAR[33]"},
        {"PerPageCaption",      Wide,   192, "the tab text, WCHAR[193]"},
        {"WM_String",           Wide,   128, "WMINFO.szWmkStr, WCHAR[129]"},
        {"SaveEasy_Name",       Wide,   31,  "a preset's name, WCHAR[32]"},
        {"SaveEasy_Comment",    Wide,   255, "a preset's comment, WCHAR[256]"},
        {"DestPrinterName",     Wide,   62,  "DEVOPTION.IPAddress, WCHAR[63]"},
        {"EncryptionKey_op",    Ansi,   72,  "the device passphrase: 72 bytes enciphered into 73"},
        {"Prof_FileName",       Wide,   40,  "PROFREF.szDownloadName, WCHAR[41]"},
        {"Prof_ProfName",       Wide,   40,  "PROFREF.szProfileName, WCHAR[41]"},
    };
    // clang-format on
    ASSERT_EQ(std::size(fields), kInputRuleRows);
    for (size_t i = 0; i < kInputRuleRows; ++i) {
        const Field& f = fields[i];
        SCOPED_TRACE(std::string(f.rule) + ": " + f.what);
        ASSERT_STREQ(InputRuleTbl[i].szRuleName, f.rule);
        const INPUTRULE* rule = InputRuleTbl[i].pRule;
        ASSERT_NE(rule, nullptr) << "the sample model has the rule";
        switch (f.kind) {
        case Ansi:
            EXPECT_TRUE((rule->nLenKind == kRuleLenBytes && rule->nMaxLen <= f.size) ||
                        (rule->nLenKind == kRuleLenChars && 2 * rule->nMaxLen <= f.size))
                << "kind " << rule->nLenKind << ", at most " << rule->nMaxLen;
            EXPECT_GT(rule->nMaxLen, 0);
            break;
        case Wide:
            EXPECT_TRUE(rule->nLenKind == kRuleLenBytes || rule->nLenKind == kRuleLenChars) << rule->nLenKind;
            EXPECT_LE(rule->nMaxLen, f.size);
            EXPECT_GT(rule->nMaxLen, 0);
            break;
        case Short:
        case Long: {
            const long long lo = f.kind == Short ? -32768 : -2147483647LL;
            const long long hi = f.kind == Short ? 32767 : 2147483647LL;
            ASSERT_NE(rule->nMinValue, kRuleNoBound);
            ASSERT_NE(rule->nMaxValue, kRuleNoBound);
            EXPECT_GE(rule->nMinValue, lo);
            EXPECT_LE(rule->nMaxValue, hi);
            break;
        }
        case Digits:
            ASSERT_NE(rule->nMinValue, kRuleNoBound);
            ASSERT_NE(rule->nMaxValue, kRuleNoBound);
            EXPECT_LE(std::to_string(rule->nMinValue).size(), static_cast<size_t>(f.size));
            EXPECT_LE(std::to_string(rule->nMaxValue).size(), static_cast<size_t>(f.size));
            break;
        }
        EXPECT_LE(rule->nMinLen, std::max<LONG>(rule->nMaxLen, 0));
    }

    // An edit governed by a number's rule (no length) keeps the caller's limit, not none at all.
    HWND d = NewDialog();
    ASSERT_NE(d, nullptr);
    LimitEditByRule(d, &ctx_, 1011, 4);
    EXPECT_EQ(SendDlgItemMessageW(d, 1011, EM_GETLIMITTEXT, 0, 0), 4);
    LimitEditByRule(d, &ctx_, 1870, 30);
    EXPECT_EQ(SendDlgItemMessageW(d, 1870, EM_GETLIMITTEXT, 0, 0), 8) << "the rule's";
    DestroyWindow(d);
}

// The copies dialog: the rule's limit and range hint at its opening, filtering while typing in
// the secure-print id, and OK refused with the rule's message until the copies are in range.
INT_PTR CALLBACK CopiesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SubDlgBackupHook(dialog, message, wParam, lParam)) {
        return TRUE;
    }
    auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        LimitEditByRule(dialog, ctx, 1424, 16);
        SetEditRangeHint(dialog, ctx, 1011, 1012, 1013, 0, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == 1424 && HIWORD(wParam) == EN_CHANGE) {
            CheckEditChange(dialog, ctx, 1424, FALSE, 0, 0, 0);
        } else if (LOWORD(wParam) == IDOK && CheckEditInput(dialog, ctx, 1011, FALSE, 0, 0, 0)) {
            ConfirmSubDlg(dialog);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

TEST_F(InputRuleTest, TheCopiesDialogFromAPage)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    HMODULE dialogs = LoadLibraryW(u"" ZTEST_DLGS_PATH);
    ASSERT_NE(dialogs, nullptr);
    bool refusedOnce = false;
    ui_->AnswerDialog(400, [&](HWND d) {
        EXPECT_EQ(Text(d, 1013), u"[1...9999]");
        EXPECT_EQ(SendDlgItemMessageW(d, 1011, EM_GETLIMITTEXT, 0, 0), 4);
        EXPECT_EQ(SendDlgItemMessageW(d, 1424, EM_GETLIMITTEXT, 0, 0), 8) << "the rule's limit, not the default";
        EXPECT_TRUE(ui_->Type(d, 1424, u"4a5"));
        EXPECT_EQ(Text(d, 1424), u"45");
        EXPECT_TRUE(ui_->Type(d, 1011, u"0"));
        ui_->AnswerMessageBox(u"Input Check", IDOK);
        EXPECT_TRUE(ui_->Click(d, IDOK));
        refusedOnce = IsWindow(d) && ui_->MessageBoxes().size() == 1 && GetFocus() == GetDlgItem(d, 1011);
        EXPECT_TRUE(ui_->Type(d, 1011, u"12"));
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(MyDialogBox(dialogs, page, 400, CopiesDlgProc, reinterpret_cast<LPARAM>(&ctx_)), IDOK);
    EXPECT_TRUE(refusedOnce);
    const auto boxes = ui_->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(testkit::U8(boxes[0].text), "The value is not valid. \nEnter a value from 1 to 9999.");
    DestroyWindow(page);
    FreeLibrary(dialogs);
}

}  // namespace
