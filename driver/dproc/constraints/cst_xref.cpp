/*
 * Resolves the text keys of the rules to feature row numbers once, so that later queries are plain
 * array look-ups. BuildCstXref drops the previous result, allocates one record per rule, fills it
 * through FindCstFeatureRow and then lets BuildGroups note where each kind's run of rules starts
 * and how long it is. That step relies on the rules being sorted by kind. The queries by rule
 * index or kind call EnsureTable first and answer -1, null or 0 for anything outside the tables.
 */
#include "dproc/constraints/cst_xref.h"
#include "dproc/library/lazy_tables.h"

#include <new>

namespace {

constexpr CSTGROUP kEmptyGroups[kCstGroups] = {
    {kCstControlRule, 0, 0}, {kCstOptionRule, 0, 0}, {kCstHintRule, 0, 0}, {kCstPageRule, 0, 0}, {kCstGroupEnd, 0, 0},
};

CSTXREF* g_xref = nullptr;
LONG g_xrefCount = 0;
CSTGROUP g_groups[kCstGroups] = {
    {kCstControlRule, 0, 0}, {kCstOptionRule, 0, 0}, {kCstHintRule, 0, 0}, {kCstPageRule, 0, 0}, {kCstGroupEnd, 0, 0},
};

bool IsEmptyKey(const WCHAR* key) { return key[0] == 0; }

// The paper-size features count only with their user-paper option, the four width and length
// features with whatever value the condition names.
bool IsUserPaperCond(const CSTCOND& c)
{
    return (CstKeyEquals(c.szFeature, "PaperSize") && CstKeyEquals(c.szValue, "UserPaper")) ||
           (CstKeyEquals(c.szFeature, "OutPaperSize") && CstKeyEquals(c.szValue, "OutUserPaper")) ||
           CstKeyEquals(c.szFeature, "UserPaper_Width") || CstKeyEquals(c.szFeature, "UserPaper_Length") ||
           CstKeyEquals(c.szFeature, "OutUserPaper_Width") || CstKeyEquals(c.szFeature, "OutUserPaper_Length");
}

bool IsBindingEdgeAlias(const WCHAR* key)
{
    return CstKeyEquals(key, "BindingEdge_PRN_Portrait") || CstKeyEquals(key, "BindingEdge_PRN_Landscape") ||
           CstKeyEquals(key, "BindingEdge_PS");
}

// Kinds 1022 to 1025 give rows 0 to 3; the end mark 1019 and other kinds give -1.
int GroupRow(LONG kind) { return kind >= kCstControlRule && kind <= kCstPageRule ? kind - kCstControlRule : -1; }

// A run is closed when the next kind begins. For the kinds 1022, 1022, 1024, row 0 gets first 0
// and count 2, row 2 gets first 2 and count 1, and row 1 keeps its zeros.
void BuildGroups(const CSTRULE* rules, LONG count)
{
    LONG previous = kCstGroupEnd;
    int open = -1;
    for (LONG i = 0; i < count; ++i) {
        if (rules[i].nKind != previous) {
            if (open >= 0) {
                g_groups[open].nCount = i - g_groups[open].nFirst;
            }
            previous = rules[i].nKind;
            open = GroupRow(rules[i].nKind);
            if (open < 0) {
                return;  // rules of any other kind, and all after them, belong to no group
            }
            g_groups[open].nFirst = i;
        }
        // A file whose first rules carry the end mark's kind has opened no group.
        if (i == count - 1 && open >= 0) {
            // No change of kind follows the last rule, so its run is closed here, counting the
            // rule itself.
            g_groups[open].nCount = i - g_groups[open].nFirst + 1;
        }
    }
}

}  // namespace

bool SameCstKey(const WCHAR* a, const WCHAR* b)
{
    // Characters after a shared closing zero are not compared; two keys that fill all 32
    // characters without one can still be equal.
    for (int i = 0; i < kCstKeyChars; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
        if (a[i] == 0) {
            return true;
        }
    }
    return true;
}

bool CstKeyEquals(const WCHAR* key, const char* ascii)
{
    int i = 0;
    for (; i < kCstKeyChars && ascii[i]; ++i) {
        if (key[i] != static_cast<WCHAR>(static_cast<unsigned char>(ascii[i]))) {
            return false;
        }
    }
    // The key must end where the literal ends, so "PaperSizeX" does not match "PaperSize". A full
    // 32-character key has no closing zero to test.
    return i == kCstKeyChars || key[i] == 0;
}

// An empty value key on either side matches whatever the other holds, so the order of the rows
// decides: the first match wins.
LONG FindCstFeatureRow(const FEATUREITEM* features, const WCHAR* feature, const WCHAR* value, LONG bindingEdgeRow)
{
    if (!features || IsEmptyKey(feature)) {
        return -1;
    }
    for (LONG k = 0; !IsEmptyKey(features[k].szFeature); ++k) {
        const FEATUREITEM& row = features[k];
        if (SameCstKey(row.szFeature, feature) &&
            (IsEmptyKey(value) || IsEmptyKey(row.szValue) || SameCstKey(row.szValue, value))) {
            return k;
        }
        // The alias keys bind to this row without a look at the value. Passing -1 as the row turns
        // the aliases off, since k starts at 0.
        if (k == bindingEdgeRow && IsBindingEdgeAlias(feature)) {
            return k;
        }
    }
    return -1;
}

BOOL BuildCstXref(const CSTRULE* rules, LONG count, const FEATUREITEM* features, const MODELINFO* mi)
{
    NoteTableBuilt(LazyTable::Xref);
    FreeCstXref();
    if (!rules || count <= 0 || !features) {
        return FALSE;
    }
    g_xref = new (std::nothrow) CSTXREF[size_t(count)]();
    if (!g_xref) {
        return FALSE;
    }
    // Set before the inner allocations so that FreeCstXref can walk the records when one of them
    // fails; pointers not yet filled are null, which delete[] accepts.
    g_xrefCount = count;
    for (LONG i = 0; i < count; ++i) {
        g_xref[i].nConds = rules[i].nConds;
        g_xref[i].pCondRows = new (std::nothrow) LONG[rules[i].nConds ? rules[i].nConds : 1]();
        if (!g_xref[i].pCondRows) {
            FreeCstXref();
            return FALSE;
        }
    }
    LONG edgeRow = -1;
    // Without a model record or its binding-edge feature, edgeRow stays -1 and the alias keys find
    // no row.
    if (mi && mi->aFeature[MF_BindingEdge]) {
        for (LONG k = 0; !IsEmptyKey(features[k].szFeature); ++k) {
            if (features[k].nCtrlId == kBindingEdgeCtrl) {
                edgeRow = k;
                break;
            }
        }
    }
    for (LONG i = 0; i < count; ++i) {
        const CSTRULE& r = rules[i];
        CSTXREF& x = g_xref[i];
        for (LONG j = 0; j < r.nConds; ++j) {
            x.bUserPaper |= IsUserPaperCond(r.pConds[j]) ? 1 : 0;
            x.pCondRows[j] = FindCstFeatureRow(features, r.pConds[j].szFeature, r.pConds[j].szValue, edgeRow);
        }
        x.nTargetRow = FindCstFeatureRow(features, r.target.szFeature, r.target.szValue, edgeRow);
        x.nValueRow = FindCstFeatureRow(features, r.value.szFeature, r.target.szValue, edgeRow);
    }
    BuildGroups(rules, count);
    return TRUE;
}

void FreeCstXref()
{
    if (g_xref) {
        for (LONG i = 0; i < g_xrefCount; ++i) {
            delete[] g_xref[i].pCondRows;
        }
        delete[] g_xref;
    }
    g_xref = nullptr;
    g_xrefCount = 0;
    for (int g = 0; g < kCstGroups; ++g) {
        g_groups[g] = kEmptyGroups[g];
    }
}

const CSTGROUP* GetCstGroups()
{
    EnsureTable(LazyTable::Xref);
    return g_groups;
}

const CSTGROUP* GetCstGroup(LONG kind)
{
    EnsureTable(LazyTable::Xref);
    const int row = GroupRow(kind);
    return row < 0 ? nullptr : &g_groups[row];
}

LONG GetCondFeatureRow(LONG rule, LONG cond)
{
    EnsureTable(LazyTable::Xref);
    if (!g_xref || rule < 0 || rule >= g_xrefCount || cond < 0 || cond >= g_xref[rule].nConds) {
        return -1;
    }
    return g_xref[rule].pCondRows[cond];
}

LONG GetRuleTargetRow(const FEATUREITEM* features, BOOL deviceSheet, LONG rule)
{
    EnsureTable(LazyTable::Xref);
    if (!g_xref || rule < 0 || rule >= g_xrefCount) {
        return -1;
    }
    const LONG row = g_xref[rule].nTargetRow;
    // The negative row is ruled out first, as it would index in front of the feature table.
    if (deviceSheet && (row < 0 || !features || !features[row].bDeviceSheet)) {
        return -1;
    }
    return row;
}

BOOL IsPaperRule(LONG rule)
{
    EnsureTable(LazyTable::Xref);
    return g_xref && rule >= 0 && rule < g_xrefCount ? g_xref[rule].bUserPaper : 0;
}
