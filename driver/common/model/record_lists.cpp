// The generic typed-record list of the option-list builders.
#include "common/model/record_lists.h"

#include <cstring>
#include <vector>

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
    // Every reader stops at the first row without a key. Rows are built up to the first record
    // that has no name or cannot be read, whose row ends the list as its terminating row: a damaged
    // entry count does not size the block, and records past the end are not read.
    const DWORD count = s.table.dwCount;
    std::vector<BYTE> built;
    bool ended = false;
    BYTE rec[kMaxRecordSize];
    for (DWORD i = 0; i < count && !ended; ++i) {
        const size_t at = built.size();
        built.resize(at + layout.rowSize);  // zero-filled
        BYTE* row = built.data() + at;
        // A record that cannot be read is all zeros: its row is a terminating row.
        ended = !ReadSectionRecord(vf, s, i, rec, layout.recordSize);
        const bool shown = layout.shownOffset == 0 || RecordLong(rec, layout.shownOffset) != 0;
        if (shown) {
            FillRowHead(vf, rec, row, layout.rowSize, RecordLong(rec, layout.idOffset), layout.iconId);
            ended = ended || reinterpret_cast<const OPTIONHEAD*>(row)->szKey[0] == '\0';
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
    const size_t bytes = built.size() + (ended ? 0 : layout.rowSize);
    BYTE* rows = static_cast<BYTE*>(AllocZeroed(bytes));
    if (!rows) {
        return nullptr;
    }
    if (!built.empty()) {
        std::memcpy(rows, built.data(), built.size());
    }
    if (!ended) {
        std::memcpy(rows + built.size(), &layout.rowSize, sizeof(DWORD));  // the terminating row
    }
    return rows;
}
