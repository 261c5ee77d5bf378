// The generic typed-record list: one row per record of a section, filled by a table of field copies.
// Internal to the option-list builders.
#pragma once

#include <cstddef>

#include "common/model/model_read.h"
#include "common/model/vpd_reader.h"
#include "common/system/byte_order.h"
#include "winplat/windows.h"

// How one field of a row is filled from its record.
enum class FieldFill : BYTE {
    WideValue,  // the record's UTF-16 value (dwWideValue at record offset 8), `length` characters
    WideAt,     // the UTF-16 text whose offset stands at `from`, `length` characters
    Text8,      // the 8-bit text stored inline at `from`, `length` bytes
    Int32,      // the i32 at `from`
};

struct FieldCopy {
    FieldFill kind;
    WORD from;    // record offset
    WORD to;      // row offset
    WORD length;  // characters of a text field, including its NUL
};

struct RecordListLayout {
    LPCSTR section;
    DWORD recordSize;
    DWORD rowSize;
    DWORD idOffset;     // record offset of the option id
    DWORD iconId;       // icon id of the rows
    DWORD shownOffset;  // record offset of a "shown" i32 (0: always shown); a record that is not
                        // shown gets no key, id, icon or UTF-16 text
    const FieldCopy* fields;
    size_t fieldCount;
};

// Largest record kind the lists read.
constexpr DWORD kMaxRecordSize = 620;

// Fills the row head: row size, key from the record's name, id, icon id.
void FillRowHead(VPDFILE* vf, const BYTE* rec, BYTE* row, DWORD rowSize, LONG id, DWORD iconId);

// Builds the list: a row for each record up to the first one that cannot be read or is shown
// without a name, whose keyless row ends the list (else a terminating row follows the last record);
// null when the section is absent or the block cannot be allocated.
void* BuildRecordList(VPDFILE* vf, const RecordListLayout& layout);
