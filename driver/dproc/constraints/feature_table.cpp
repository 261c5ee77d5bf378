/*
 * Builds the runtime rows that the constraint rules use, from the built-in definitions, the model
 * and the device options, and looks up rows and options in them. The table, its build count and
 * the remembered row indexes are process-wide. A new build frees the old table first, so row
 * pointers do not outlive it. Rows point at their option lists, so a greyed flag set through one
 * row shows in each row that shares the list. The binding-edge key goes into both the definition
 * and the runtime row, which lets a rebuild keep it.
 */
#include "dproc/constraints/feature_table.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "common/model/key_index.h"
#include "common/paper/paper_geometry.h"
#include "common/system/heap_block.h"
#include "common/system/key_compare.h"
#include "ddproc/exports.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/feature_defs.h"
#include "dproc/library/lazy_tables.h"
#include "dproc/library/model_record.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/texts/option_texts.h"

namespace {

// Indexes into the current runtime table, by FeatureShortcut. Freeing the table clears the
// binding-edge slot alone; the others keep their numbers until a build stores new ones or
// ResetFeatureShortcuts zeroes them.
LONG g_shortcuts[kFeatureShortcuts];
FEATUREITEM* g_featureTbl = nullptr;
// Compare it for a difference, not for steps of one: a successful build raises it twice, once in
// FreeFeatureItemTbl and once when the new table is stored.
LONG g_tableBuild = 0;

// The keys whose row indexes are remembered, in FeatureShortcut order.
const char* const kShortcutKeys[] = {
    "PaperSize",           "OutPaperSize",      "Resolution",           "Staple_op",
    "HolePunch_op",        "UserPaper_Width",   "UserPaper_Length",     "OutUserPaper_Width",
    "OutUserPaper_Length", "PerPageListStaple", "PerPageListHolePunch", "ColAdj_Smoothing",
    "HeaderFooter",
};
// The position in kShortcutKeys is the slot number in g_shortcuts, so a key added or moved here
// needs the same change in the enum. The binding-edge slot comes after the listed keys because its
// row has no fixed key and is found by control id instead.
static_assert(std::size(kShortcutKeys) == FS_BindingEdge);

// The spellings that SetBindingEdgeKey stores. Each must fit szFeature with its end zero; the
// longest has 25 characters of the 31 available.
const char* const kBindingEdgeKeys[] = {
    "BindingEdge_PRN_Portrait",
    "BindingEdge_PRN_Landscape",
    "BindingEdge_PS",
    "BindingEdge_MFP",
};

// Stop icons shown only when the model has the feature.
struct StopIconGate {
    LPCSTR key;
    ModelFeature feature;
};
const StopIconGate kStopIconGates[] = {
    {"PaperOption1", MF_PaperOption1},        {"PaperOption2", MF_PaperOption2}, {"OHP_Interleave", MF_OHP_Interleave},
    {"OHP_Interleave_op", MF_OHP_Interleave}, {"OHPIntTray", MF_OHP_Interleave}, {"TonerSave", MF_TonerSave},
    {"ColorSeparation", MF_ColorSeparation},
};

// Widens a key into a field of fixed size, cutting it at 31 characters.
void ToWide(WCHAR (&out)[kFeatureKeyChars], const CHAR* key)
{
    // Clearing the whole field first supplies the end zero, also for a key that fills all 31
    // places.
    std::memset(out, 0, sizeof out);
    for (int i = 0; i < kFeatureKeyChars - 1 && key[i]; ++i) {
        // The step through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9
        // becomes 0x00E9, not 0xFFE9.
        out[i] = static_cast<WCHAR>(static_cast<unsigned char>(key[i]));
    }
}

// Reduces a typed row list to its common head, so that lists with different row types can share
// one pointer type. Readers must step by cbRow, not by sizeof(OPTIONHEAD).
template <class Row>
OPTIONHEAD* Head(Row* rows)
{
    return rows ? &rows->hd : nullptr;
}

// The model's lists by feature key.
struct ModelListRow {
    LPCSTR key;
    // Picks the list out of the model at the time of the call, so nothing is cached per model.
    // Keys may share a list: MediaType and its six tray keys all yield pMediaType, and an nFlag
    // set for one of them holds for the others.
    OPTIONHEAD* (*list)(const MODELINFO& mi);
};
// clang-format off
const ModelListRow kModelLists[] = {
    {"PaperSize",            [](const MODELINFO& m) { return Head(m.pPaperSize); }},
    {"OutPaperSize",         [](const MODELINFO& m) { return Head(m.pOutPaperSize); }},
    {"InTray",               [](const MODELINFO& m) { return Head(m.pInTray); }},
    {"FCoverTray",           [](const MODELINFO& m) { return Head(m.pFCoverTray); }},
    {"BCoverTray",           [](const MODELINFO& m) { return Head(m.pBCoverTray); }},
    {"SeparatePageTray",     [](const MODELINFO& m) { return Head(m.pSeparatePageTray); }},
    {"OHPIntTray",           [](const MODELINFO& m) { return Head(m.pOHPIntTray); }},
    {"PIFrontCover_op",      [](const MODELINFO& m) { return Head(m.pPIFrontCover); }},
    {"PIBackCover_op",       [](const MODELINFO& m) { return Head(m.pPIBackCover); }},
    {"MediaType",            [](const MODELINFO& m) { return Head(m.pMediaType); }},
    {"MediaType_Tray1",      [](const MODELINFO& m) { return Head(m.pMediaType); }},
    {"MediaType_Tray2",      [](const MODELINFO& m) { return Head(m.pMediaType); }},
    {"MediaType_Tray3",      [](const MODELINFO& m) { return Head(m.pMediaType); }},
    {"MediaType_Tray4",      [](const MODELINFO& m) { return Head(m.pMediaType); }},
    {"MediaType_LCT",        [](const MODELINFO& m) { return Head(m.pMediaType); }},
    {"MediaType_Manual",     [](const MODELINFO& m) { return Head(m.pMediaType); }},
    {"Resolution",           [](const MODELINFO& m) { return Head(m.pResolution); }},
    {"Combination_op",       [](const MODELINFO& m) { return Head(m.pCombination); }},
    {"Staple_op",            [](const MODELINFO& m) { return Head(m.pStaple); }},
    {"HolePunch_op",         [](const MODELINFO& m) { return Head(m.pHolePunch); }},
    {"Folding_op",           [](const MODELINFO& m) { return Head(m.pFolding); }},
    {"OutputTray",           [](const MODELINFO& m) { return Head(m.pOutputTray); }},
    {"OutputOrder",          [](const MODELINFO& m) { return Head(m.pOutputOrder); }},
    {"Collate",              [](const MODELINFO& m) { return Head(m.pCollate); }},
    {"OHP_Interleave_op",    [](const MODELINFO& m) { return Head(m.pOHPInterleave); }},
    {"PaperArrangement",     [](const MODELINFO& m) { return Head(m.pPaperArrangement); }},
    {"OutputMethod",         [](const MODELINFO& m) { return Head(m.pOutputMethod); }},
    {"PerPageListPrintType", [](const MODELINFO& m) { return Head(m.pPerPagePrintType); }},
    {"PerPageListPaperSrc",  [](const MODELINFO& m) { return Head(m.pPerPagePaperSrc); }},
    {"PerPageListStaple",    [](const MODELINFO& m) { return Head(m.pPerPageStaple); }},
    {"MediaTypeList_Tray",   [](const MODELINFO& m) { return Head(m.pMediaPerTray); }},
};
// clang-format on

// The model's list of a feature key, or null.
OPTIONHEAD* ModelList(const MODELINFO* mi, LPCSTR key)
{
    static const KeyIndex index(kModelLists, &ModelListRow::key);
    // A null model is treated like an unknown key. A known key can still yield null when the model
    // has no such list, and OptionListOf then goes on to the next source.
    const int at = mi ? index.Find(key) : -1;
    return at < 0 ? nullptr : kModelLists[at].list(*mi);
}

// The lists of the paper-source-tray setting dialog's combo boxes: the media list set's, by key.
struct MediaSetListRow {
    LPCSTR key;
    OPTIONROW* MEDIALISTSET::*list;
};
const MediaSetListRow kMediaSetLists[] = {
    {"MediaType_Size", &MEDIALISTSET::pSizes},   {"MediaType_Orientation", &MEDIALISTSET::pOrientations},
    {"MediaType_Paper", &MEDIALISTSET::pTypes},  {"MediaType_Weight", &MEDIALISTSET::pWeights},
    {"MediaType_Color", &MEDIALISTSET::pColors}, {"MediaType_Hole", &MEDIALISTSET::pPrePunched},
};

OPTIONHEAD* MediaSetList(LPCSTR key)
{
    const MEDIALISTSET* set = GetMediaListSet();
    for (const MediaSetListRow& r : kMediaSetLists) {
        if (set && SameKeyNoCase(key, r.key)) {
            return Head(set->*r.list);
        }
    }
    return nullptr;
}

// The rows of a table of packed rows of an odd size (the ICC profile tables) as option heads alone
// (key and id), made once per process: its rows after the first cannot be read as OPTIONHEAD in
// place. The rules find their options here; the greyed flags they set stay on these copies, not on
// the table's own rows.
OPTIONHEAD* HeadsOf(OptionTableId id)
{
    // One vector per table id, filled on the first request and not resized afterwards, so the
    // pointers handed out to rows stay valid.
    static std::vector<OPTIONHEAD> heads[OT_Count];
    std::vector<OPTIONHEAD>& out = heads[id];
    if (out.empty()) {
        const DWORD rows = OptionTableRowCount(id);
        // The extra head has an empty key and ends the list. It also makes the vector non-empty
        // for a table without rows, so such a table is not filled again on the next call.
        out.assign(rows + 1, OPTIONHEAD{});  // the last one ends the list
        for (DWORD i = 0; i < rows; ++i) {
            const void* row = OptionTableRow(id, i);
            // One byte less than the field is copied, so the zero from OPTIONHEAD{} remains as the
            // end of the key.
            std::memcpy(out[i].szKey, OptionRowKeyAt(row), sizeof out[i].szKey - 1);
            out[i].nId = OptionRowIdAt(row);
        }
        for (OPTIONHEAD& h : out) {
            // The copies lie one head apart, whatever the row size of the source table, and
            // readers step by this value.
            h.cbRow = sizeof(OPTIONHEAD);
        }
    }
    return out.data();
}

// The built-in option table registered under the key.
OPTIONHEAD* BuiltinList(LPCSTR key)
{
    // The colour adjustment dialog's object list holds the rows of the object table.
    const OptionTableId id = FindOptionTable(SameKeyNoCase(key, "ColAdj_EachObject_op") ? "ColAdj_EachObject" : key);
    if (id == OT_Count) {
        return nullptr;
    }
    // Rows whose size is no multiple of the head's alignment drift out of alignment. With an
    // alignment of 4 and rows of 70 bytes, the second row would start at offset 70, which is 2
    // past a multiple of 4.
    if (OptionTableInfo(id).rowSize % alignof(OPTIONHEAD) != 0) {
        return HeadsOf(id);
    }
    return static_cast<OPTIONHEAD*>(GetOptionTable(id));
}

// The option list of an ordinary row: a device-dependent row's from the device-dependent library,
// else the model's list of the key, else the built-in option table of the key.
OPTIONHEAD* OptionListOf(const FEATUREDEF& def, const WCHAR (&key)[kFeatureKeyChars], const MODELINFO* mi)
{
    // The library's answer is final: a device-dependent row gets no list when the library has
    // none, even if the model or a built-in table knows the key.
    if (def.bDevDependent) {
        auto items = GetDevProcFn<PfnDDProc_FeatureNameItemTable>(DPS_DDProc_FeatureNameItemTable);
        return items ? items(key) : nullptr;
    }
    // The model comes before the built-in table, so a model can replace a built-in list by
    // supplying its own under the same key.
    if (OPTIONHEAD* list = ModelList(mi, def.szFeature)) {
        return list;
    }
    if (OPTIONHEAD* list = MediaSetList(def.szFeature)) {
        return list;
    }
    return BuiltinList(def.szFeature);
}

void CopyIds(LONG (&out)[kFeatureListLen], const DWORD (&in)[kFeatureListLen])
{
    for (int i = 0; i < kFeatureListLen; ++i) {
        out[i] = static_cast<LONG>(in[i]);
    }
}

LONG CountDevOptions(const DEVOPTIONDEF* options)
{
    LONG n = 0;
    // Stops at the first empty key. A null array counts as no options, which makes the
    // "OptionSetting" definition vanish from the runtime table.
    for (; options && options[n].hd.szKey[0]; ++n) {}
    return n;
}

LONG FindBindingEdgeRow(const FEATUREITEM* table)
{
    for (LONG k = 0; table && table[k].szFeature[0]; ++k) {
        if (table[k].nCtrlId == kBindingEdgeCtrl) {
            return k;
        }
    }
    return 0;
}

}  // namespace

LONG* GetFeatureShortcuts() { return g_shortcuts; }

void ResetFeatureShortcuts()
{
    for (LONG& s : g_shortcuts) {
        s = 0;
    }
}

FEATUREITEM* GetFeatureItemTbl()
{
    // Must come before the read of g_featureTbl, since a build replaces that pointer.
    EnsureTable(LazyTable::Features);
    return g_featureTbl;
}

DWORD GetFeatureStopIconCtrl(const FEATUREDEF* def, const MODELINFO* mi)
{
    if (!def) {
        return 0;
    }
    // The gates' keys differ from each other: at most one gate applies.
    static const KeyIndex index(kStopIconGates, &StopIconGate::key);
    const int gate = index.Find(def->szFeature);
    // A gated icon needs both a model and the feature: "TonerSave" without a model gives 0. Keys
    // without a gate keep the control of their definition.
    if (gate >= 0 && !(mi && mi->aFeature[kStopIconGates[gate].feature])) {
        return 0;
    }
    return def->nStopIconCtrl;
}

// Counts the rows first, allocates once, then fills in the same order. Both passes must expand
// "OptionSetting" alike, or the fill would run past the block.
FEATUREITEM* BuildFeatureItemTbl(const FEATUREDEF* defs, const DEVOPTIONDEF* options, const MODELINFO* mi)
{
    // Noted before the early returns, so a build that fails is noted as well.
    NoteTableBuilt(LazyTable::Features);
    FreeFeatureItemTbl();
    if (!defs) {
        return nullptr;
    }
    // The shortcut keys differ from each other: a row is the shortcut of at most one.
    static const KeyIndex shortcuts(kShortcutKeys, std::size(kShortcutKeys));
    const LONG optionCount = CountDevOptions(options);
    size_t count = 0;
    for (const FEATUREDEF* d = defs; d->szFeature[0]; ++d) {
        // If one of 355 definitions is "OptionSetting" and the device has 20 options, the count is
        // 354 + 20 = 374, and 375 rows are allocated.
        count += SameKeyNoCase(d->szFeature, "OptionSetting") ? static_cast<size_t>(optionCount) : 1;
    }
    // The table is the process's until FreeFeatureItemTbl: allocated raw.
    auto* table = static_cast<FEATUREITEM*>(GlobalAlloc(GPTR, (count + 1) * sizeof(FEATUREITEM)));
    if (!table) {
        return nullptr;
    }
    size_t n = 0;
    for (const FEATUREDEF* d = defs; d->szFeature[0]; ++d) {
        const bool optionRow = SameKeyNoCase(d->szFeature, "OptionSetting");
        const LONG copies = optionRow ? optionCount : 1;
        for (LONG i = 0; i < copies; ++i) {
            FEATUREITEM& row = table[n];
            row.nCtrlId = static_cast<LONG>(d->nCtrlId);
            CopyIds(row.aRelated, d->aRelated);
            CopyIds(row.aDialogs, d->aDialogs);
            row.nKind = static_cast<LONG>(d->nKind);
            row.bDevDependent = static_cast<LONG>(d->bDevDependent);
            // Set explicitly because the zeroed memory would read as a pending forced value of 0.
            row.nForced = -1;
            if (optionRow) {
                row.nStopIconCtrl = static_cast<LONG>(d->nStopIconCtrl);
                ToWide(row.szFeature, options[i].hd.szKey);
                row.bDevOptionRow = 1;
                // Points into the caller's option definitions, which therefore must live as long
                // as the table. The key of the row is the option's own, not "OptionSetting".
                row.pOptions = options[i].pValues ? &options[i].pValues->hd : nullptr;
            } else {
                row.nStopIconCtrl = static_cast<LONG>(GetFeatureStopIconCtrl(d, mi));
                ToWide(row.szFeature, d->szFeature);
                ToWide(row.szValue, d->szValue);
                row.pOptions = OptionListOf(*d, row.szFeature, mi);
                if (const int s = shortcuts.Find(d->szFeature); s >= 0) {
                    // The index counts runtime rows, not definitions; the two differ after an
                    // expanded "OptionSetting" row. If a key stood on two rows, the later one
                    // would be remembered.
                    g_shortcuts[s] = static_cast<LONG>(n);
                }
            }
            ++n;
        }
    }
    // Stored once all rows are filled. After a failed allocation the pointer stays null, since the
    // earlier table is already freed.
    g_featureTbl = table;
    ++g_tableBuild;
    return table;
}

void FreeGlobalMem(HGLOBAL h) { FreeGlobalBlock(h); }

LONG GetFeatureTableBuild()
{
    // Without this the caller could read a number that the first real use of the table then
    // changes.
    EnsureTable(LazyTable::Features);
    return g_tableBuild;
}

void FreeFeatureItemTbl()
{
    ++g_tableBuild;
    FreeGlobalMem(g_featureTbl);
    g_featureTbl = nullptr;
    // The next table may hold the binding-edge row at another index; 0 makes SetBindingEdgeKey
    // search for it again.
    g_shortcuts[FS_BindingEdge] = 0;
}

BOOL SetBindingEdgeKey(FEATUREITEM* table, LPCSTR key)
{
    const char* chosen = nullptr;
    for (const char* k : kBindingEdgeKeys) {
        if (key && SameKeyNoCase(k, key)) {
            // Takes the spelling from kBindingEdgeKeys rather than the caller's, so differences in
            // case do not reach the stored keys.
            chosen = k;
        }
    }
    if (!chosen) {
        return FALSE;
    }
    // The definition is changed even without a runtime table, so that a later build starts from
    // the chosen key.
    FEATUREDEF* defs = GetFeatureDefTbl();
    FEATUREDEF* def = defs;
    for (FEATUREDEF* d = defs; d->szFeature[0]; ++d) {
        if (d->nCtrlId == static_cast<DWORD>(kBindingEdgeCtrl)) {
            def = d;
            break;
        }
    }
    // Needed when a shorter key follows a longer one: without it, "BindingEdge_PS" written over
    // "BindingEdge_PRN_Landscape" would keep the tail of the old key.
    std::memset(def->szFeature, 0, sizeof def->szFeature);
    std::memcpy(def->szFeature, chosen, std::strlen(chosen));
    if (table) {
        LONG& row = g_shortcuts[FS_BindingEdge];
        if (row == 0) {
            row = FindBindingEdgeRow(table);
        }
        ToWide(table[row].szFeature, chosen);
        // The list has to change together with the key, since each binding-edge key has its own
        // entry to look up among the built-in tables.
        table[row].pOptions = BuiltinList(chosen);
    }
    return TRUE;
}

BOOL InitBindingEdgeKey(const MODELINFO* mi, const OEMDEV* settings)
{
    if (!settings) {
        return FALSE;
    }
    const char* key = "BindingEdge_MFP";
    if (mi && mi->aFeature[MF_BindingEdge]) {
        // Models with the binding-edge feature follow the orientation of the sheet after N-up; the
        // others, and a null model, keep "BindingEdge_MFP".
        key = IsNupSheetLandscape(settings) == 1 ? "BindingEdge_PRN_Landscape" : "BindingEdge_PRN_Portrait";
    }
    // Uses the pointer directly instead of GetFeatureItemTbl, so choosing a key does not cause a
    // build.
    SetBindingEdgeKey(g_featureTbl, key);
    return TRUE;
}

LONG FindFeatureRowByCtrl(const FEATUREITEM* table, LONG ctrlId)
{
    for (LONG k = 0; table && table[k].szFeature[0]; ++k) {
        if (table[k].nCtrlId == ctrlId) {
            return k;
        }
    }
    // The same value as a match in the first row, so callers that must tell the two apart have to
    // check the row's nCtrlId.
    return 0;
}

OPTIONHEAD* FindFeatureOption(const FEATUREITEM* table, LPCWSTR feature, LPCSTR optionKey)
{
    if (!table || !feature || !optionKey) {
        return nullptr;
    }
    for (LONG k = 0; table[k].szFeature[0]; ++k) {
        if (!SameCstKey(table[k].szFeature, feature)) {
            continue;
        }
        for (LONG pos = 0;; ++pos) {
            const OPTIONHEAD* o = OptionAt(table[k].pOptions, pos);
            if (!o) {
                // The search ends with the first row of that feature: an option missing from its
                // list is not looked for in later rows with the same key.
                return nullptr;
            }
            if (SameKeyFieldNoCase(o->szKey, sizeof o->szKey, optionKey)) {
                // Callers write through the result; the greying of options sets nFlag on it.
                return const_cast<OPTIONHEAD*>(o);
            }
        }
    }
    return nullptr;
}
