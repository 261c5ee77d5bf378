// The generic typed-record list of the option-list builders.
#include "common/model/record_lists.h"

#include <cstring>

#include "common/model/model_read.h"
#include "common/model/option_rows.h"

void FillRowHead(VPDFILE* vf, const BYTE* rec, BYTE* row, DWORD rowSize, LONG id, DWORD iconId)
{
    OPTIONHEAD hd{};
    hd.cbRow = rowSize;
    ReadRecordName(vf, rec, hd.szKey, sizeof hd.szKey);
    hd.nId = id;
    hd.dwIconId = iconId;
    std::memcpy(row, &hd, sizeof hd);
}

void* BuildRecordList(VPDFILE* vf, const RecordListLayout& layout)
{
    VPDSECTIONREF s;
    if (!OpenSectionArray(vf, layout.section, &s)) {
        return nullptr;
    }
    const DWORD count = s.table.dwCount;
    BYTE* rows = static_cast<BYTE*>(AllocZeroed((static_cast<size_t>(count) + 1) * layout.rowSize));
    if (!rows) {
        return nullptr;
    }
    BYTE rec[kMaxRecordSize];
    for (DWORD i = 0; i < count; ++i) {
        BYTE* row = rows + static_cast<size_t>(i) * layout.rowSize;
        ReadSectionRecord(vf, s, i, rec, layout.recordSize);
        const bool shown = layout.shownOffset == 0 || RecordLong(rec, layout.shownOffset) != 0;
        if (shown) {
            FillRowHead(vf, rec, row, layout.rowSize, RecordLong(rec, layout.idOffset), layout.iconId);
        } else {
            std::memcpy(row, &layout.rowSize, sizeof(DWORD));
        }
        for (size_t f = 0; f < layout.fieldCount; ++f) {
            const FieldCopy& c = layout.fields[f];
            switch (c.kind) {
            case FieldFill::WideValue:
            case FieldFill::WideAt: {
                if (!shown) {
                    break;
                }
                // The row is zero-filled: the text and its terminator are all that is copied.
                const DWORD textAt = RecordDword(rec, c.kind == FieldFill::WideValue ? 8 : c.from);
                WCHAR text[kVpdMaxText + 1];
                ReadWideTextCut(vf, textAt, text, c.length);
                const size_t copied = c.length ? TextLengthW(text, c.length - 1) + 1 : 0;
                std::memcpy(row + c.to, text, copied * sizeof(WCHAR));
                break;
            }
            case FieldFill::Text8:
                CopyTextCut(reinterpret_cast<char*>(row + c.to), c.length, reinterpret_cast<const char*>(rec + c.from),
                            c.length);
                break;
            case FieldFill::Int32: {
                const LONG value = RecordLong(rec, c.from);
                std::memcpy(row + c.to, &value, sizeof value);
                break;
            }
            }
        }
    }
    std::memcpy(rows + static_cast<size_t>(count) * layout.rowSize, &layout.rowSize, sizeof(DWORD));
    return rows;
}
