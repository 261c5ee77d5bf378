// Installable device options and the default image of the device option block.
#include "common/model/dev_options.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "common/model/model_read.h"
#include "common/model/model_records.h"
#include "common/system/byte_order.h"
#include "common/system/key_compare.h"

namespace {

// Turns the model file's device option sections into option and value lists, and keeps one default
// image of the device option block beside them. A build first clears the option part of that image
// and the remembered input-tray unit, then fills both while it walks the options; a separate load
// puts paper, media and spooling defaults over the built-in ones. Image and unit are file-wide
// state, so a new build replaces what the last one left. Lists end at a row with an empty key, on
// which both searching and freeing rely.
DEVOPTION MakeBuiltinDevOption()
{
    DEVOPTION d{};
    for (SOURCETRAY& tray : d.SourceTray) {
        tray.PaperSize = 9;
        tray.PaperDir = 1;
        tray.PaperType = 256;
        tray.PaperWeight = 257;
        tray.PaperColor = 257;
        tray.PaperPrePunched = 0;
    }
    d.AutoAcquisition = 1;
    d.DisplayConstMsg = 1;
    return d;
}

DEVOPTION g_defaultImage = MakeBuiltinDevOption();
InTrayUnit g_unit{};

// Leaves the tray and spooling fields of the image alone, so a rebuild of the options keeps
// defaults loaded earlier.
void ClearOptionDefaults()
{
    g_unit = InTrayUnit{};
    g_defaultImage.OptionCount = 0;
    for (int i = 0; i < kDevOptionValues; ++i) {
        g_defaultImage.OptionValue[i] = 0;
    }
}

// An input-tray option without a tray number: "OpInTray" (case ignored) not followed by a digit.
bool IsInTrayUnitKey(const CHAR (&key)[kOptionKeyBytes])
{
    constexpr char kPrefix[] = "OpInTray";
    constexpr size_t n = sizeof kPrefix - 1;
    // The length is bounded by the field, so a key that fills it without a terminator is not read
    // past its end.
    const size_t len = strnlen(key, sizeof key);
    if (len < n || !SameTextNoCase(key, n, kPrefix, n)) {
        return false;
    }
    // "OpInTray" alone and "OpInTrayX" pass, while "OpInTray2" fails on the digit at index 8.
    return len == n || key[n] < '0' || key[n] > '9';
}

// The default record of a section, read with `size` bytes (zeroed first): false when the section
// is absent.
bool ReadDefaultRecord(VPDFILE* vf, LPCSTR section, BYTE* rec, DWORD size)
{
    std::memset(rec, 0, size);
    VPDSECTIONREF s;
    if (!OpenSection(vf, section, &s)) {
        return false;
    }
    // A section without a default item still counts as present, and its record stays all zero.
    if (s.table.dwDefaultItem != 0) {
        Vpd_Read(vf, rec, size, s.table.dwDefaultItem);
    }
    return true;
}

// Gives 0 both for an absent section and for one without a default item; callers take 0 as no
// default. The size may not exceed the 620-byte buffer, and the id must lie inside the bytes read.
LONG DefaultId(VPDFILE* vf, LPCSTR section, DWORD size, DWORD idOffset)
{
    BYTE rec[620];
    if (!ReadDefaultRecord(vf, section, rec, size)) {
        return 0;
    }
    return RecordLong(rec, idOffset);
}

// The paper default: the record named by the locale paper key, else the section's default record.
LONG DefaultPaperId(VPDFILE* vf, LPCSTR localePaperKey)
{
    VPDSECTIONREF s;
    if (!OpenSection(vf, "PaperSize", &s)) {
        return 0;
    }
    BYTE rec[620];
    const bool named = localePaperKey && localePaperKey[0] != '\0';
    // A key that names no record falls through to the section's own default below.
    if (named && FindNamedRecord(vf, s, localePaperKey, rec, sizeof rec, nullptr)) {
        return RecordLong(rec, paper_record::kId);
    }
    return DefaultId(vf, "PaperSize", paper_record::kPaperSizeBytes, paper_record::kId);
}

// The i16 option id of the default 28-byte record of a section, when the section exists.
bool DefaultShortId(VPDFILE* vf, LPCSTR section, SHORT* out)
{
    BYTE rec[28];
    if (!ReadDefaultRecord(vf, section, rec, sizeof rec)) {
        return false;
    }
    *out = RecordShort(rec, list_record::kShortId);
    return true;
}

}  // namespace

DEVOPTION* DevOptionDefaultImage() { return &g_defaultImage; }

InTrayUnit GetInTrayUnit() { return g_unit; }

// Also drops the option count and values, but not the input-tray unit. The image is assigned in
// place, so pointers handed out earlier stay valid.
void ResetDevOptionDefaultImage() { g_defaultImage = MakeBuiltinDevOption(); }

// Writes the default index just when a value matches the default's name, so the caller must preset
// it. The caller owns the returned list.
OPTIONROW* BuildDevOptionValues(VPDFILE* vf, const MODELINFO* mi, LPCSTR optionKey, DWORD* defaultIndex)
{
    VPDSECTIONREF s;
    if (!optionKey || optionKey[0] == '\0' || !OpenSectionArray(vf, optionKey, &s)) {
        return nullptr;
    }
    char defaultName[kVpdMaxText + 1] = {};
    VPDITEM item{};
    if (Vpd_ReadItem(vf, s.table.dwDefaultItem, &item)) {
        ReadTextCut(vf, item.dwName, defaultName, sizeof defaultName);
    }
    // Rows are built up to the first value without a name, whose row ends the list: every reader
    // stops there, and a damaged entry count does not size the block. The values past it still
    // count for the default's index, as they always have.
    const bool dropInterim =
        !(mi && mi->aFeature[MF_InterimAuthenticSetting]) && SameKeyNoCase(optionKey, kDevUserAuthOption);
    std::vector<OPTIONROW> built;
    bool ended = false;
    // Counts the values that are not dropped, so ids stay without gaps: for A, the interim value
    // and B, B gets 1, and 1 is also the default index if B is the default.
    DWORD kept = 0;
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        // Cleared on each pass so that an entry that cannot be read does not inherit the previous
        // entry's name.
        item = VPDITEM{};
        Vpd_ReadItem(vf, SectionEntry(vf, s, i), &item);
        char name[kVpdMaxText + 1] = {};
        ReadTextCut(vf, item.dwName, name, sizeof name);
        if (dropInterim && SameKeyNoCase(name, kDevUserAuthInterimValue)) {
            continue;
        }
        if (!ended) {
            OPTIONROW& row = built.emplace_back();
            row.hd.cbRow = sizeof(OPTIONROW);
            CopyTextCut(row.hd.szKey, sizeof row.hd.szKey, name, sizeof name);
            row.hd.nId = static_cast<LONG>(kept);
            row.hd.dwIconId = kOptionIconId;
            ReadWideTextCut(vf, item.dwWideValue, row.szText, std::size(row.szText));
            ended = row.hd.szKey[0] == '\0';
        }
        // Compares the name as read, not the row's shortened key. If several values match, the
        // last one sets the index.
        if (defaultIndex && defaultName[0] != '\0' && SameKeyNoCase(name, defaultName)) {
            *defaultIndex = kept;
        }
        ++kept;
    }
    return ListFromRows(built);
}

void FreeDevOptionDefs(DEVOPTIONDEF* defs)
{
    if (!defs) {
        return;
    }
    // Each row before the end row has a key, because an option with an empty key gets no value
    // list and makes the whole build fail.
    for (DWORD i = 0; defs[i].hd.szKey[0] != '\0'; ++i) {
        FreeLocalBlock(defs[i].pValues);
    }
    FreeLocalBlock(defs);
}

// All or nothing: one option without a value list discards the options built before it and returns
// null. The result is released with FreeDevOptionDefs.
DEVOPTIONDEF* BuildDevOptionDefs(VPDFILE* vf, const MODELINFO* mi)
{
    ClearOptionDefaults();
    VPDSECTIONREF s;
    auto* defs = OpenSectionRows<DEVOPTIONDEF>(vf, "DeviceOption", &s);
    if (!defs) {
        return nullptr;
    }
    const DWORD count = s.table.dwCount;
    for (DWORD i = 0; i < count; ++i) {
        BYTE rec[28];
        ReadSectionRecord(vf, s, i, rec, sizeof rec);
        DEVOPTIONDEF& def = defs[i];
        def.hd.cbRow = sizeof(DEVOPTIONDEF);
        ReadRecordName(vf, rec, def.hd.szKey, sizeof def.hd.szKey);
        def.hd.nId = static_cast<LONG>(i);
        ReadWideTextCut(vf, RecordDword(rec, list_record::kText), def.szText, std::size(def.szText));
        const LONG first = RecordLong(rec, devoption_record::kUnitFirstTray);
        // The first fitting option wins; later ones are ignored once the unit has a key. A first
        // tray of 0 or below, or above the limit, disqualifies an option.
        if (!g_unit.szKey[0] && IsInTrayUnitKey(def.hd.szKey) && first > 0 && first <= kMaxUnitFirstTray) {
            std::memcpy(g_unit.szKey, def.hd.szKey, sizeof g_unit.szKey);
            g_unit.nFirstTray = first;
        }
        // Only the first 64 options have a value slot in the block.
        const bool hasSlot = i < static_cast<DWORD>(kDevOptionValues);
        // Stays 0, the first value, when the section's default matches none of its values.
        DWORD defaultIndex = 0;
        def.pValues = BuildDevOptionValues(vf, mi, def.hd.szKey, hasSlot ? &defaultIndex : nullptr);
        if (!def.pValues) {
            // Rows before this one are complete, so the walk up to the first empty key frees them.
            def.hd.szKey[0] = '\0';
            FreeDevOptionDefs(defs);
            // Earlier passes have already stored default values and perhaps the unit, which must
            // not outlive the freed list.
            ClearOptionDefaults();
            return nullptr;
        }
        if (hasSlot) {
            g_defaultImage.OptionValue[i] = defaultIndex;
        }
    }
    // The end row: its key has to be empty, which relies on the block coming zeroed with room for
    // one row more than the section's count.
    defs[count].hd.cbRow = sizeof(DEVOPTIONDEF);
    // With 70 options the list holds 70 rows, but the image reports 64, matching its value slots.
    g_defaultImage.OptionCount = count < static_cast<DWORD>(kDevOptionValues) ? count : kDevOptionValues;
    return defs;
}

// Overwrites just what the file supplies, so anything else keeps its present value; reset the
// image first if another model's defaults may still be in it.
void LoadDevOptionDefaults(VPDFILE* vf, LPCSTR localePaperKey)
{
    const LONG paper = DefaultPaperId(vf, localePaperKey);
    const LONG type = DefaultId(vf, "MediaType", 156, list_record::kShortId);
    const LONG weight = DefaultId(vf, "MediaWeight", 148, list_record::kShortId);
    const LONG color = DefaultId(vf, "MediaColor", 148, list_record::kShortId);
    // Masked before the zero test because the field is one byte: an id of 256 becomes 0 and leaves
    // the trays unchanged, while 257 would store 1.
    const LONG prePunched = DefaultId(vf, "MediaPrePunched", 148, list_record::kShortId) & 0xFF;
    for (SOURCETRAY& tray : g_defaultImage.SourceTray) {
        if (paper != 0) {
            tray.PaperSize = static_cast<SHORT>(paper);
        }
        if (type != 0) {
            tray.PaperType = static_cast<SHORT>(type);
        }
        if (weight != 0) {
            tray.PaperWeight = static_cast<SHORT>(weight);
        }
        if (color != 0) {
            tray.PaperColor = static_cast<SHORT>(color);
        }
        if (prePunched != 0) {
            tray.PaperPrePunched = static_cast<BYTE>(prePunched);
        }
    }
    SHORT value = 0;
    // Unlike the tray ids, a 0 is stored here when the section exists, so a present section
    // without a default item sets the field to 0.
    if (DefaultShortId(vf, "AutoAcquisition", &value)) {
        g_defaultImage.AutoAcquisition = value;
    }
    if (DefaultShortId(vf, "EMFSpool", &value)) {
        g_defaultImage.EMFSpool = value;
    }
    if (DefaultShortId(vf, "EncryptionKey", &value)) {
        g_defaultImage.EncryptionKey = value;
    }
}

// A null list gives null. The result points into the list and is valid until that list is freed.
const DEVOPTIONDEF* FindDevOption(const DEVOPTIONDEF* defs, LPCSTR key)
{
    for (DWORD i = 0; defs && defs[i].hd.szKey[0] != '\0'; ++i) {
        if (SameKeyNoCase(defs[i].hd.szKey, key)) {
            return &defs[i];
        }
    }
    return nullptr;
}

const OPTIONROW* FindDevOptionValue(const DEVOPTIONDEF* option, LPCSTR valueKey)
{
    const OPTIONROW* values = option ? option->pValues : nullptr;
    // Stops at the first value without a name, where the built list ends too.
    for (DWORD i = 0; values && values[i].hd.szKey[0] != '\0'; ++i) {
        if (SameKeyNoCase(values[i].hd.szKey, valueKey)) {
            return &values[i];
        }
    }
    return nullptr;
}
