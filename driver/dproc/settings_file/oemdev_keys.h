// The keys of the settings section "OEMDEV": the fields of the private settings block that settings
// files carry, in the order they are written. The table is a file format: a document written by
// one build must read in another, so each key's text (capitals and the misspellings the format has
// always had, "ImgShiftFronSide", "ptStrPOS"), offset, type and place in the order are fixed. The
// offsets are checked against OEMDEV when compiled.
//
// 350 rows give 508 keys: a plain field or a member of an embedded record is one key
// ("nCopies", "WmkInfo.ptWmkPos.x"); an array row is one key per element, "%d" in its text standing
// for the index from 0 ("SubTTFontName[26]"); the member rows of the tray media records go record
// after record ("PTInfoEach[0].szKey" ... "PTInfoEach[0].nPaperPrePunched", "PTInfoEach[1].szKey").
//
// The seven carried-only fields from bUserAuth to szVXSectionKey (the legacy user and account names
// and their texts) are moved as the block holds them and nothing else reads or sets them; a file
// carries them as they are. The job credentials, the secure-print, box and expense-code fields and
// the header are not in the table: no settings file carries them, and reading one never changes
// them.
#pragma once

#include <cstddef>
#include <span>

#include "dproc/settings_file/section_io.h"
#include "winplat/windows.h"

// How a row expands into keys.
enum class OemKeyShape : BYTE {
    Single,        // one key
    Array,         // one key per element, element after element
    RecordMember,  // a member of an array of records: a run of such rows goes record after record
};

// The content flag (setting_rec.h ContentFlag) without which reading skips a key, or none.
constexpr BYTE kNoContentGate = 0xFF;

struct OemDevKey {
    const char* key;  // "%d" stands for the element index of an array
    WORD offset;      // of element 0
    FieldType type;
    WORD size;    // bytes of one element
    BYTE count;   // elements (1 for a single field)
    BYTE stride;  // bytes from one element to the next
    OemKeyShape shape;
    BYTE gate;                // kNoContentGate or a content flag
    const char* features[2];  // the feature keys that bind the same field in the constraint engine
};

constexpr size_t kOemDevKeyRows = 350;
constexpr size_t kOemDevKeys = 508;

// The rows, in write order.
std::span<const OemDevKey> OemDevKeyTable();

// One key of the section: its row, the element index and the field's offset.
struct OemDevKeySlot {
    const OemDevKey* row;
    BYTE index;
    WORD offset;
};
// The 508 keys in write order.
std::span<const OemDevKeySlot> OemDevKeyOrder();
