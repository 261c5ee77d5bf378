// The rule cross-reference: for every rule, the feature row of each condition, of its target and
// of its value record, and whether it tests custom paper; and the rule groups, one run of rules
// per kind.
#pragma once

#include "common/model/model_info.h"
#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/feature_table.h"
#include "winplat/windows.h"

struct CSTXREF {
    LONG nConds;
    LONG* pCondRows;  // one feature row per condition, -1 when none
    LONG nTargetRow;
    LONG nValueRow;
    LONG bUserPaper;
};

struct CSTGROUP {
    LONG nKind;
    LONG nFirst;
    LONG nCount;
};

constexpr int kCstGroups = 5;  // the four kinds and the end mark

// Builds the cross-reference and the groups. 0 (and no cross-reference) when the rule table, the
// rule count or the feature table is missing, or memory runs out.
BOOL BuildCstXref(const CSTRULE* rules, LONG count, const FEATUREITEM* features, const MODELINFO* mi);
void FreeCstXref();

// The group table (kCstGroups rows, the last the end mark) and the row of one kind (null for
// another kind).
const CSTGROUP* GetCstGroups();
const CSTGROUP* GetCstGroup(LONG kind);

// The feature row of condition `cond` of rule `rule`, -1 when unknown.
LONG GetCondFeatureRow(LONG rule, LONG cond);
// The rule's target row, -1 when unknown; with `deviceSheet` also -1 when the row is not a
// device-sheet feature.
LONG GetRuleTargetRow(const FEATUREITEM* features, BOOL deviceSheet, LONG rule);
// The rule tests custom paper.
BOOL IsPaperRule(LONG rule);

// The first feature row that a key pair binds to, as conditions, targets and value records are
// bound; -1 when none.
LONG FindCstFeatureRow(const FEATUREITEM* features, const WCHAR* feature, const WCHAR* value, LONG bindingEdgeRow);
// Two keys are equal over 32 characters (case-sensitive).
bool SameCstKey(const WCHAR* a, const WCHAR* b);
bool CstKeyEquals(const WCHAR* key, const char* ascii);
