// The generic typed-record list of the option-list builders.
#include "common/model/record_lists.h"

#include <cstring>

#include "common/model/model_read.h"
#include "common/model/option_rows.h"

LONG RecordLong(const BYTE* rec, DWORD offset)
{
    LONG v = 0;
    std::memcpy(&v, rec + offset, sizeof v);
    return v;
}

bool ReadSectionRecord(VPDFILE* vf, const VPDSECTIONREF& s, DWORD index, BYTE* rec, DWORD recordSize)
{
    std::memset(rec, 0, recordSize);
    const DWORD at = SectionEntry(vf, s, index);
    return at != 0 && Vpd_Read(vf, rec, recordSize, at) > 0;
}

void FillRowHead(VPDFILE* vf, const BYTE* rec, BYTE* row, DWORD rowSize, LONG id, DWORD iconId)
{
    OPTIONHEAD hd{};
    hd.cbRow = rowSize;
    ReadTextCut(vf, static_cast<DWORD>(RecordLong(rec, 0)), hd.szKey, sizeof hd.szKey);
    hd.nId = id;
    hd.dwIconId = iconId;
    std::memcpy(row, &hd, sizeof hd);
}

void* BuildRecordList(VPDFILE* vf, const RecordListLayout& layout)
{
    VPDSECTIONREF s;
    if (!OpenSection(vf, layout.section, &s)) {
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
                const DWORD textAt = static_cast<DWORD>(RecordLong(rec, c.kind == FieldFill::WideValue ? 8 : c.from));
                WCHAR text[kVpdMaxText + 1] = {};
                ReadWideTextCut(vf, textAt, text, c.length);
                std::memcpy(row + c.to, text, c.length * sizeof(WCHAR));
                break;
            }
            case FieldFill::Text8:
                CopyTextCut(reinterpret_cast<char*>(row + c.to), c.length, reinterpret_cast<const char*>(rec + c.from),
                            c.length);
                break;
            case FieldFill::Int32:
                std::memcpy(row + c.to, rec + c.from, sizeof(LONG));
                break;
            }
        }
    }
    std::memcpy(rows + static_cast<size_t>(count) * layout.rowSize, &layout.rowSize, sizeof(DWORD));
    return rows;
}
