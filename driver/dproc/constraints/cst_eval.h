// The evaluation of one rule: reading and writing a feature's bound field by its width code, value
// keys, comparisons and the postfix expression.
#pragma once

#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/feature_table.h"
#include "winplat/windows.h"

// Special values of a converted value key.
constexpr LONG VK_UNKNOWN = 0xFFFF;   // not found, no option list, or no feature row
constexpr LONG VK_NOLIST = 0xFFFE;    // an option of a feature without option list
constexpr LONG VK_EMPTY = 0xFFFD;     // empty value key
constexpr LONG VK_ANY = 0xFFFC;       // an empty value key after conversion
constexpr LONG VK_DEFPAPER = 0xFFEF;  // "DefaultPaper": the template's paper size

// Control kinds of feature rows.
constexpr LONG kFeatureCombo = 1;
constexpr LONG kFeatureList = 2;
constexpr LONG kFeatureRadio = 3;
constexpr LONG kFeatureEdit = 4;
constexpr LONG kFeatureCheck = 5;
constexpr LONG kFeatureButton = 6;
constexpr LONG kFeaturePerPage = 7;
constexpr LONG kFeatureTrayMedia = 8;

// The operand stack of an expression.
constexpr int kCstStackDepth = 22;

// The current value of a bound field by the row's width code (0 for an unknown code).
LONG ReadBoundValue(const void* field, const FEATUREITEM* row);
// Stores a value by the row's width code; codes 10 and unknown codes write nothing.
void WriteBoundValue(const FEATUREITEM* row, void* field, LONG value);

// 1 when the comparison of condition `cond` of `rule` holds between the field's current value and
// `ruleValue` (signed 32-bit); 0 without a field or for an unknown comparison code.
BOOL CompareFeatureValue(LONG cond, const CSTRULE* rule, const void* field, LONG ruleValue, const FEATUREITEM* row);

// A value key of a check box written as a decimal number: the check box's value itself (0 clear,
// 1 checked), whatever option list the row has (the N-up check box carries the N-up types').
bool IsCheckNumberKey(const WCHAR* key, const FEATUREITEM* row);

// A value key converted for a row: VK_EMPTY, a number (edit rows, and check rows' number keys),
// VK_DEFPAPER, the position of the option in the row's list, or VK_UNKNOWN.
LONG ValueKeyToIndex(const WCHAR* key, const FEATUREITEM* row);

// The option at position `pos` of a list (null past its end or without a list).
const OPTIONHEAD* OptionAt(const OPTIONHEAD* list, LONG pos);

// The rule's postfix expression over the conditions' results: the topmost operand at the end
// token. A rule without tokens, without an end token, or whose tokens would overflow or underflow
// the 22-entry stack (or name a condition it lacks) is false.
LONG EvalRuleExpression(const CSTRULE* rule, const LONG* results);
