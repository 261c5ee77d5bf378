// The device option and custom paper sections of full settings documents.
#include <algorithm>
#include <cstddef>

#include "dproc/settings_file/record_sections.h"
#include "dproc/settings_file/section_io.h"

namespace {

// clang-format off
// The media of one tray, numbered 1 to 10 in the keys.
constexpr RecordKey kTrayKeys[] = {
    RECORD_KEY("PaperSize%d", SOURCETRAY, PaperSize, I16),
    RECORD_KEY("PaperDir%d", SOURCETRAY, PaperDir, I16),
    RECORD_KEY("PaperType%d", SOURCETRAY, PaperType, I16),
    RECORD_KEY("PaperWeight%d", SOURCETRAY, PaperWeight, I16),
    RECORD_KEY("PaperColor%d", SOURCETRAY, PaperColor, I16),
    RECORD_KEY("PaperPrePunched%d", SOURCETRAY, PaperPrePunched, U8),
};

constexpr RecordKey kAcquisitionKeys[] = {
    RECORD_KEY("AutoAcquisition", DEVOPTION, AutoAcquisition, I16),
    RECORD_KEY("CustomAcquisition", DEVOPTION, CustomAcquisition, U8),
    RECORD_KEY("IPAddress", DEVOPTION, IPAddress, Text16),
};

constexpr RecordKey kInitialKeys[] = {
    RECORD_KEY("EMFSpool", DEVOPTION, EMFSpool, I16),
    RECORD_KEY("DisplayConstMsg", DEVOPTION, DisplayConstMsg, I16),
    RECORD_KEY("UseServerForm", DEVOPTION, UseServerForm, I16),
    RECORD_KEY("FirstSheetAll", DEVOPTION, FirstSheetAll, I16),
    RECORD_KEY("HardSecurityMode", DEVOPTION, HardSecurityMode, I16),
};

constexpr RecordKey kMarvistoKeys[] = {
    RECORD_KEY("Marvisto", DEVOPTION, Marvisto, U8),
};

// The value of option n lies n - 1 values behind the first.
constexpr RecordKey kOptionKey[] = {
    {"Option%d", offsetof(DEVOPTION, OptionValue), FieldType::I32, sizeof(DWORD), true},
};

// One custom paper, numbered 1 to the count in the keys.
constexpr RecordKey kPaperKeys[] = {
    RECORD_KEY("name%d", CUSTOMPAPER, szName, Text16),
    RECORD_KEY("width%d", CUSTOMPAPER, nWidth, I32),
    RECORD_KEY("length%d", CUSTOMPAPER, nLength, I32),
    RECORD_KEY("image%d.left", CUSTOMPAPER, nImageLeft, I32),
    RECORD_KEY("image%d.top", CUSTOMPAPER, nImageTop, I32),
    RECORD_KEY("image%d.right", CUSTOMPAPER, nImageRight, I32),
    RECORD_KEY("image%d.bottom", CUSTOMPAPER, nImageBottom, I32),
    RECORD_KEY("paper%d", CUSTOMPAPER, nPaperCode, I16),
    RECORD_KEY("unit%d", CUSTOMPAPER, nUnit, I16),
};
// clang-format on

static_assert(AllKeysFit(kTrayKeys) && AllKeysFit(kAcquisitionKeys) && AllKeysFit(kInitialKeys));
static_assert(AllKeysFit(kMarvistoKeys) && AllKeysFit(kPaperKeys));

// True means the last error is already set, so a caller only has to return FALSE. Each caller asks
// before it touches rec.
bool BadArgs(const INIDOC* doc, const SETTINGREC* rec)
{
    if (doc && rec) {
        return false;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return true;
}

// A section of plain keys of the device option block.
BOOL SerializeDevOptionKeys(int direction, INIDOC* doc, SETTINGREC* rec, LPCWSTR section,
                            std::span<const RecordKey> keys)
{
    if (BadArgs(doc, rec)) {
        return FALSE;
    }
    SectionStatus status;
    // These keys carry no number in their names, so 0 is passed as the record number.
    SerializeKeys(direction, doc, section, keys, &rec->devOption, 0, status);
    return status.Result();
}

}  // namespace

// The count goes first because it decides how many OptionN keys follow. In both directions at most
// kDevOptionValues values are handled; when reading, values behind the count keep what the block
// held before.
BOOL IniSect_DeviceOption(int direction, INIDOC* doc, SETTINGREC* rec)
{
    if (BadArgs(doc, rec)) {
        return FALSE;
    }
    constexpr LPCWSTR kSection = u"DeviceOption";
    SectionStatus status;
    DEVOPTION& dev = rec->devOption;
    // SerializeInt works on a LONG, so the count passes through a local. Back as a DWORD, a
    // negative count from the file turns into a huge one and is cut to kDevOptionValues, not to 0.
    LONG count = static_cast<LONG>(dev.OptionCount);
    SerializeInt(direction, doc, kSection, u"OptionCount", &count, status);
    // The block holds kDevOptionValues values: a larger count in the file is cut to that.
    const DWORD values = std::min<DWORD>(static_cast<DWORD>(count), kDevOptionValues);
    // Stores the cut count, so that OptionCount never promises more values than the block holds
    // after a read.
    if (direction == kIniRead) {
        dev.OptionCount = values;
    }
    for (DWORD i = 0; i < values; ++i) {
        // The table describes only the first value; moving the base address reaches the others.
        // With i = 2 the base lies 8 bytes further on, which pairs the key Option3 with the third
        // value.
        SerializeKeys(direction, doc, kSection, kOptionKey, reinterpret_cast<BYTE*>(&dev) + i * sizeof(DWORD), i + 1,
                      status);
    }
    return status.Result();
}

// There is no count key here: every tray row is passed in both directions, row 0 under the keys
// ending in 1. One status gathers the results of all rows, and the loop does not stop early.
BOOL IniSect_SourceTray(int direction, INIDOC* doc, SETTINGREC* rec)
{
    if (BadArgs(doc, rec)) {
        return FALSE;
    }
    SectionStatus status;
    for (DWORD t = 0; t < kSourceTrayRows; ++t) {
        SerializeKeys(direction, doc, u"SourceTraySetting", kTrayKeys, &rec->devOption.SourceTray[t], t + 1, status);
    }
    return status.Result();
}

// The spelling of the section name is part of the file format. Ini_FindSection compares names
// exactly, so another spelling would miss the section in documents already written.
BOOL IniSect_Acquisition(int direction, INIDOC* doc, SETTINGREC* rec)
{
    return SerializeDevOptionKeys(direction, doc, rec, u"AcquistionSetting", kAcquisitionKeys);
}

BOOL IniSect_InitialSetting(int direction, INIDOC* doc, SETTINGREC* rec)
{
    return SerializeDevOptionKeys(direction, doc, rec, u"InitialSetting", kInitialKeys);
}

BOOL IniSect_Marvisto(int direction, INIDOC* doc, SETTINGREC* rec)
{
    return SerializeDevOptionKeys(direction, doc, rec, u"Marvisto", kMarvistoKeys);
}

// Works like the option list, with the count first and then that many numbered records, but a
// negative count gives no records here. A PaperCount of 25 in the file is stored as 10 and reads
// papers 1 to 10; -3 is stored as 0 and reads none. Records behind the count are left untouched.
BOOL IniSect_CustomPaper(int direction, INIDOC* doc, SETTINGREC* rec)
{
    if (BadArgs(doc, rec)) {
        return FALSE;
    }
    constexpr LPCWSTR kSection = u"CustomPaper";
    SectionStatus status;
    CUSTOMPAPERDATA& data = rec->customPapers;
    LONG count = data.nPaperCount;
    SerializeInt(direction, doc, kSection, u"PaperCount", &count, status);
    // Ten records: a count outside 0 to 10 in the file is brought within.
    const LONG papers = std::clamp<LONG>(count, 0, kCustomPaperRecords);
    if (direction == kIniRead) {
        // The cast to SHORT loses nothing, as the clamp has already brought the value within the
        // record count.
        data.nPaperCount = static_cast<SHORT>(papers);
    }
    for (LONG i = 0; i < papers; ++i) {
        SerializeKeys(direction, doc, kSection, kPaperKeys, &data.Papers[i], static_cast<DWORD>(i + 1), status);
    }
    return status.Result();
}
