/*
 * Supplies the basic steps of rule evaluation: reading and writing a setting through its row's
 * width code, comparing it with a rule value, turning a value key into a number and combining
 * condition results. The functions keep no state between calls and work on the rows, rules and
 * fields passed in. Input that cannot be used ends in a fixed result such as 0, FALSE or
 * VK_UNKNOWN, so callers must not read a 0 as proof of a valid field or expression.
 */
#include "dproc/constraints/cst_eval.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "common/system/key_compare.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/sheet/page_services.h"

namespace {

// How a width code reads and writes its field: size in bytes (0: reads 0, writes nothing), sign,
// and whether it is written.
struct WidthForm {
    // At most 4, since values pass through a 32-bit buffer.
    int bytes;
    bool isSigned;
    bool writable;
};

// clang-format off
const WidthForm kWidthForms[] = {
    {0, false, false},                                        // 0
    {4, true, true}, {4, true, true}, {4, true, true},        // 1, 2, 3
    {1, false, true}, {2, true, true}, {2, false, true},      // 4 u8, 5 i16, 6 u16
    {4, true, true}, {4, true, true},                         // 7, 8
    {1, true, true},                                          // 9 i8
    {4, true, false},                                         // 10 read only
};
// clang-format on

WidthForm FormOf(const FEATUREITEM* row)
{
    // A null row or a width code outside the table falls back to form 0, which reads 0 and writes
    // nothing.
    const LONG w = row ? row->nWidth : 0;
    return w > 0 && w < static_cast<LONG>(std::size(kWidthForms)) ? kWidthForms[w] : kWidthForms[0];
}

}  // namespace

LONG ReadBoundValue(const void* field, const FEATUREITEM* row)
{
    const WidthForm f = FormOf(row);
    if (!field || f.bytes == 0) {
        return 0;
    }
    // Starts at zero so that the bytes a narrow field does not fill stay clear.
    uint32_t raw = 0;
    std::memcpy(&raw, field, static_cast<size_t>(f.bytes));  // little-endian, as the settings are
    if (f.bytes == 4) {
        return static_cast<LONG>(raw);
    }
    const int bits = 8 * f.bytes;
    const uint32_t sign = 1u << (bits - 1);
    // Extends the sign by hand: the byte 0xFE in a signed one-byte field is 254 - 256 = -2, while
    // an unsigned one stays 254.
    return f.isSigned && (raw & sign) ? static_cast<LONG>(raw) - static_cast<LONG>(sign << 1) : static_cast<LONG>(raw);
}

void WriteBoundValue(const FEATUREITEM* row, void* field, LONG value)
{
    const WidthForm f = FormOf(row);
    if (field && f.writable) {
        const uint32_t raw = static_cast<uint32_t>(value);
        // Copies the low bytes only, without a range check: 300 written to a one-byte field is
        // stored as 44.
        std::memcpy(field, &raw, static_cast<size_t>(f.bytes));
    }
}

BOOL CompareFeatureValue(LONG cond, const CSTRULE* rule, const void* field, LONG ruleValue, const FEATUREITEM* row)
{
    // A missing field fails the comparison outright; otherwise it would read as 0 and could match
    // a rule value of 0.
    if (!field || !rule || cond < 0 || cond >= rule->nConds) {
        return FALSE;
    }
    const LONG x = ReadBoundValue(field, row);
    switch (rule->pConds[cond].nCompare) {
    case kCstCmpEqual:
        return x == ruleValue;
    case kCstCmpNotEqual:
        return x != ruleValue;
    case kCstCmpLess:
        return x < ruleValue;
    case kCstCmpGreater:
        return x > ruleValue;
    case kCstCmpLessEqual:
    case kCstCmpLessEqual2:
        return x <= ruleValue;
    case kCstCmpGreaterEqual:
    case kCstCmpGreaterEqual2:
        return x >= ruleValue;
    default:
        return FALSE;
    }
}

// Rows differ in size, so a position can be reached only by walking from the start by cbRow.
// Positions count from 0; a negative one or one past the end gives null.
const OPTIONHEAD* OptionAt(const OPTIONHEAD* list, LONG pos)
{
    const BYTE* at = reinterpret_cast<const BYTE*>(list);
    for (LONG i = 0; at; ++i) {
        const OPTIONHEAD* o = reinterpret_cast<const OPTIONHEAD*>(at);
        // A row without a size would never move on: it ends the list as an empty key does.
        if (o->szKey[0] == 0 || o->cbRow < sizeof(OPTIONHEAD)) {
            return nullptr;
        }
        if (i == pos) {
            return o;
        }
        at += o->cbRow;
    }
    return nullptr;
}

namespace {

// A value key that is a whole number in decimal, with an optional minus sign.
bool IsDecimalKey(const WCHAR* key)
{
    // A lone minus sign has no digits and is refused, as is an empty key.
    const WCHAR* p = key[0] == u'-' ? key + 1 : key;
    if (!*p) {
        return false;
    }
    // The bound counts from the start of the key, because a key that fills its field has no
    // closing zero.
    for (const WCHAR* end = key + kCstKeyChars; p < end && *p; ++p) {
        if (*p < u'0' || *p > u'9') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsCheckNumberKey(const WCHAR* key, const FEATUREITEM* row)
{
    return key && row && row->nKind == kFeatureCheck && IsDecimalKey(key);
}

// The result depends on the row kind: a parsed number for edit rows and for numeric keys of check
// rows, otherwise a position in the option list. The order of the tests matters, since an edit row
// parses whatever key it gets, even "DefaultPaper".
LONG ValueKeyToIndex(const WCHAR* key, const FEATUREITEM* row)
{
    if (!key || key[0] == 0) {
        return VK_EMPTY;
    }
    if (!row) {
        return VK_UNKNOWN;
    }
    WCHAR text[kCstKeyChars + 1] = {};
    // Reads the full kCstKeyChars characters, so `key` must point to a field of that size. The
    // extra element of the copy guarantees a closing zero.
    std::memcpy(text, key, kCstKeyChars * sizeof(WCHAR));
    if (row->nKind == kFeatureEdit) {
        return ParseRuleNumText(text);
    }
    char ansi[kCstKeyChars + 1] = {};
    size_t len = 0;
    for (; len < kCstKeyChars && text[len]; ++len) {
        // Option keys are single-byte text; a character that does not fit becomes '?'.
        ansi[len] = text[len] < 0x100 ? static_cast<char>(text[len]) : '?';
    }
    if (CstKeyEquals(key, "DefaultPaper")) {
        return VK_DEFPAPER;
    }
    if (IsCheckNumberKey(text, row)) {
        return ParseRuleNumText(text);
    }
    if (!row->pOptions) {
        return VK_UNKNOWN;
    }
    // Ends when OptionAt returns null. With the keys "A4" and "A3", "a3" gives position 1.
    for (LONG pos = 0;; ++pos) {
        const OPTIONHEAD* o = OptionAt(row->pOptions, pos);
        if (!o) {
            return VK_UNKNOWN;
        }
        if (SameTextNoCase(o->szKey, strnlen(o->szKey, sizeof o->szKey), ansi, len)) {
            return pos;
        }
    }
}

// Evaluates the tokens in postfix order, where a condition index pushes its result and an operator
// joins the top two. With results 1, 0, 1 the tokens 0 1 AND 2 OR END give 1 & 0 = 0, then 0 | 1 =
// 1.
LONG EvalRuleExpression(const CSTRULE* rule, const LONG* results)
{
    if (!rule || !rule->pTokens || rule->nTokens <= 0) {
        return 0;
    }
    LONG stack[kCstStackDepth];
    int depth = 0;
    for (LONG i = 0; i < rule->nTokens; ++i) {
        const LONG tok = rule->pTokens[i];
        // Only the end token delivers a result; a list that runs out without one gives 0.
        if (tok == kCstTokEnd) {
            return depth > 0 ? stack[depth - 1] : 0;
        }
        if (tok == kCstTokAnd || tok == kCstTokOr) {
            if (depth < 2) {
                return 0;
            }
            // The operators work on bits, so results must be 0 or 1: 2 & 1 would give 0.
            --depth;
            stack[depth - 1] =
                tok == kCstTokAnd ? (stack[depth - 1] & stack[depth]) : (stack[depth - 1] | stack[depth]);
            continue;
        }
        // An index without a condition or a full stack makes the whole expression false. `results`
        // needs an entry for each condition the tokens name.
        if (tok < 0 || tok >= rule->nConds || depth == kCstStackDepth) {
            return 0;
        }
        stack[depth++] = results[tok];
    }
    return 0;
}
