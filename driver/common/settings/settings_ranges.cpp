#include "common/settings/settings_ranges.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "common/settings/settings_fields.h"

namespace {

// clang-format off
constexpr LONG kI16Min = -32768;
constexpr LONG kI16Max = 32767;
constexpr LONG kI32Min = -2147483647 - 1;
constexpr LONG kI32Max = 2147483647;

constexpr SettingsRange kRanges[] = {
    // The colour adjustment dialog's sliders: -9 to 9, for all objects and for text and photo.
    {"ColorAdjustMFP.MatchAll.nBrightness", -9, 9},
    {"ColorAdjustMFP.MatchAll.nContrast", -9, 9},
    {"ColorAdjustMFP.MatchAll.nSaturation", -9, 9},
    {"ColorAdjustMFP.BalanceAll.nCyan", -9, 9},
    {"ColorAdjustMFP.BalanceAll.nMagenta", -9, 9},
    {"ColorAdjustMFP.BalanceAll.nYellow", -9, 9},
    {"ColorAdjustMFP.BalanceAll.nBlack", -9, 9},
    {"ColorAdjustMFP.EachText.Match.nBrightness", -9, 9},
    {"ColorAdjustMFP.EachText.Match.nContrast", -9, 9},
    {"ColorAdjustMFP.EachText.Match.nSaturation", -9, 9},
    {"ColorAdjustMFP.EachText.Balance.nCyan", -9, 9},
    {"ColorAdjustMFP.EachText.Balance.nMagenta", -9, 9},
    {"ColorAdjustMFP.EachText.Balance.nYellow", -9, 9},
    {"ColorAdjustMFP.EachText.Balance.nBlack", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Match.nBrightness", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Match.nContrast", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Match.nSaturation", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Balance.nCyan", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Balance.nMagenta", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Balance.nYellow", -9, 9},
    {"ColorAdjustMFP.EachPhoto.Balance.nBlack", -9, 9},
    // The date/time and page number stamp dialog: first page and first number, 1 to 99999.
    {"DateTimePageNo.nPN_StartPage", 1, 99999},
    {"DateTimePageNo.nPN_StartNum", 1, 99999},
    // The page stamp's first page and number and the numbering's start number: no page edits
    // them; a page and a number count from 1, and the job carries them as the 16-bit numbers the
    // page records hold.
    {"nPageStampStartPage", 1, kI16Max},
    {"nPageStampStartNum", 1, kI16Max},
    {"nNumberingStartNum", 1, kI16Max},
    // The start numbers of the distribution number and of the header and footer: 1 to 99999999.
    {"dwStartNumber", 1, 99999999},
    {"dwHFE_StartNumber", 1, 99999999},
    // The divided output's sheets per set: 1 to 999.
    {"nPageLoopNum", 1, 999},

    // Fields no page or dialog edits.
    // The image shift's interval and offset (either unit), gaps and out-offsets: carried and handed
    // on as they are (the job writes them as numbers, which every 16-bit value fits whole).
    {"ImgShiftFronSide.nInterval", kI16Min, kI16Max},
    {"ImgShiftFronSide.nOffset", kI16Min, kI16Max},
    {"ImgShiftFronSide.nInterval_Inch", kI16Min, kI16Max},
    {"ImgShiftFronSide.nOffset_Inch", kI16Min, kI16Max},
    {"ImgShiftBackSide.nInterval", kI16Min, kI16Max},
    {"ImgShiftBackSide.nOffset", kI16Min, kI16Max},
    {"ImgShiftBackSide.nInterval_Inch", kI16Min, kI16Max},
    {"ImgShiftBackSide.nOffset_Inch", kI16Min, kI16Max},
    {"nFrontImgShiftGap", kI16Min, kI16Max},
    {"nFrontImgShiftOutOfs", kI16Min, kI16Max},
    {"nBackImgShiftGap", kI16Min, kI16Max},
    {"nBackImgShiftOutOfs", kI16Min, kI16Max},
    // The paper's size and margins, set with the paper (tenths of a millimetre): never negative,
    // 0 where no size is held; the page geometry takes any such size.
    {"sizPaper.cx", 0, kI16Max},
    {"sizPaper.cy", 0, kI16Max},
    {"rcMargin.left", 0, kI16Max},
    {"rcMargin.top", 0, kI16Max},
    {"rcMargin.right", 0, kI16Max},
    {"rcMargin.bottom", 0, kI16Max},
    {"sizOutPaper.cx", 0, kI16Max},
    {"sizOutPaper.cy", 0, kI16Max},
    {"sizServerPaper.cx", 0, kI16Max},
    {"sizServerPaper.cy", 0, kI16Max},
    // The watermark's text position: carried with the record, never interpreted.
    {"WmkInfo.ptStrPOS.x", kI32Min, kI32Max},
    {"WmkInfo.ptStrPOS.y", kI32Min, kI32Max},
    // The font substitution table: at most its 27 slots in use; a slot's name sum is the sum of
    // 32 bytes; a resident font number is checked against the printer's fonts where it is used.
    {"SubFontEntryNum", 0, 27},
    {"SubTTFontNameNumber[*]", 0, 32 * 255},
    {"bySubPrnFontIndex[*]", 0, 255},
    {"byDevFontCount", 0, 255},
    // Colour profile and overlay locations: option ids looked up in the model's lists (a value no
    // row has finds no text).
    {"SimProfile.dwSrcType", kI32Min, kI32Max},
    {"DestProfile.dwSrcType", kI32Min, kI32Max},
    {"CharDestSc.dwSrcType", kI32Min, kI32Max},
    {"CharRGBSc.dwSrcType", kI32Min, kI32Max},
    {"ImageDestSc.dwSrcType", kI32Min, kI32Max},
    {"ImageRGBSc.dwSrcType", kI32Min, kI32Max},
    {"GraphDestSc.dwSrcType", kI32Min, kI32Max},
    {"GraphRGBSc.dwSrcType", kI32Min, kI32Max},
    {"dwProfSrcType", kI32Min, kI32Max},
    {"dwOvlSrcType", kI32Min, kI32Max},
    // The middle-server login's records: at most its ten controls; its own state value.
    {"nInterimCtrlCount", 0, 10},
    {"nInterimAuthValue", kI32Min, kI32Max},
    // The lengths of the passwords in stored form: at most their buffers.
    {"wSecurePrintKeyLen", 0, 73},
    {"wExpenseCodeKeyLen", 0, 73},
    {"wUserPassLen", 0, 81},
    {"wDepartmentPassLen", 0, 73},
};
// clang-format on

// The value of a numeric field; false for a type that holds no number.
bool ReadNumber(const BYTE* at, SettingsFieldType type, LONG* value)
{
    switch (type) {
    case SettingsFieldType::U8:
        *value = *at;
        return true;
    case SettingsFieldType::I8:
        *value = static_cast<int8_t>(*at);
        return true;
    case SettingsFieldType::U16: {
        WORD v;
        std::memcpy(&v, at, sizeof v);
        *value = v;
        return true;
    }
    case SettingsFieldType::I16: {
        SHORT v;
        std::memcpy(&v, at, sizeof v);
        *value = v;
        return true;
    }
    case SettingsFieldType::I32:
    case SettingsFieldType::U32:
        std::memcpy(value, at, sizeof *value);
        return true;
    default:
        return false;
    }
}

void WriteNumber(BYTE* at, SettingsFieldType type, LONG value)
{
    switch (type) {
    case SettingsFieldType::U8:
    case SettingsFieldType::I8:
        *at = static_cast<BYTE>(value);
        break;
    case SettingsFieldType::U16:
    case SettingsFieldType::I16: {
        const WORD v = static_cast<WORD>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    default:
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

}  // namespace

std::span<const SettingsRange> SettingsRanges() { return kRanges; }

const SettingsRange* FindSettingsRange(const char* field)
{
    if (!field) {
        return nullptr;
    }
    // The name with every index in brackets written "*".
    std::string pattern;
    for (const char* p = field; *p; ++p) {
        pattern += *p;
        if (*p == '[') {
            const char* close = std::strchr(p, ']');
            if (close && close > p + 1) {
                pattern += '*';
                p = close - 1;
            }
        }
    }
    for (const SettingsRange& r : kRanges) {
        if (pattern == r.field || std::strcmp(field, r.field) == 0) {
            return &r;
        }
    }
    return nullptr;
}

BOOL ClampSettingsRanges(OEMDEV* oem)
{
    if (!oem) {
        return FALSE;
    }
    BOOL changed = FALSE;
    auto* bytes = reinterpret_cast<BYTE*>(oem);
    for (const SettingsField& f : SettingsFieldTable()) {
        const SettingsRange* r = f.name[0] ? FindSettingsRange(f.name) : nullptr;
        LONG value = 0;
        if (!r || !ReadNumber(bytes + f.offset, f.type, &value)) {
            continue;
        }
        const LONG clamped = value < r->min ? r->min : value > r->max ? r->max : value;
        if (clamped != value) {
            WriteNumber(bytes + f.offset, f.type, clamped);
            changed = TRUE;
        }
    }
    return changed;
}
