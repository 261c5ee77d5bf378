// The model's typed-record option lists and the resolution list.
#include "common/model/option_lists.h"

#include <cstring>
#include <iterator>

#include "common/model/model_read.h"
#include "common/model/model_records.h"
#include "common/model/record_lists.h"

namespace {

// 148-byte records {name, 8-bit value, UTF-16 value, id, char[128] at 16}.
constexpr FieldCopy kMedia148[] = {
    {FieldFill::WideValue, 0, offsetof(MEDIAROW, szText), 32},
    {FieldFill::Text8, 16, offsetof(MEDIAROW, szInfo), 128},
};
constexpr FieldCopy kOut148[] = {
    {FieldFill::WideValue, 0, offsetof(OUTTRAYROW, szText), 48},
    {FieldFill::Text8, 16, offsetof(OUTTRAYROW, szInfo), 128},
};
// 156-byte records {name, 8-bit value, UTF-16 value, id, ..., shown i32 at 24, char[128] at 28}.
constexpr FieldCopy kMedia156[] = {
    {FieldFill::WideValue, 0, offsetof(MEDIAROW, szText), 32},
    {FieldFill::Text8, 28, offsetof(MEDIAROW, szInfo), 128},
};
// 320-byte output paper records: id at 16, second UTF-16 text's offset at 308, values at 312 and 316.
constexpr FieldCopy kOutPaper320[] = {
    {FieldFill::WideValue, 0, offsetof(OUTPAPERROW, szText), 48},
    {FieldFill::WideValue, 0, offsetof(OUTPAPERROW, szText2), 48},
    {FieldFill::WideAt, 308, offsetof(OUTPAPERROW, szSubText), 48},
    {FieldFill::WideAt, 308, offsetof(OUTPAPERROW, szSubText2), 48},
    {FieldFill::Int32, 312, offsetof(OUTPAPERROW, nValue312), 0},
    {FieldFill::Int32, 316, offsetof(OUTPAPERROW, nValue316), 0},
};
// 28-byte tab paper records: three values at 16, 20, 24.
constexpr FieldCopy kTabPaper28[] = {
    {FieldFill::WideValue, 0, offsetof(TABPAPERROW, szText), 48},
    {FieldFill::Int32, 16, offsetof(TABPAPERROW, aValue), 0},
    {FieldFill::Int32, 20, offsetof(TABPAPERROW, aValue) + 4, 0},
    {FieldFill::Int32, 24, offsetof(TABPAPERROW, aValue) + 8, 0},
};
// 156-byte collate records: no display text.
constexpr FieldCopy kCollate156[] = {
    {FieldFill::Int32, 24, offsetof(COLLATEROW, nValue), 0},
    {FieldFill::Text8, 28, offsetof(COLLATEROW, szInfo), 64},
    {FieldFill::Text8, 92, offsetof(COLLATEROW, szInfo2), 64},
};

// The typed-record list of `section` (records of `recordSize` bytes) in rows of type Row.
template <class Row, size_t N>
Row* BuildList(VPDFILE* vf, LPCSTR section, DWORD recordSize, const FieldCopy (&fields)[N],
               DWORD iconId = kOptionIconId, DWORD idOffset = 12, DWORD shownOffset = 0)
{
    const RecordListLayout layout{section, recordSize, sizeof(Row), idOffset, iconId, shownOffset, fields, N};
    return static_cast<Row*>(BuildRecordList(vf, layout));
}

// The number that begins at the first digit of the key from its sixth character on ("600dpi_4bit"
// gives 4); 0 for a shorter key or one without a digit there.
SHORT BitsInKey(const char* key)
{
    if (std::strlen(key) < 6) {
        return 0;
    }
    return static_cast<SHORT>(NumberInName(key + 5));
}

}  // namespace

void BuildRecordLists(VPDFILE* vf, MODELINFO* mi)
{
    mi->pOutPaperSize = BuildList<OUTPAPERROW>(vf, "OutPaperSize", 320, kOutPaper320, kOptionIconId, 16);
    mi->pMediaType = BuildList<MEDIAROW>(vf, "MediaType", 156, kMedia156);
    mi->pInTray = BuildList<INTRAYROW>(vf, "InTray", 156, kMedia156, kOptionIconId, 12, 24);
    mi->pOutputTray = BuildList<OUTTRAYROW>(vf, "OutputTray", 148, kOut148);
    mi->pMediaWeight = BuildList<MEDIAROW>(vf, "MediaWeight", 148, kMedia148);
    mi->pMediaColor = BuildList<MEDIAROW>(vf, "MediaColor", 148, kMedia148);
    mi->pCombination = BuildList<MEDIAROW>(vf, "Combination", 148, kMedia148, 0);
    mi->pFolding = BuildList<MEDIAROW>(vf, "Folding", 148, kMedia148, 0);
    mi->pHolePunch = BuildList<FINISHROW>(vf, "HolePunch", 148, kMedia148);
    mi->pOutputOrder = BuildList<MEDIAROW>(vf, "OutputOrder", 148, kMedia148);
    mi->pPerPagePrintType = BuildList<MEDIAROW>(vf, "PerPageListPrintType", 148, kMedia148);
    mi->pMediaPrePunched = BuildList<MEDIAROW>(vf, "MediaPrePunched", 148, kMedia148);
    mi->pStaple = BuildList<FINISHROW>(vf, "Staple", 148, kMedia148);
    mi->pPerPageStaple = BuildList<MEDIAROW>(vf, "PerPageListStaple", 148, kMedia148);
    mi->pOutputMethod = BuildList<OUTTRAYROW>(vf, "OutputMethod", 148, kOut148);
    mi->pOvlFormLocation = BuildList<OUTTRAYROW>(vf, "OvlForm_Location", 148, kOut148);
    mi->pProfLocation = BuildList<OUTTRAYROW>(vf, "Prof_Location", 148, kOut148);
    mi->pTabPaperSize = BuildList<TABPAPERROW>(vf, "TabPaperPaperSize", 28, kTabPaper28);
    mi->pCollate = BuildList<COLLATEROW>(vf, "Collate", 156, kCollate156);
    mi->pOHPInterleave = BuildList<OUTTRAYROW>(vf, "OHP_Interleave", 148, kOut148);
    mi->pPaperArrangement = BuildList<OUTTRAYROW>(vf, "PaperArrangement", 148, kOut148);
}

void BuildResolutionList(VPDFILE* vf, MODELINFO* mi)
{
    mi->pResolution = nullptr;
    VPDSECTIONREF s;
    auto* rows = OpenSectionRows<RESOLUTIONROW>(vf, "Resolution", &s);
    if (!rows) {
        return;
    }
    const DWORD count = s.table.dwCount;
    BYTE rec[32];
    for (DWORD i = 0; i < count; ++i) {
        RESOLUTIONROW& row = rows[i];
        ReadSectionRecord(vf, s, i, rec, sizeof rec);
        FillRowHead(vf, rec, reinterpret_cast<BYTE*>(&row), sizeof row, static_cast<LONG>(i), kOptionIconId);
        ReadWideTextCut(vf, RecordDword(rec, list_record::kText), row.szText, std::size(row.szText));
        row.nResoH = RecordShort(rec, resolution_record::kHorizontal);
        row.nResoV = RecordShort(rec, resolution_record::kVertical);
        row.nResoHV = RecordShort(rec, resolution_record::kCombined);
        row.nResoBit = BitsInKey(row.hd.szKey);
    }
    rows[count].hd.cbRow = sizeof(RESOLUTIONROW);
    mi->pResolution = rows;
}
