// The input rules of the edit fields: which characters, how many characters or bytes and, for
// numbers, which range a field accepts. The model description holds one rule record per field, in
// the section that InputRuleTbl names for it; the record starts 64 bytes after the section's start:
//
//   0   six words, not used          36  i32 nMinValue (0x80000000: no lower bound)
//   24  i32 nLenKind                 40  i32 nMaxValue (0x80000000: no upper bound)
//   28  i32 nMinLen                  44  one word, not used
//   32  i32 nMaxLen                  48  four class blocks {u32 nMode; u32 cbList; cbList bytes}
//   then 20 bytes: nCheckTiming, nRangeCaptionMsg, nRangeTextMsg, nRangeFmtMm, nRangeFmtInch
//   then 20 bytes: nLenCheck, nLenCaptionMsg, nLenTextMsg, nLenFmtMsg, one word not used
//
// (The first 48 bytes are laid out as a range record, so a field's range section is its rule
// section.) A record that does not fit its section, a list running past it or a double-byte list of
// odd length leaves that rule unloaded: its field is then checked by nothing but the caller's own
// limit.
//
// Character classes: each UTF-16 unit of a text is examined with its bytes in the ANSI code page: a
// unit that takes two bytes there is a double-byte character (class 3, compared as the 16-bit value
// of its two bytes, first byte in the low half); a single byte is a letter 'A'-'Z', 'a'-'z' (class
// 0), a digit (class 1) or anything else (class 2).
//
// Messages come from the MessageStr table through the checked formatter (msg_box.h).
#pragma once

#include <string>

#include "common/model/model_info.h"
#include "common/model/vpd_reader.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// nLenKind
constexpr LONG kRuleLenChars = 101;  // length in UTF-16 characters
constexpr LONG kRuleLenBytes = 102;  // length in bytes of the ANSI code page
constexpr LONG kRuleLenNone = 103;   // (or anything else) no length rule
// nMode of a character class
constexpr LONG kRuleAllow = 106;
constexpr LONG kRuleDeny = 107;
// nCheckTiming
constexpr LONG kRuleFilterTyping = 111;
constexpr LONG kRuleCheckCommit = 112;
constexpr LONG kRuleNeverCheck = 114;
// nLenCheck
constexpr LONG kRuleLenCheck = 113;
// A bound that is not there.
constexpr LONG kRuleNoBound = static_cast<LONG>(0x80000000u);

struct RULECHARCLASS {
    LONG nMode;
    DWORD cbList;
    BYTE* pList;  // cbList bytes; null when cbList is 0
};

struct INPUTRULE {
    LONG anReserved1[6];
    LONG nLenKind;
    LONG nMinLen;
    LONG nMaxLen;
    LONG nMinValue;
    LONG nMaxValue;
    LONG nReserved2;
    RULECHARCLASS aCharClass[4];  // letters, digits, other single bytes, double-byte characters
    LONG nCheckTiming;
    LONG nRangeCaptionMsg;
    LONG nRangeTextMsg;
    LONG nRangeFmtMm;
    LONG nRangeFmtInch;
    LONG nLenCheck;
    LONG nLenCaptionMsg;
    LONG nLenTextMsg;
    LONG nLenFmtMsg;
    LONG nReserved3;
};

struct INPUTRULEROW {
    char szRuleName[64];  // the section of the model description, and a feature key
    DWORD nCtrlId;        // the edit the rule governs, in whichever dialog shows it (0: end row)
    INPUTRULE* pRule;     // null until loaded, and when the model has no valid record
};
constexpr size_t kInputRuleRows = 28;
extern INPUTRULEROW InputRuleTbl[kInputRuleRows + 1];

// At attach: every row's rule from the model description (rules loaded before are freed first).
// The model record is not used.
void LoadInputRules(VPDFILE* vf, const MODELINFO* mi);
// At detach: frees every rule and list.
void FreeInputRules();

// The rule of edit `ctrlId` (the first row with that id), or null.
const INPUTRULE* FindInputRule(DWORD ctrlId);

// Units of a rule's bounds and display kinds of a field, as the caller gives them.
enum RuleUnit : int { RU_Mm = 1, RU_TenthMm = 2, RU_HundredthInch = 3, RU_ThousandthInch = 4 };
enum RuleKind : int { RK_Mm = 1, RK_Mm1 = 2, RK_Inch2 = 3, RK_Inch3 = 4 };

// A bound (side 1 lower, 2 upper, other a plain value) brought from `unit` to display kind `kind`,
// in 64-bit arithmetic, the lower bound of tenths of a millimetre shown in thousandths of an inch
// rounded up and the upper one down; other units or kinds leave the value.
LONG ConvertRuleValue(int unit, int kind, int side, LONG value);
// The value a field of display kind `kind` holds.
LONG ParseByKind(int kind, LPCWSTR text);
// `value` (in `unit`) as a field of kind `kind` shows it, into `out` (`count` characters). FALSE,
// with nothing written, for a unit 1 to 4 with a kind other than 1 to 4.
BOOL FormatByKind(LONG value, int unit, int kind, LPWSTR out, int count);
// Takes every character the rule refuses out of `wide` (the ANSI form is made from the result):
// the number of characters removed.
int FilterRuleChars(const INPUTRULE* rule, std::u16string& wide);
// The ANSI form of a text, and the bytes it takes there.
std::string RuleAnsiText(const std::u16string& wide);

// At WM_INITDIALOG: the edit's text limit nMaxLen of a rule that counts characters or bytes;
// without such a rule (none, or a number's rule that counts no length) the caller's default limit
// when it is above 0. A rule's limit of 0 or less sets no limit of its own.
void LimitEditByRule(HWND dialog, const UICONTEXT* ctx, int ctrlId, int defaultLimit);
// The range hint of a numeric edit: the edit's limit, the spin control's range (UDM_SETRANGE32)
// and the hint control's text "<unit>[<lower>...<upper>]". Nothing without a rule.
void SetEditRangeHint(HWND dialog, const UICONTEXT* ctx, int editId, int spinId, int hintId, int unit, int kind);
// EN_CHANGE or EN_UPDATE of an edit whose rule filters while typing: refused characters are taken
// out at once, the caret staying where it was, and the text is cut to the limit. Always TRUE.
BOOL CheckEditChange(HWND dialog, const UICONTEXT* ctx, int editId, BOOL numeric, int unit, int kind, int longest);
// Leaving the field, PSN_KILLACTIVE or OK: FALSE when the rule refuses the text (its message was
// shown and the focus moved to the edit); TRUE otherwise, a value out of range having been put
// back in range when the rule corrects silently.
BOOL CheckEditInput(HWND dialog, const UICONTEXT* ctx, int editId, BOOL numeric, int unit, int kind, int longest);
// A value that comes from no control (an imported setting) checked against the rule named `name`
// (the first row whose name agrees, without case, over the shorter length) as its edit checks it:
// its characters, its length, and a text of digits only within the rule's bounds where the edit
// judges them when it is left. TRUE when it passes or no rule applies.
BOOL CheckNamedInputValue(LPCSTR name, LPCWSTR text, int longest);
// What the rule named `name` takes, for a message ("digits only, from 0 to 99999", "at most 30
// bytes of the system code page"); empty when no rule applies.
std::string DescribeNamedInputRule(LPCSTR name, int longest);
