// The constraint rule file ZUNTAR_C.VPD beside this library, read once at attach into the rule
// table and its three pools (conditions, tokens, actions).
//
// The file is outside input: every count, offset and pool size is checked against the file before
// anything is built, and a file that fails a check gives "no rules" (as a missing file does) with
// the reason kept for GetCstLoadReason. The rules are stably sorted by kind while they are loaded,
// so that each kind forms one run whatever order the file holds them in.
#pragma once

#include <cstddef>

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

constexpr WCHAR kCstFileName[] = u"ZUNTAR_C.VPD";
constexpr DWORD kCstHeaderBytes = 240;
constexpr DWORD kCstRuleBytes = 292;
constexpr DWORD kCstCondBytes = 132;
constexpr DWORD kCstTokenBytes = 4;
constexpr DWORD kCstActionBytes = 8;
constexpr int kCstKeyChars = 32;

// Rule kinds, and the end mark of the group table.
constexpr LONG kCstControlRule = 1022;
constexpr LONG kCstOptionRule = 1023;
constexpr LONG kCstHintRule = 1024;
constexpr LONG kCstPageRule = 1025;
constexpr LONG kCstGroupEnd = 1019;

// Tokens of a rule's postfix expression (0 to n-1 push condition n's result).
constexpr LONG kCstTokAnd = 1003;
constexpr LONG kCstTokOr = 1004;
constexpr LONG kCstTokEnd = 1017;

// Comparisons of a condition.
constexpr LONG kCstCmpEqual = 1005;
constexpr LONG kCstCmpNotEqual = 1006;
constexpr LONG kCstCmpLess = 1009;
constexpr LONG kCstCmpGreater = 1010;
constexpr LONG kCstCmpLessEqual = 1011;
constexpr LONG kCstCmpLessEqual2 = 1012;
constexpr LONG kCstCmpGreaterEqual = 1013;
constexpr LONG kCstCmpGreaterEqual2 = 1014;

// Action codes.
constexpr LONG kCstActRestrict = 1028;
constexpr LONG kCstActChangeMsg = 1029;
constexpr LONG kCstActConstraintMsg = 1030;
constexpr LONG kCstActToolTip = 1031;
constexpr LONG kCstActGuard = 1032;

// A condition, and the layout of a rule's target and value records (132 bytes in the file).
struct CSTCOND {
    WCHAR szFeature[kCstKeyChars];  // a key of the feature table, NUL-padded (may fill all 32)
    WCHAR szValue[kCstKeyChars];    // an option key, a number, "DefaultPaper" or empty
    LONG nCompare;                  // comparison code (conditions only)
};

struct CSTACTION {
    LONG nCode;
    LONG nValue;  // a message number
};

static_assert(sizeof(CSTCOND) == kCstCondBytes && offsetof(CSTCOND, szValue) == 64 &&
              offsetof(CSTCOND, nCompare) == 128);
static_assert(sizeof(CSTACTION) == kCstActionBytes);

// One rule: counts from its record, pointers to its first entries in the pools.
struct CSTRULE {
    LONG nKind;
    BYTE nConds;
    const CSTCOND* pConds;
    LONG nTokens;
    const LONG* pTokens;
    CSTCOND target;
    CSTCOND value;
    BYTE nActions;
    const CSTACTION* pActions;
};

// The process's copy of the header (zero when the file is missing; the four counts zero when the
// file was refused).
BYTE* GetCstHeaderCopy();
// The number of rules loaded (0 without a file or with a refused one).
LONG GetCstRuleCount();
// The rule table: GetCstRuleCount() rows, or one zeroed row when there are none; null before the
// first load and after FreeCstTables.
const CSTRULE* GetCstRules();
// Why the last load gave no rules ("" when the rules were loaded).
const char* GetCstLoadReason();

// Null when a constraint file is whole (its header, and no more rules counted than the file can
// hold); otherwise what is wrong, as for Vpd_CheckSections.
const char* CheckCstFile(VPDFILE* vf);
// The opened ZUNTAR_C.VPD in the directory of `module`, or null; a file that cannot be opened is
// reported in the log (Vpd_OpenBeside).
VPDFILE* OpenCstFile(HMODULE module);
// Clears the header copy and the tables, then reads the file beside `module`. A file whose rules
// are refused is reported in the log with the reason (GetCstLoadReason).
void LoadCstFile(HMODULE module);
// The same from a file's bytes (the loader's work after the file is read; also for tests and the
// fuzz target). Returns TRUE when the rules were loaded, FALSE when the file gave no rules.
BOOL LoadCstBytes(const BYTE* data, size_t size);
// Frees the rule table and its pools; the rule count becomes 0.
void FreeCstTables();
