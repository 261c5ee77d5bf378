/*
 * Checks what is typed into edit fields against rules read from a VPDFILE. LoadInputRules fills
 * InputRuleTbl, one parsed record per named section; the edit functions then look a rule up by
 * control id, and CheckNamedInputValue and DescribeNamedInputRule by name, without a window.
 * CheckEditChange filters during typing, while CheckEditInput judges the finished value with a
 * message or a silent correction. A field with no loaded rule passes, so loading has to come
 * first. The table owns the rules, and reloading or freeing them ends the life of pointers
 * FindInputRule gave out.
 */
#include "dproc/sheet/input_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "common/system/key_compare.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/text_utils.h"

// clang-format off
INPUTRULEROW InputRuleTbl[kInputRuleRows + 1] = {
    {"Paper_Name", 1553, nullptr},          {"UserPaper_Width", 1555, nullptr},
    {"UserPaper_Length", 1559, nullptr},    {"Copies", 1011, nullptr},
    {"SecurePrintId", 1424, nullptr},       {"SecPassword", 2027, nullptr},
    {"BoxFileName", 1421, nullptr},         {"BoxNum", 1419, nullptr},
    {"BindShift_Front", 1362, nullptr},     {"BindShift_Back", 1365, nullptr},
    {"ImgShiftPrn_FrontH", 1258, nullptr},  {"ImgShiftPrn_FrontV", 1269, nullptr},
    {"ImgShiftPrn_BackH", 1265, nullptr},   {"ImgShiftPrn_BackV", 1363, nullptr},
    {"RecipientUserName", 1874, nullptr},   {"RecipientPassword", 2028, nullptr},
    {"DepartmentName", 1870, nullptr},      {"DepartmentPassword", 2029, nullptr},
    {"PerPageEditListName", 1626, nullptr}, {"PerPageNumber", 1614, nullptr},
    {"PerPageCaption", 1146, nullptr},      {"WM_String", 1678, nullptr},
    {"SaveEasy_Name", 1901, nullptr},       {"SaveEasy_Comment", 1906, nullptr},
    {"DestPrinterName", 1857, nullptr},     {"EncryptionKey_op", 2188, nullptr},
    {"Prof_FileName", 1543, nullptr},       {"Prof_ProfName", 1545, nullptr},
    {"", 0, nullptr},
};
// clang-format on

namespace {

constexpr DWORD kRuleRecordOffset = 64;
constexpr DWORD kRuleHeadBytes = 48;
constexpr DWORD kRuleTailBytes = 40;
constexpr int kTextChars = 1024;  // a field's text is read up to 1,023 characters

// The bytes are joined low byte first, whatever the address alignment; the cast back to LONG lets
// FF FF FF FF come out as -1.
LONG Le32(const BYTE* p)
{
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    return static_cast<LONG>(v);
}

void FreeRule(INPUTRULE* rule)
{
    if (!rule) {
        return;
    }
    for (RULECHARCLASS& c : rule->aCharClass) {
        delete[] c.pList;
    }
    delete rule;
}

// The rule record of the section at `section`, read within the section, or null.
INPUTRULE* ReadRule(VPDFILE* vf, DWORD section)
{
    VPDSECTION header{};
    if (!Vpd_ReadSectionHeader(vf, section, &header) || vf->dwSize == 0) {
        return nullptr;
    }
    const uint64_t fileEnd = vf->dwSize;
    // The record may run up to the next section when that offset lies after this one and inside
    // the file; otherwise the file's end is the limit.
    const uint64_t end =
        header.dwNextSection > section && header.dwNextSection <= fileEnd ? header.dwNextSection : fileEnd;
    // Offsets are kept in 64 bits so that adding sizes cannot wrap. For a section at 1000 the head
    // takes 1064 to 1111; with four empty lists their 8-byte blocks run to 1143 and the tail from
    // 1144 to 1183.
    uint64_t at = uint64_t{section} + kRuleRecordOffset;
    BYTE head[kRuleHeadBytes];
    if (at + kRuleHeadBytes > end || !Vpd_ReadBytes(vf, static_cast<DWORD>(at), kRuleHeadBytes, head)) {
        return nullptr;
    }
    INPUTRULE* rule = new (std::nothrow) INPUTRULE{};
    if (!rule) {
        return nullptr;
    }
    // The order of this array is the order of the values in the file, 12 values of 4 bytes for the
    // 48-byte head; reordering it would put values into the wrong fields.
    LONG* heads[] = {&rule->anReserved1[0], &rule->anReserved1[1], &rule->anReserved1[2], &rule->anReserved1[3],
                     &rule->anReserved1[4], &rule->anReserved1[5], &rule->nLenKind,       &rule->nMinLen,
                     &rule->nMaxLen,        &rule->nMinValue,      &rule->nMaxValue,      &rule->nReserved2};
    for (size_t i = 0; i < std::size(heads); ++i) {
        *heads[i] = Le32(head + 4 * i);
    }
    at += kRuleHeadBytes;
    for (int k = 0; k < 4; ++k) {
        BYTE block[8];
        if (at + 8 > end || !Vpd_ReadBytes(vf, static_cast<DWORD>(at), 8, block)) {
            FreeRule(rule);
            return nullptr;
        }
        RULECHARCLASS& c = rule->aCharClass[k];
        c.nMode = Le32(block);
        c.cbList = static_cast<DWORD>(Le32(block + 4));
        at += 8;
        // `at` is no greater than `end` here, so the subtraction cannot wrap. The fourth class
        // lists two-byte characters, hence the even length. The count is checked before the
        // allocation it sizes.
        if (c.cbList > end - at || (k == 3 && c.cbList % 2 != 0)) {
            c.cbList = 0;
            FreeRule(rule);
            return nullptr;
        }
        if (c.cbList) {
            c.pList = new (std::nothrow) BYTE[c.cbList];
            if (!c.pList || !Vpd_ReadBytes(vf, static_cast<DWORD>(at), c.cbList, c.pList)) {
                FreeRule(rule);
                return nullptr;
            }
        }
        at += c.cbList;
    }
    BYTE tail[kRuleTailBytes];
    if (at + kRuleTailBytes > end || !Vpd_ReadBytes(vf, static_cast<DWORD>(at), kRuleTailBytes, tail)) {
        FreeRule(rule);
        return nullptr;
    }
    LONG* tails[] = {&rule->nCheckTiming,  &rule->nRangeCaptionMsg, &rule->nRangeTextMsg,  &rule->nRangeFmtMm,
                     &rule->nRangeFmtInch, &rule->nLenCheck,        &rule->nLenCaptionMsg, &rule->nLenTextMsg,
                     &rule->nLenFmtMsg,    &rule->nReserved3};
    for (size_t i = 0; i < std::size(tails); ++i) {
        *tails[i] = Le32(tail + 4 * i);
    }
    return rule;
}

LONG Clamp64(int64_t v)
{
    return static_cast<LONG>(
        std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// One UTF-16 unit with its bytes in the ANSI code page.
struct RuleChar {
    char16_t unit;
    BYTE bytes[2];
    int count;  // 1 or 2
};

RuleChar Classify(char16_t u)
{
    // The count starts at 1, so a unit that cannot be converted counts as one byte. Each unit is
    // converted alone, which keeps the byte counts and the character classes on the same footing.
    RuleChar c{u, {0, 0}, 1};
    WCHAR w = u;
    char out[4] = {};
    const int n = WideCharToMultiByte(CP_ACP, 0, &w, 1, out, sizeof out, nullptr, nullptr);
    c.bytes[0] = static_cast<BYTE>(out[0]);
    if (n >= 2) {
        c.bytes[1] = static_cast<BYTE>(out[1]);
        c.count = 2;
    }
    return c;
}

int ClassOf(const RuleChar& c)
{
    // The numbers index aCharClass: 0 letters, 1 digits, 2 other single bytes, 3 double-byte
    // characters. The byte count is tested first because the first byte of a pair says nothing
    // about the class by itself.
    if (c.count == 2) {
        return 3;
    }
    const BYTE b = c.bytes[0];
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
        return 0;
    }
    return b >= '0' && b <= '9' ? 1 : 2;
}

bool InList(const RULECHARCLASS& cls, int k, const RuleChar& c)
{
    if (!cls.pList) {
        return false;
    }
    if (k == 3) {
        // The first byte goes into the low half on both sides: bytes 81 40 become 0x4081, and the
        // list entry 81 40 gives the same.
        const WORD v = static_cast<WORD>(c.bytes[0] | c.bytes[1] << 8);
        for (DWORD i = 0; i + 1 < cls.cbList; i += 2) {
            if ((cls.pList[i] | cls.pList[i + 1] << 8) == v) {
                return true;
            }
        }
        return false;
    }
    return std::memchr(cls.pList, c.bytes[0], cls.cbList) != nullptr;
}

bool Refused(const INPUTRULE* rule, const RuleChar& c)
{
    const int k = ClassOf(c);
    const RULECHARCLASS& cls = rule->aCharClass[k];
    // Allow refuses what is not listed, so an allow class with an empty list refuses the whole
    // class; deny with an empty list refuses nothing, and another mode accepts everything.
    if (cls.nMode == kRuleAllow) {
        return !InList(cls, k, c);
    }
    return cls.nMode == kRuleDeny && InList(cls, k, c);
}

size_t AnsiBytes(const std::u16string& wide)
{
    size_t n = 0;
    for (char16_t u : wide) {
        n += static_cast<size_t>(Classify(u).count);
    }
    return n;
}

// The longest start of `wide` that takes at most `limit` bytes in the ANSI code page: a double-byte
// character that would straddle the limit is dropped whole.
size_t CutAtBytes(const std::u16string& wide, size_t limit)
{
    // With a limit of 5 and three double-byte characters the total goes 2, 4, and the third would
    // make 6, so the result is 2 characters and 4 bytes.
    size_t bytes = 0;
    size_t i = 0;
    for (; i < wide.size(); ++i) {
        const size_t n = static_cast<size_t>(Classify(wide[i]).count);
        if (bytes + n > limit) {
            break;
        }
        bytes += n;
    }
    return i;
}

std::u16string EditText(HWND dialog, int id)
{
    WCHAR buf[kTextChars] = {};
    GetDlgItemTextW(dialog, id, buf, kTextChars);
    return std::u16string(buf);
}

bool AllDigits(const std::u16string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

LONG Limit(const INPUTRULE* rule, int longest)
{
    // A `longest` of 0 or less means the caller sets no limit of its own; otherwise the smaller
    // applies, so a rule's 20 with a caller's 16 gives 16.
    return longest > 0 ? std::min<LONG>(rule->nMaxLen, longest) : rule->nMaxLen;
}

void GetSel(HWND edit, DWORD* start, DWORD* end)
{
    *start = 0;
    *end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(start), reinterpret_cast<LPARAM>(end));
}

// The exact bound in tenths of a millimetre (for the kind-1 message).
int64_t ExactTenths(int unit, LONG v)
{
    // An inch is 254 tenths of a millimetre: 850 hundredths give 850 * 254 / 100 = 2159, which is
    // 215.9 mm. Tenths pass through unchanged.
    switch (unit) {
    case RU_Mm:
        return int64_t{v} * 10;
    case RU_HundredthInch:
        return int64_t{v} * 254 / 100;
    case RU_ThousandthInch:
        return int64_t{v} * 254 / 1000;
    default:
        return v;
    }
}

// A number as a field of display kind `kind` shows it: whole (kind 1 and others), or in tenths,
// hundredths or thousandths with their decimals.
void KindText(int kind, LONG v, LPWSTR out, int count)
{
    switch (kind) {
    case RK_Mm1:
        FormatDecimal1(v, out, count);
        return;
    case RK_Inch2:
        FormatDecimal2(v, out, count);
        return;
    case RK_Inch3:
        FormatDecimal3(v, out, count);
        return;
    default: {
        WCHAR t[32];
        wsprintfW(t, u"%d", v);
        lstrcpynW(out, t, count);
        return;
    }
    }
}

// A bound of the range message: " " when missing.
void BoundText(LONG bound, int unit, int kind, int side, LPWSTR out, int count)
{
    if (bound == kRuleNoBound) {
        lstrcpynW(out, u" ", count);
        return;
    }
    const LONG c = ConvertRuleValue(unit, kind, side, bound);
    switch (kind) {
    case RK_Mm: {
        const int64_t exact = ExactTenths(unit, bound);
        const int64_t shown = int64_t{c} * 10;
        WCHAR t[64];
        const bool lengthUnit = unit >= RU_Mm && unit <= RU_ThousandthInch;
        // The exact value is added when rounding to whole millimetres made the range look wider
        // than it is. A lower bound of 850 hundredths of an inch converts to 215 and shows as
        // 215(215.9); the same value as upper bound shows as plain 215.
        if (lengthUnit && ((side == 1 && shown < exact) || (side == 2 && shown > exact))) {
            WCHAR d[32];
            FormatDecimal1(Clamp64(exact), d, 32);
            wsprintfW(t, u"%d(%s)", c, static_cast<const WCHAR*>(d));
        } else {
            wsprintfW(t, u"%d", c);
        }
        lstrcpynW(out, t, count);
        return;
    }
    default:
        KindText(kind, c, out, count);  // other kinds: the stored bound (the conversion leaves it)
        return;
    }
}

void FocusEdit(HWND dialog, int id)
{
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

void RangeMessage(HWND dialog, const INPUTRULE* rule, int id, int unit, int kind)
{
    WCHAR lower[64];
    WCHAR upper[64];
    BoundText(rule->nMinValue, unit, kind, 1, lower, 64);
    BoundText(rule->nMaxValue, unit, kind, 2, upper, 64);
    const int fmt = kind == RK_Inch2 || kind == RK_Inch3 ? rule->nRangeFmtInch : rule->nRangeFmtMm;
    ShowMsgBoxStr(dialog, rule->nRangeCaptionMsg, rule->nRangeTextMsg, fmt, MB_OK | MB_ICONWARNING, lower, upper);
    FocusEdit(dialog, id);
}

void LengthMessage(HWND dialog, const INPUTRULE* rule, int id, LONG shortest, LONG longest)
{
    ShowMsgBoxNum(dialog, rule->nLenCaptionMsg, rule->nLenTextMsg, rule->nLenCaptionMsg != 0 ? rule->nLenFmtMsg : 0,
                  MB_OK | MB_ICONWARNING, shortest, longest);
    FocusEdit(dialog, id);
}

// Cuts the text to the rule's limit (kinds 101 and 102): whether it was cut.
bool CutToLimit(const INPUTRULE* rule, std::u16string& text, LONG limit)
{
    const size_t lim = limit > 0 ? static_cast<size_t>(limit) : 0;
    if (rule->nLenKind == kRuleLenChars && text.size() > lim) {
        text.resize(lim);
        return true;
    }
    if (rule->nLenKind == kRuleLenBytes && AnsiBytes(text) > lim) {
        text.resize(CutAtBytes(text, lim));
        return true;
    }
    return false;
}

void SetEditKeepingSel(HWND dialog, int id, const std::u16string& text, DWORD start, DWORD end)
{
    // Setting the text resets the selection, so it is put back afterwards, held within the new
    // length.
    SetDlgItemTextW(dialog, id, text.c_str());
    const auto len = static_cast<DWORD>(text.size());
    SendMessageW(GetDlgItem(dialog, id), EM_SETSEL, std::min(start, len), std::min(end, len));
}

}  // namespace

void FreeInputRules()
{
    for (INPUTRULEROW& row : InputRuleTbl) {
        FreeRule(row.pRule);
        row.pRule = nullptr;
    }
}

void LoadInputRules(VPDFILE* vf, const MODELINFO*)
{
    // The old rules go first even when `vf` is null, so a call without a file ends with no rules
    // instead of the previous ones.
    FreeInputRules();
    if (!vf) {
        return;
    }
    for (INPUTRULEROW& row : InputRuleTbl) {
        if (row.nCtrlId == 0) {
            break;
        }
        if (const DWORD section = Vpd_FindSection(vf, row.szRuleName); section != 0) {
            row.pRule = ReadRule(vf, section);
        }
    }
}

const INPUTRULE* FindInputRule(DWORD ctrlId)
{
    for (const INPUTRULEROW& row : InputRuleTbl) {
        if (row.nCtrlId == 0) {
            break;
        }
        if (row.nCtrlId == ctrlId) {
            return row.pRule;
        }
    }
    return nullptr;
}

LONG ConvertRuleValue(int unit, int kind, int side, LONG value)
{
    // (v x mul + add) / div, by unit (rows) and display kind (columns).
    struct Conversion {
        int64_t mul, add, div;
    };
    // Rows are the rule's unit, columns the display kind, both counted from 1. For example 2159
    // tenths of a millimetre in whole millimetres are (2159 + 5) / 10 = 216, and 850 hundredths of
    // an inch in tenths of a millimetre are 850 * 254 / 100 = 2159.
    static constexpr Conversion kConversions[4][4] = {
        {{1, 0, 1}, {10, 0, 1}, {1000, 0, 254}, {10000, 0, 254}},  // millimetres
        {{1, 5, 10}, {1, 0, 1}, {100, 0, 254}, {1000, 127, 254}},  // tenths of a millimetre
        {{254, 0, 1000}, {254, 0, 100}, {1, 0, 1}, {10, 0, 1}},    // hundredths of an inch
        {{254, 0, 10000}, {254, 0, 1000}, {1, 5, 10}, {1, 0, 1}},  // thousandths of an inch
    };
    if (unit < RU_Mm || unit > RU_ThousandthInch || kind < RK_Mm || kind > RK_Inch3) {
        return value;
    }
    Conversion c = kConversions[unit - 1][kind - 1];
    // Rounding to nearest could put a bound outside the true range here. 2100 tenths of a
    // millimetre are 8267.7 thousandths of an inch: as lower bound that gives 8268, as upper bound
    // 8267. Another `side` keeps the nearest, 8268.
    if (unit == RU_TenthMm && kind == RK_Inch3 && (side == 1 || side == 2)) {
        c.add = side == 1 ? 253 : 0;  // the lower bound rounds up, the upper one down
    }
    return Clamp64((int64_t{value} * c.mul + c.add) / c.div);
}

LONG ParseByKind(int kind, LPCWSTR text)
{
    // The whole-number kinds are parsed with decimals and divided, so a fraction is dropped, not
    // refused: 12.7 millimetres count as 12.
    switch (kind) {
    case RK_Mm:
        return ParseDecimal1(text) / 10;
    case RK_Mm1:
        return ParseDecimal1(text);
    case RK_Inch2:
        return ParseDecimal2(text);
    case RK_Inch3:
        return ParseDecimal3(text);
    default:
        return ParseDecimal2(text) / 100;
    }
}

BOOL FormatByKind(LONG value, int unit, int kind, LPWSTR out, int count)
{
    if (!out || count <= 0) {
        return FALSE;
    }
    // The value goes through tenths of a millimetre and from there to the display kind. 850
    // hundredths of an inch become (215900 + 50) / 100 = 2159 tenths, and back in hundredths
    // (215900 + 127) / 254 = 850.
    int64_t tenths = value;
    const bool known = unit >= RU_Mm && unit <= RU_ThousandthInch;
    switch (unit) {
    case RU_Mm:
        tenths = int64_t{value} * 10;
        break;
    case RU_HundredthInch:
        tenths = (int64_t{value} * 254 + 50) / 100;
        break;
    case RU_ThousandthInch:
        tenths = int64_t{value} * 254 / 1000;
        break;
    default:
        break;
    }
    LONG shown = value;
    switch (kind) {
    case RK_Mm:
        shown = Clamp64(tenths / 10);
        break;
    case RK_Mm1:
        shown = Clamp64(tenths);
        break;
    case RK_Inch2:
        shown = Clamp64((tenths * 100 + 127) / 254);
        break;
    case RK_Inch3:
        shown = Clamp64(tenths * 1000 / 254);
        break;
    default:
        // A known unit with an unknown kind has no way to be shown and fails, leaving `out`
        // untouched; with neither known, the bare number is written.
        if (known) {
            return FALSE;
        }
        break;
    }
    KindText(kind, shown, out, count);
    return TRUE;
}

std::string RuleAnsiText(const std::u16string& wide)
{
    std::string out;
    for (char16_t u : wide) {
        const RuleChar c = Classify(u);
        out.append(reinterpret_cast<const char*>(c.bytes), static_cast<size_t>(c.count));
    }
    return out;
}

int FilterRuleChars(const INPUTRULE* rule, std::u16string& wide)
{
    if (!rule) {
        return 0;
    }
    std::u16string kept;
    int removed = 0;
    for (char16_t u : wide) {
        if (Refused(rule, Classify(u))) {
            ++removed;
        } else {
            kept.push_back(u);
        }
    }
    wide.swap(kept);
    return removed;
}

void LimitEditByRule(HWND dialog, const UICONTEXT*, int ctrlId, int defaultLimit)
{
    // A rule that counts characters or bytes decides the limit; one that counts no length (a
    // number's rule) leaves the caller's.
    const INPUTRULE* rule = FindInputRule(static_cast<DWORD>(ctrlId));
    if (rule && (rule->nLenKind == kRuleLenChars || rule->nLenKind == kRuleLenBytes) && rule->nMaxLen > 0) {
        // The edit counts characters here, so for a byte rule this is just an outer bound: a
        // maximum of 10 still lets ten double-byte characters, 20 bytes, into the field. The byte
        // limit itself is applied in CheckEditChange and CheckEditInput.
        SendDlgItemMessageW(dialog, ctrlId, EM_LIMITTEXT, static_cast<WPARAM>(rule->nMaxLen), 0);
        return;
    }
    if (defaultLimit > 0) {
        SendDlgItemMessageW(dialog, ctrlId, EM_LIMITTEXT, static_cast<WPARAM>(defaultLimit), 0);
    }
}

void SetEditRangeHint(HWND dialog, const UICONTEXT*, int editId, int spinId, int hintId, int unit, int kind)
{
    const INPUTRULE* rule = FindInputRule(static_cast<DWORD>(editId));
    if (!rule) {
        return;
    }
    const LONG lower = ConvertRuleValue(unit, kind, 1, rule->nMinValue);
    const LONG upper = ConvertRuleValue(unit, kind, 2, rule->nMaxValue);
    WCHAR lo[32];
    WCHAR up[32];
    KindText(kind, lower, lo, 32);
    KindText(kind, upper, up, 32);
    LPCWSTR unitText = kind == RK_Mm || kind == RK_Mm1 ? u"mm " : kind == RK_Inch2 || kind == RK_Inch3 ? u"inch " : u"";
    // Typing is limited to the longer of the two bound texts, so bounds 0 and 215 allow 3
    // characters. The spin control gets the same scaled integers, in tenths for RK_Mm1 for
    // instance.
    SendDlgItemMessageW(dialog, editId, EM_LIMITTEXT, static_cast<WPARAM>(std::max(lstrlenW(lo), lstrlenW(up))), 0);
    SendDlgItemMessageW(dialog, spinId, UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
    WCHAR hint[128];
    wsprintfW(hint, u"%s[%s...%s]", unitText, static_cast<const WCHAR*>(lo), static_cast<const WCHAR*>(up));
    SetDlgItemTextW(dialog, hintId, hint);
}

BOOL CheckEditChange(HWND dialog, const UICONTEXT*, int editId, BOOL, int, int, int longest)
{
    const INPUTRULE* rule = FindInputRule(static_cast<DWORD>(editId));
    // Rules with another timing wait for CheckEditInput. Nothing is refused here: each path
    // returns TRUE, and the field is corrected in place.
    if (!rule || rule->nCheckTiming != kRuleFilterTyping) {
        return TRUE;
    }
    HWND edit = GetDlgItem(dialog, editId);
    std::u16string text = EditText(dialog, editId);
    if (text.empty()) {
        return TRUE;
    }
    DWORD start = 0;
    DWORD end = 0;
    GetSel(edit, &start, &end);
    // The field is written only when something was removed, so a change notification caused by the
    // write finds nothing left to remove. The selection moves back by the number removed, so a
    // refused character typed at the caret takes the caret from 5 back to 4.
    if (const int removed = FilterRuleChars(rule, text); removed > 0) {
        const auto n = static_cast<DWORD>(removed);
        start = start > n ? start - n : 0;
        end = end > n ? end - n : 0;
        SetEditKeepingSel(dialog, editId, text, start, end);
    }
    if (CutToLimit(rule, text, Limit(rule, longest))) {
        SetEditKeepingSel(dialog, editId, text, start, end);
    }
    return TRUE;
}

BOOL CheckEditInput(HWND dialog, const UICONTEXT*, int editId, BOOL numeric, int unit, int kind, int longest)
{
    const INPUTRULE* rule = FindInputRule(static_cast<DWORD>(editId));
    if (!rule || rule->nCheckTiming == kRuleNeverCheck) {
        return TRUE;
    }
    std::u16string text = EditText(dialog, editId);
    const LONG limit = Limit(rule, longest);
    const bool bothBounds = rule->nMinValue != kRuleNoBound && rule->nMaxValue != kRuleNoBound;
    // Length is judged for text fields; a numeric field or a rule with two bounds is left to the
    // range check below.
    if (rule->nLenCheck == kRuleLenCheck && !numeric && !bothBounds &&
        (rule->nLenKind == kRuleLenChars || rule->nLenKind == kRuleLenBytes)) {
        const auto length = static_cast<int64_t>(rule->nLenKind == kRuleLenBytes ? AnsiBytes(text) : text.size());
        const LONG shortest = rule->nMaxLen != 0 ? rule->nMinLen : 0;
        if (length < shortest || length > limit) {
            LengthMessage(dialog, rule, editId, shortest, limit);
            return FALSE;
        }
    }
    // Bounds are brought to the display scale, the one ParseByKind returns. kRuleNoBound is a
    // marker, not a number, and is kept out of the conversion; the tests below look at the stored
    // bound for the same reason, since a converted one could happen to equal the marker.
    const LONG lower =
        rule->nMinValue == kRuleNoBound ? kRuleNoBound : ConvertRuleValue(unit, kind, 1, rule->nMinValue);
    const LONG upper =
        rule->nMaxValue == kRuleNoBound ? kRuleNoBound : ConvertRuleValue(unit, kind, 2, rule->nMaxValue);
    const auto below = [&](LONG v) { return rule->nMinValue != kRuleNoBound && v < lower; };
    const auto above = [&](LONG v) { return rule->nMaxValue != kRuleNoBound && v > upper; };
    std::u16string filtered = text;
    const bool refusedChars = FilterRuleChars(rule, filtered) > 0;
    if (rule->nCheckTiming == kRuleCheckCommit) {
        if (text.empty() || refusedChars) {
            RangeMessage(dialog, rule, editId, unit, kind);
            return FALSE;
        }
        // A numeric field is parsed whatever its form, so 12.5 is compared too; in a text field a
        // value such as A12 skips the bounds.
        if (numeric || AllDigits(text)) {
            const LONG v = ParseByKind(kind, text.c_str());
            if (below(v) || above(v)) {
                RangeMessage(dialog, rule, editId, unit, kind);
                return FALSE;
            }
        }
        if (CutToLimit(rule, text, limit)) {
            SetDlgItemTextW(dialog, editId, text.c_str());
        }
        return TRUE;
    }
    // Any other timing corrects the value silently.
    if (text.empty() || refusedChars || (!numeric && !AllDigits(text))) {
        return TRUE;
    }
    const LONG v = ParseByKind(kind, text.c_str());
    // The bound is taken in the rule's own unit, not the converted one, because FormatByKind does
    // the conversion itself.
    LONG bound = 0;
    if (below(v)) {
        bound = rule->nMinValue;
    } else if (above(v)) {
        bound = rule->nMaxValue;
    } else {
        return TRUE;
    }
    WCHAR shown[32];
    if (FormatByKind(bound, unit, kind, shown, 32)) {
        DWORD start = 0;
        DWORD end = 0;
        GetSel(GetDlgItem(dialog, editId), &start, &end);
        SetEditKeepingSel(dialog, editId, shown, start, end);
    }
    return TRUE;
}

namespace {

// The rule of the first row whose name agrees with `name` (without case, over the shorter length):
// null when there is none, none was loaded, or it is never checked.
const INPUTRULE* NamedRule(LPCSTR name)
{
    if (!name || !*name) {
        return nullptr;
    }
    for (const INPUTRULEROW& row : InputRuleTbl) {
        if (row.nCtrlId == 0) {
            break;
        }
        // Agreement over the shorter length makes row order matter: UserPaper fits both
        // UserPaper_Width and UserPaper_Length and gets the first. An empty name would fit every
        // row, so it is turned away above.
        const size_t n = std::min(std::strlen(row.szRuleName), std::strlen(name));
        if (SameTextNoCase(row.szRuleName, n, name, n)) {
            return row.pRule && row.pRule->nCheckTiming != kRuleNeverCheck ? row.pRule : nullptr;
        }
    }
    return nullptr;
}

// Whether a text of digits only lies outside the rule's bounds, as the edit judges it when it is
// left (a text of more digits than any bound has lies above it).
bool DigitsOutOfBounds(const INPUTRULE* rule, const std::u16string& text)
{
    if (rule->nCheckTiming != kRuleCheckCommit || !AllDigits(text)) {
        return false;
    }
    int64_t v = 0;
    for (const char16_t c : text) {
        // The cap of 2^40 lies above any LONG bound and keeps v * 10 far from the int64_t limit,
        // so a long run of digits still compares as too large.
        v = std::min<int64_t>(v * 10 + (c - u'0'), int64_t{1} << 40);
    }
    // The digits are compared with the stored bounds directly, without a unit conversion, so the
    // text has to be in the rule's unit.
    return (rule->nMinValue != kRuleNoBound && v < rule->nMinValue) ||
           (rule->nMaxValue != kRuleNoBound && v > rule->nMaxValue);
}

}  // namespace

BOOL CheckNamedInputValue(LPCSTR name, LPCWSTR text, int longest)
{
    const INPUTRULE* rule = NamedRule(name);
    if (!rule) {
        return TRUE;
    }
    // Cut to the 1,023 characters EditText would read, so both routes judge the same length of
    // text.
    std::u16string wide = text ? std::u16string(text).substr(0, kTextChars - 1) : std::u16string();
    const LONG limit = Limit(rule, longest);
    std::u16string filtered = wide;
    const bool refusedChars = !wide.empty() && FilterRuleChars(rule, filtered) > 0;
    if (DigitsOutOfBounds(rule, wide)) {
        return FALSE;
    }
    if (rule->nLenKind == kRuleLenBytes) {
        const auto bytes = static_cast<int64_t>(AnsiBytes(wide));
        // A minimum of 0 or less asks for nothing; an empty text fails as soon as nMinLen is 1 or
        // more.
        return !refusedChars && bytes <= limit && (rule->nMinLen <= 0 || bytes >= rule->nMinLen);
    }
    if (refusedChars) {
        return FALSE;
    }
    if (rule->nLenKind != kRuleLenChars) {
        return TRUE;
    }
    const auto length = static_cast<int64_t>(wide.size());
    return length <= limit && (rule->nMinLen <= 0 || length >= rule->nMinLen);
}

std::string DescribeNamedInputRule(LPCSTR name, int longest)
{
    const INPUTRULE* rule = NamedRule(name);
    if (!rule) {
        return {};
    }
    static constexpr const char* kClasses[] = {"letters", "digits", "other characters", "double-byte characters"};
    std::string taken;
    bool limited = false;
    for (int k = 0; k < 4; ++k) {
        const RULECHARCLASS& cls = rule->aCharClass[k];
        // A class is left out when an allow list is empty, and marked as partial when a list has
        // entries. Unrestricted letters, a digit list and two refused classes give "letters, some
        // digits only"; with all four refused it is "no characters".
        const bool none = cls.nMode == kRuleAllow && cls.cbList == 0;
        const bool some = (cls.nMode == kRuleAllow || cls.nMode == kRuleDeny) && cls.cbList != 0;
        limited = limited || none || some;
        if (!none) {
            taken += std::string(taken.empty() ? "" : ", ") + (some ? "some " : "") + kClasses[k];
        }
    }
    std::string text = limited ? (taken.empty() ? std::string("no characters") : taken + " only") : std::string();
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (rule->nCheckTiming == kRuleCheckCommit && rule->nMinValue != kRuleNoBound && rule->nMaxValue != kRuleNoBound) {
        add("from " + std::to_string(rule->nMinValue) + " to " + std::to_string(rule->nMaxValue));
    }
    if (rule->nLenKind == kRuleLenChars || rule->nLenKind == kRuleLenBytes) {
        add("at most " + std::to_string(Limit(rule, longest)) +
            (rule->nLenKind == kRuleLenBytes ? " bytes of the system code page" : " characters"));
    }
    return text;
}
