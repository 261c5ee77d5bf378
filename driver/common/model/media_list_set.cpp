// The media list set of the per-tray media dialogs: sizes, orientations, media types, weights,
// colours and pre-punched media, as 144-byte option rows.
#include <cstring>
#include <iterator>

#include "common/model/model_read.h"
#include "common/model/option_lists.h"

namespace {

// A row of the set that exists only when the model file gives it a text.
struct ExtraRow {
    LPCSTR key;
    LONG id;
};

// The unknown row of each model-derived list, and the orientation rows.
constexpr ExtraRow kUnknownSize = {"MediaTypeList_Size_Unknown", -1};
constexpr ExtraRow kUnknownType = {"MediaTypeList_Type_Unknown", -1};
constexpr ExtraRow kUnknownWeight = {"MediaTypeList_Weight_Unknown", -1};
constexpr ExtraRow kUnknownColor = {"MediaTypeList_Color_Unknown", -1};
constexpr ExtraRow kUnknownHole = {"MediaTypeList_Hole_Unknown", 255};
constexpr ExtraRow kOrientations[] = {
    {"MediaTypeList_Portrait", 1},
    {"MediaTypeList_Landscape", 2},
    {"MediaTypeList_Orient_Unknown", -1},
};

void FillRow(OPTIONROW& row, LPCSTR key, LONG id, const WCHAR* text, size_t cchText)
{
    row.hd.cbRow = sizeof(OPTIONROW);
    CopyTextCut(row.hd.szKey, sizeof row.hd.szKey, key, kOptionKeyBytes);
    row.hd.nId = id;
    row.hd.dwIconId = kOptionIconId;
    CopyWideTextCut(row.szText, std::size(row.szText), text, cchText);
}

// A list of `modelRows` rows taken from a model list, then the extra rows that the section names.
template <class Row>
OPTIONROW* BuildList(VPDFILE* vf, const Row* model, DWORD modelRows, LPCSTR section, const ExtraRow* extras,
                     size_t extraCount)
{
    auto* rows = AllocRows<OPTIONROW>(modelRows + extraCount);
    if (!rows) {
        return nullptr;
    }
    DWORD n = 0;
    for (; n < modelRows; ++n) {
        FillRow(rows[n], model[n].hd.szKey, model[n].hd.nId, model[n].szText, std::size(model[n].szText));
    }
    for (size_t e = 0; e < extraCount; ++e) {
        WCHAR text[48] = {};
        if (Vpd_GetItemText(vf, section, extras[e].key, text, std::size(text))) {
            FillRow(rows[n++], extras[e].key, extras[e].id, text, std::size(text));
        }
    }
    rows[n].hd.cbRow = sizeof(OPTIONROW);
    return rows;
}

// Paper rows count up to the first row whose key is empty or whose id is 0.
DWORD CountPaperRows(const PAPERSIZEROW* rows)
{
    DWORD n = 0;
    while (rows && rows[n].hd.szKey[0] != '\0' && rows[n].hd.nId != 0) {
        ++n;
    }
    return n;
}

}  // namespace

MEDIALISTSET* BuildMediaListSet(VPDFILE* vf, const MODELINFO* mi)
{
    auto* set = static_cast<MEDIALISTSET*>(AllocZeroed(sizeof(MEDIALISTSET)));
    if (!set) {
        return nullptr;
    }
    const PAPERSIZEROW* paper = mi ? mi->pPaperSize : nullptr;
    const MEDIAROW* types = mi ? mi->pMediaType : nullptr;
    const MEDIAROW* weights = mi ? mi->pMediaWeight : nullptr;
    const MEDIAROW* colors = mi ? mi->pMediaColor : nullptr;
    const MEDIAROW* holes = mi ? mi->pMediaPrePunched : nullptr;
    const PAPERSIZEROW* noPaper = nullptr;

    set->pSizes = BuildList(vf, paper, CountPaperRows(paper), "MediaTypeList_Size", &kUnknownSize, 1);
    set->pOrientations = BuildList(vf, noPaper, 0, "MediaTypeList_Orient", kOrientations, std::size(kOrientations));
    set->pTypes = BuildList(vf, types, CountOptionRows(types), "MediaTypeList_Type", &kUnknownType, 1);
    set->pWeights = BuildList(vf, weights, CountOptionRows(weights), "MediaTypeList_Weight", &kUnknownWeight, 1);
    set->pColors = BuildList(vf, colors, CountOptionRows(colors), "MediaTypeList_Color", &kUnknownColor, 1);
    set->pPrePunched = BuildList(vf, holes, CountOptionRows(holes), "MediaTypeList_Hole", &kUnknownHole, 1);
    if (!set->pSizes || !set->pOrientations || !set->pTypes || !set->pWeights || !set->pColors || !set->pPrePunched) {
        FreeMediaListSet(set);
        return nullptr;
    }
    return set;
}

void FreeMediaListSet(MEDIALISTSET* set)
{
    if (!set) {
        return;
    }
    FreeLocalBlock(set->pSizes);
    FreeLocalBlock(set->pOrientations);
    FreeLocalBlock(set->pTypes);
    FreeLocalBlock(set->pWeights);
    FreeLocalBlock(set->pColors);
    FreeLocalBlock(set->pPrePunched);
    FreeLocalBlock(set);
}
