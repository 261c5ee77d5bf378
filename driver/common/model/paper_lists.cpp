// The paper-size list, and the custom paper limits the model takes from its "UserPaper" row.
#include <cstring>
#include <iterator>
#include <vector>

#include "common/model/model_read.h"
#include "common/model/model_records.h"
#include "common/model/option_lists.h"
#include "common/model/record_lists.h"

namespace {

// Offsets inside the 620-byte paper-size record.
constexpr DWORD kRecId = 16;
constexpr DWORD kRecWidth = 24;
constexpr DWORD kRecLength = 28;
// Read only for the "UserPaper" record, where width and length at 24 and 28 are the minimums and
// this pair the maximums.
constexpr DWORD kRecMaxWidth = 32;
constexpr DWORD kRecMaxLength = 36;
constexpr DWORD kRecPixelFlag = 40;
constexpr DWORD kRecPixels = 44;
constexpr DWORD kRecFlag124 = 124;
constexpr DWORD kRecValue128 = 128;
constexpr DWORD kRecValue132 = 132;
constexpr DWORD kRecMargins = 136;
constexpr DWORD kRecResMargins = 152;
constexpr DWORD kRecExtra = 272;
// The three flags from here say whether the blocks at 136, 152 and 272 hold values; a block whose
// flag is 0 is not copied.
constexpr DWORD kRecMarginsFlag = 288;
constexpr DWORD kRecResMarginsFlag = 292;
constexpr DWORD kRecExtraFlag = 296;
constexpr DWORD kRecSubText = 308;
constexpr DWORD kRecInfo = 312;
constexpr DWORD kRecRotatedFeed = 440;
constexpr DWORD kRecValue444 = 444;
constexpr DWORD kRecMappedKey = 448;
constexpr DWORD kRecMappedId = 480;
constexpr DWORD kRecMappedWidth = 484;
constexpr DWORD kRecMappedLength = 488;
// Takes up to 128 bytes, so it ends exactly at the record size: 492 + 128 = 620.
constexpr DWORD kRecMappedText = 492;
constexpr DWORD kPaperRecordSize = 620;

// Expects a zeroed row, as a fresh vector element is: a block whose flag is 0 is skipped, so its
// fields keep the zeros they came with.
void FillPaperRow(VPDFILE* vf, const BYTE* rec, PAPERSIZEROW& row)
{
    // FillRowHead copies a whole OPTIONHEAD over the first bytes of the row, so the head must stay
    // the first member of PAPERSIZEROW.
    FillRowHead(vf, rec, reinterpret_cast<BYTE*>(&row), sizeof row, RecordLong(rec, kRecId), kOptionIconId);
    ReadWideTextCut(vf, RecordDword(rec, list_record::kText), row.szText, std::size(row.szText));
    std::memcpy(row.szText2, row.szText, sizeof row.szText);
    ReadWideTextCut(vf, RecordDword(rec, kRecSubText), row.szSubText, std::size(row.szSubText));
    std::memcpy(row.szSubText2, row.szSubText, sizeof row.szSubText);
    // This text stands inline in the record, while the two above are reached through an offset
    // that the record holds.
    CopyTextCut(row.szInfo, sizeof row.szInfo, reinterpret_cast<const char*>(rec + kRecInfo), sizeof row.szInfo);
    row.nWidth = RecordLong(rec, kRecWidth);
    row.nLength = RecordLong(rec, kRecLength);
    row.bPixelSize = RecordLong(rec, kRecPixelFlag);
    if (row.bPixelSize) {
        std::memcpy(row.aPixels, rec + kRecPixels, sizeof row.aPixels);
    }
    row.bFlag124 = RecordLong(rec, kRecFlag124);
    if (row.bFlag124) {
        row.nValue128 = RecordLong(rec, kRecValue128);
        row.nValue132 = RecordLong(rec, kRecValue132);
    }
    row.bMargins = RecordLong(rec, kRecMarginsFlag);
    row.bResMargins = RecordLong(rec, kRecResMarginsFlag);
    row.bExtra = RecordLong(rec, kRecExtraFlag);
    if (row.bMargins) {
        std::memcpy(row.aMargin, rec + kRecMargins, sizeof row.aMargin);
    }
    if (row.bResMargins) {
        std::memcpy(row.aResMargin, rec + kRecResMargins, sizeof row.aResMargin);
    }
    if (row.bExtra) {
        std::memcpy(row.aExtra, rec + kRecExtra, sizeof row.aExtra);
    }
    row.bRotatedFeed = RecordLong(rec, kRecRotatedFeed);
    row.nValue444 = RecordLong(rec, kRecValue444);
    // The key has 32 bytes, from 448 up to the mapped id at 480.
    CopyTextCut(row.szMappedKey, sizeof row.szMappedKey, reinterpret_cast<const char*>(rec + kRecMappedKey), 32);
    row.nMappedId = RecordLong(rec, kRecMappedId);
    row.nMappedWidth = RecordLong(rec, kRecMappedWidth);
    row.nMappedLength = RecordLong(rec, kRecMappedLength);
    CopyTextCut(row.szMappedText, sizeof row.szMappedText, reinterpret_cast<const char*>(rec + kRecMappedText), 128);
    // A mapping counts only when all five parts are present: a record with key, id, width and text
    // but length 0 gets bMapped 0, though the row still keeps the other four values.
    row.bMapped = (row.szMappedKey[0] != '\0' && row.nMappedId != 0 && row.nMappedWidth != 0 &&
                   row.nMappedLength != 0 && row.szMappedText[0] != '\0')
                      ? 1
                      : 0;
}

// The custom paper limits of the model, from the "UserPaper" record.
void TakeCustomPaperLimits(const BYTE* rec, MODELINFO* mi)
{
    // For this record the plain width and length are lower limits, not a paper size.
    mi->nCustomWidthMin = RecordLong(rec, kRecWidth);
    mi->nCustomWidthMax = RecordLong(rec, kRecMaxWidth);
    mi->nCustomLengthMin = RecordLong(rec, kRecLength);
    mi->nCustomLengthMax = RecordLong(rec, kRecMaxLength);
    // A flag of 0 leaves the values already in the model. When a second "UserPaper" record has no
    // margins, those of the first one stay, while the four limits above are replaced.
    if (RecordLong(rec, kRecMarginsFlag)) {
        std::memcpy(mi->aCustomMargin, rec + kRecMargins, sizeof mi->aCustomMargin);
    }
    if (RecordLong(rec, kRecResMarginsFlag)) {
        std::memcpy(mi->aCustomResMargin, rec + kRecResMargins, sizeof mi->aCustomResMargin);
    }
    if (RecordLong(rec, kRecExtraFlag)) {
        std::memcpy(mi->aCustomExtra, rec + kRecExtra, sizeof mi->aCustomExtra);
    }
}

}  // namespace

void BuildPaperSizeList(VPDFILE* vf, MODELINFO* mi)
{
    // Cleared before the section is opened, so a model without "PaperSize" ends with a null list
    // and untouched custom limits.
    mi->pPaperSize = nullptr;
    VPDSECTIONREF s;
    if (!OpenSectionArray(vf, "PaperSize", &s)) {
        return;
    }
    // Rows are built up to the first record that has no name (or cannot be read, and so has none),
    // whose row ends the list as its terminating row: every reader stops there, and a damaged entry
    // count does not size the block. The records past it are still looked at for "UserPaper", the
    // last of which gives the custom limits.
    std::vector<PAPERSIZEROW> built;
    bool ended = false;
    BYTE rec[kPaperRecordSize];
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        // The result can be ignored because a record that cannot be read comes back as zeros, not
        // as leftovers of the previous one: it yields an empty key here and matches no name below.
        ReadSectionRecord(vf, s, i, rec, sizeof rec);
        if (ended) {
            char key[kOptionKeyBytes];
            ReadRecordName(vf, rec, key, sizeof key);
            if (SameKeyNoCase(key, "UserPaper")) {
                TakeCustomPaperLimits(rec, mi);
            }
            continue;
        }
        // The reference holds for this pass only, since the next emplace_back may move the rows.
        PAPERSIZEROW& row = built.emplace_back();
        FillPaperRow(vf, rec, row);
        // A "UserPaper" record met before the end sets the limits and also stays in the list as a
        // row. With the records A4, UserPaper, unnamed, UserPaper, three rows are built and the
        // limits come from the fourth record.
        if (SameKeyNoCase(row.hd.szKey, "UserPaper")) {
            TakeCustomPaperLimits(rec, mi);
        }
        ended = row.hd.szKey[0] == '\0';
    }
    mi->pPaperSize = ListFromRows(built);
}
