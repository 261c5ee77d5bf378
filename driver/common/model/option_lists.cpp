// The model's typed-record option lists and the resolution list.
#include "common/model/option_lists.h"

#include <cstring>
#include <iterator>

#include "common/model/model_read.h"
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

template <size_t N>
constexpr RecordListLayout Layout(LPCSTR section, DWORD recordSize, DWORD rowSize, const FieldCopy (&fields)[N],
                                  DWORD iconId = kOptionIconId, DWORD idOffset = 12, DWORD shownOffset = 0)
{
    return RecordListLayout{section, recordSize, rowSize, idOffset, iconId, shownOffset, fields, N};
}

constexpr RecordListLayout kOutPaperSize =
    Layout("OutPaperSize", 320, sizeof(OUTPAPERROW), kOutPaper320, kOptionIconId, 16);
constexpr RecordListLayout kMediaType = Layout("MediaType", 156, sizeof(MEDIAROW), kMedia156);
constexpr RecordListLayout kInTray = Layout("InTray", 156, sizeof(INTRAYROW), kMedia156, kOptionIconId, 12, 24);
constexpr RecordListLayout kOutputTray = Layout("OutputTray", 148, sizeof(OUTTRAYROW), kOut148);
constexpr RecordListLayout kMediaWeight = Layout("MediaWeight", 148, sizeof(MEDIAROW), kMedia148);
constexpr RecordListLayout kMediaColor = Layout("MediaColor", 148, sizeof(MEDIAROW), kMedia148);
constexpr RecordListLayout kCombination = Layout("Combination", 148, sizeof(MEDIAROW), kMedia148, 0);
constexpr RecordListLayout kFolding = Layout("Folding", 148, sizeof(MEDIAROW), kMedia148, 0);
constexpr RecordListLayout kHolePunch = Layout("HolePunch", 148, sizeof(FINISHROW), kMedia148);
constexpr RecordListLayout kOutputOrder = Layout("OutputOrder", 148, sizeof(MEDIAROW), kMedia148);
constexpr RecordListLayout kPerPagePrintType = Layout("PerPageListPrintType", 148, sizeof(MEDIAROW), kMedia148);
constexpr RecordListLayout kMediaPrePunched = Layout("MediaPrePunched", 148, sizeof(MEDIAROW), kMedia148);
constexpr RecordListLayout kStaple = Layout("Staple", 148, sizeof(FINISHROW), kMedia148);
constexpr RecordListLayout kPerPageStaple = Layout("PerPageListStaple", 148, sizeof(MEDIAROW), kMedia148);
constexpr RecordListLayout kOutputMethod = Layout("OutputMethod", 148, sizeof(OUTTRAYROW), kOut148);
constexpr RecordListLayout kOvlFormLocation = Layout("OvlForm_Location", 148, sizeof(OUTTRAYROW), kOut148);
constexpr RecordListLayout kProfLocation = Layout("Prof_Location", 148, sizeof(OUTTRAYROW), kOut148);
constexpr RecordListLayout kTabPaperSize = Layout("TabPaperPaperSize", 28, sizeof(TABPAPERROW), kTabPaper28);
constexpr RecordListLayout kCollate = Layout("Collate", 156, sizeof(COLLATEROW), kCollate156);
constexpr RecordListLayout kOHPInterleave = Layout("OHP_Interleave", 148, sizeof(OUTTRAYROW), kOut148);
constexpr RecordListLayout kPaperArrangement = Layout("PaperArrangement", 148, sizeof(OUTTRAYROW), kOut148);

template <class Row>
Row* Build(VPDFILE* vf, const RecordListLayout& layout)
{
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

void BuildOutPaperSizeList(VPDFILE* vf, MODELINFO* mi) { mi->pOutPaperSize = Build<OUTPAPERROW>(vf, kOutPaperSize); }
void BuildMediaTypeList(VPDFILE* vf, MODELINFO* mi) { mi->pMediaType = Build<MEDIAROW>(vf, kMediaType); }
void BuildInTrayList(VPDFILE* vf, MODELINFO* mi) { mi->pInTray = Build<INTRAYROW>(vf, kInTray); }
void BuildOutputTrayList(VPDFILE* vf, MODELINFO* mi) { mi->pOutputTray = Build<OUTTRAYROW>(vf, kOutputTray); }
void BuildMediaWeightList(VPDFILE* vf, MODELINFO* mi) { mi->pMediaWeight = Build<MEDIAROW>(vf, kMediaWeight); }
void BuildMediaColorList(VPDFILE* vf, MODELINFO* mi) { mi->pMediaColor = Build<MEDIAROW>(vf, kMediaColor); }
void BuildCombinationList(VPDFILE* vf, MODELINFO* mi) { mi->pCombination = Build<MEDIAROW>(vf, kCombination); }
void BuildFoldingList(VPDFILE* vf, MODELINFO* mi) { mi->pFolding = Build<MEDIAROW>(vf, kFolding); }
void BuildHolePunchList(VPDFILE* vf, MODELINFO* mi) { mi->pHolePunch = Build<FINISHROW>(vf, kHolePunch); }
void BuildOutputOrderList(VPDFILE* vf, MODELINFO* mi) { mi->pOutputOrder = Build<MEDIAROW>(vf, kOutputOrder); }
void BuildPerPagePrintTypeList(VPDFILE* vf, MODELINFO* mi)
{
    mi->pPerPagePrintType = Build<MEDIAROW>(vf, kPerPagePrintType);
}
void BuildMediaPrePunchedList(VPDFILE* vf, MODELINFO* mi)
{
    mi->pMediaPrePunched = Build<MEDIAROW>(vf, kMediaPrePunched);
}
void BuildStapleList(VPDFILE* vf, MODELINFO* mi) { mi->pStaple = Build<FINISHROW>(vf, kStaple); }
void BuildPerPageStapleList(VPDFILE* vf, MODELINFO* mi) { mi->pPerPageStaple = Build<MEDIAROW>(vf, kPerPageStaple); }
void BuildOutputMethodList(VPDFILE* vf, MODELINFO* mi) { mi->pOutputMethod = Build<OUTTRAYROW>(vf, kOutputMethod); }
void BuildOvlFormLocationList(VPDFILE* vf, MODELINFO* mi)
{
    mi->pOvlFormLocation = Build<OUTTRAYROW>(vf, kOvlFormLocation);
}
void BuildProfLocationList(VPDFILE* vf, MODELINFO* mi) { mi->pProfLocation = Build<OUTTRAYROW>(vf, kProfLocation); }
void BuildTabPaperSizeList(VPDFILE* vf, MODELINFO* mi) { mi->pTabPaperSize = Build<TABPAPERROW>(vf, kTabPaperSize); }
void BuildCollateList(VPDFILE* vf, MODELINFO* mi) { mi->pCollate = Build<COLLATEROW>(vf, kCollate); }
void BuildOHPInterleaveList(VPDFILE* vf, MODELINFO* mi) { mi->pOHPInterleave = Build<OUTTRAYROW>(vf, kOHPInterleave); }
void BuildPaperArrangementList(VPDFILE* vf, MODELINFO* mi)
{
    mi->pPaperArrangement = Build<OUTTRAYROW>(vf, kPaperArrangement);
}

void BuildResolutionList(VPDFILE* vf, MODELINFO* mi)
{
    mi->pResolution = nullptr;
    VPDSECTIONREF s;
    if (!OpenSection(vf, "Resolution", &s)) {
        return;
    }
    const DWORD count = s.table.dwCount;
    auto* rows = static_cast<RESOLUTIONROW*>(AllocZeroed((static_cast<size_t>(count) + 1) * sizeof(RESOLUTIONROW)));
    if (!rows) {
        return;
    }
    BYTE rec[32];
    for (DWORD i = 0; i < count; ++i) {
        RESOLUTIONROW& row = rows[i];
        ReadSectionRecord(vf, s, i, rec, sizeof rec);
        FillRowHead(vf, rec, reinterpret_cast<BYTE*>(&row), sizeof row, static_cast<LONG>(i), kOptionIconId);
        ReadWideTextCut(vf, RecordDword(rec, 8), row.szText, std::size(row.szText));
        row.nResoH = RecordShort(rec, 20);
        row.nResoV = RecordShort(rec, 24);
        row.nResoHV = RecordShort(rec, 28);
        row.nResoBit = BitsInKey(row.hd.szKey);
    }
    rows[count].hd.cbRow = sizeof(RESOLUTIONROW);
    mi->pResolution = rows;
}
