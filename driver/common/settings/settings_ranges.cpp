#include "common/settings/settings_ranges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // The copy protect dialog's spins: density -1 to 1, contrast -2 to 2.
    {"nCPE_CP_Density", -1, 1},
    {"nCPE_CP_Contrast", -2, 2},
    {"nCPE_SS_Density", -1, 1},
    // Switches the dialogs set with a check box (the time in the date formats, the job number, the
    // cover sheets of the post inserter, the page number on covers).
    {"CP_DateTime.bTimeFormat", 0, 1},
    {"DPE_DateTime.bTimeFormat", 0, 1},
    {"bJobNumber", 0, 1},
    {"CoverMFP.bPIFCover", 0, 1},
    {"CoverMFP.bPIBCover", 0, 1},
    {"DateTimePageNo.bPN_PrintCoverCK", 0, 1},
    // Option ids of lists (the model's lists, the dialogs' built-in format, position and colour
    // tables, the tray media records, the printer's profile list): the job and the pages look the
    // id up, and an id no row has finds no text (the job writes nothing for it, the page shows no
    // item), so the code takes every value the field holds; the sheet judges the ids of the lists
    // it knows by their features.
    {"CP_DateTime.wDateFormat", 0, 65535},
    {"CP_DateTime.wTimeFormat", 0, 65535},
    {"DPE_DateTime.wDateFormat", 0, 65535},
    {"DPE_DateTime.wTimeFormat", 0, 65535},
    {"DateTimePageNo.nDT_Position", kI16Min, kI16Max},
    {"DateTimePageNo.nPN_PrintCover", kI16Min, kI16Max},
    {"DateTimePageNo.nPN_PrintNumPos", kI16Min, kI16Max},
    {"CoverMFP.nPIFCoverTray", kI16Min, kI16Max},
    {"CoverMFP.nPIBCoverTray", kI16Min, kI16Max},
    {"PTInfoAuto.nValue", kI32Min, kI32Max},
    {"PTInfoAuto.nPaperType2", kI16Min, kI16Max},
    {"PTInfoAuto.nPaperWeight", kI16Min, kI16Max},
    {"PTInfoAuto.nPaperColor", kI16Min, kI16Max},
    {"PTInfoAuto.nPaperPrePunched", 0, 255},
    {"PTInfoEach[*].nValue", kI32Min, kI32Max},
    {"PTInfoEach[*].nPaperType2", kI16Min, kI16Max},
    {"PTInfoEach[*].nPaperWeight", kI16Min, kI16Max},
    {"PTInfoEach[*].nPaperColor", kI16Min, kI16Max},
    {"PTInfoEach[*].nPaperPrePunched", 0, 255},
    {"ColorChar.nDestProfile", 0, 255},
    {"ColorImage.nDestProfile", 0, 255},
    {"ColorGraphics.nDestProfile", 0, 255},
    {"nCharDestColor", kI16Min, kI16Max},
    {"nImageDestColor", kI16Min, kI16Max},
    {"nGraphDestColor", kI16Min, kI16Max},
    {"nCharRGBColor", kI16Min, kI16Max},
    {"nImageRGBColor", kI16Min, kI16Max},
    {"nGraphicsRGBColor", kI16Min, kI16Max},
    {"nSimProfileMode", kI16Min, kI16Max},
    {"nDestProfileMode", kI16Min, kI16Max},
    {"nSimCMYKGray", kI16Min, kI16Max},
    {"nBackPattern", 0, 255},
    {"nCPE_CP_Color", kI16Min, kI16Max},
    {"nCPE_CP_Placement", 0, 255},
    {"nCPE_SS_Placement", 0, 255},
    {"nColorMode", 0, 255},
    {"nSelectTwoColors", 0, 255},
    {"nBinding", 0, 255},
    {"nHFE_DevSetting", kI16Min, kI16Max},
    {"nHFE_PagetoPrint", 0, 255},
    {"nNumberingDensity", 0, 255},
    {"nDateFormat", 0, 255},
    {"nTimeFormat", 0, 255},
    {"nDateStampType", 0, 255},
    {"nDateStampMode", 0, 255},
    {"nPageStampMode", 0, 255},
    {"nSmoothing", 0, 255},
    {"nLowDensity", 0, 255},
    {"bMatchPaperColor", 0, 255},
    // The resolution's numbers: the job takes the resolution row that byResolution names, these
    // are carried with it.
    {"nResoH", kI16Min, kI16Max},
    {"nResoV", kI16Min, kI16Max},
    {"nResoHV", kI16Min, kI16Max},
    {"nResoBit", kI16Min, kI16Max},
    // The JPEG compression of pictures: the encoder's quality 1 to 100 (0 asks for no JPEG: the
    // pictures go out row by row) and its three samplings 0 to 2.
    {"nJpegCompressRatio", 0, 100},
    {"nJpegSamplingRate", 0, 2},
    // Carried, read by nothing or as a switch (nonzero: on): every value the field holds.
    {"bPassthruOff", kI32Min, kI32Max},
    {"bUserAuth", 0, 255},
    {"bAccountTrack", 0, 255},
    {"bPrintOrder", 0, 255},
    {"bDateStamp", 0, 255},
    {"bPageStamp", 0, 255},
    {"bDraftPrint", 0, 255},
    {"bNupBorder", 0, 255},
    {"bPosterBorder", 0, 255},
    {"byNupPages", 0, 255},
    {"byNupOrder", 0, 255},
    {"byPosterPages", 0, 255},
    {"byBookletOrder", 0, 255},
    {"wBookletSheets", 0, 65535},
    {"wBookletMargin", 0, 65535},
    {"nBoxHoldType", 0, 255},
    {"bLandscape270", 0, 1},
    {"byEasySetKind", 0, 255},
    // The lengths of the passwords in stored form: at most their buffers.
    {"wSecurePrintKeyLen", 0, 73},
    {"wExpenseCodeKeyLen", 0, 73},
    {"wUserPassLen", 0, 81},
    {"wDepartmentPassLen", 0, 73},
};
// clang-format on

}  // namespace

void WriteSettingsFieldNumber(BYTE* at, SettingsFieldType type, LONG value)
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

BOOL ReadSettingsFieldNumber(const BYTE* at, SettingsFieldType type, LONG* value)
{
    switch (type) {
    case SettingsFieldType::U8:
        *value = *at;
        return TRUE;
    case SettingsFieldType::I8:
        *value = static_cast<int8_t>(*at);
        return TRUE;
    case SettingsFieldType::U16: {
        WORD v;
        std::memcpy(&v, at, sizeof v);
        *value = v;
        return TRUE;
    }
    case SettingsFieldType::I16: {
        SHORT v;
        std::memcpy(&v, at, sizeof v);
        *value = v;
        return TRUE;
    }
    case SettingsFieldType::I32:
    case SettingsFieldType::U32:
        std::memcpy(value, at, sizeof *value);
        return TRUE;
    default:
        return FALSE;
    }
}

std::span<const SettingsRange> SettingsRanges() { return kRanges; }

std::string SettingsFieldPattern(const char* field) { return std::string(SettingsFieldPatternOf(field).view()); }

SettingsFieldPatternOf::SettingsFieldPatternOf(const char* field)
{
    if (!field) {
        return;
    }
    const std::string_view name(field);
    if (name.find('[') == std::string_view::npos) {
        view_ = name;
        return;
    }
    // The pattern is never longer than the name.
    char* out = short_;
    if (name.size() > sizeof short_) {
        long_.resize(name.size());
        out = long_.data();
    }
    size_t n = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        out[n++] = name[i];
        if (name[i] == '[') {
            const size_t close = name.find(']', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                out[n++] = '*';
                i = close - 1;
            }
        }
    }
    view_ = std::string_view(out, n);
    differs_ = view_ != name;
}

const SettingsRange* FindSettingsRange(const char* field)
{
    if (!field) {
        return nullptr;
    }
    // The rows by their names, the first of a name kept (the table is constant).
    static const std::unordered_map<std::string_view, const SettingsRange*> byName = [] {
        std::unordered_map<std::string_view, const SettingsRange*> rows;
        for (const SettingsRange& r : kRanges) {
            rows.emplace(r.field, &r);
        }
        return rows;
    }();
    // The first row that names the field as it is written or by its pattern.
    const SettingsFieldPatternOf pattern(field);
    const auto byPattern = byName.find(pattern.view());
    const auto exact = pattern.differs() ? byName.find(field) : byPattern;
    const SettingsRange* a = byPattern != byName.end() ? byPattern->second : nullptr;
    const SettingsRange* b = exact != byName.end() ? exact->second : nullptr;
    return !a ? b : !b ? a : std::min(a, b, std::less<const SettingsRange*>());
}

const SettingsRange* SettingsRangeAt(size_t index)
{
    // Both tables are constant: each field's row is found by its name once.
    static const std::vector<const SettingsRange*> byField = RowsOfEveryField<SettingsRange>(FindSettingsRange);
    return index < byField.size() ? byField[index] : nullptr;
}

BOOL ClampSettingsRanges(OEMDEV* oem)
{
    if (!oem) {
        return FALSE;
    }
    BOOL changed = FALSE;
    auto* bytes = reinterpret_cast<BYTE*>(oem);
    const std::span<const SettingsField> fields = SettingsFieldTable();
    for (size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& f = fields[i];
        const SettingsRange* r = SettingsRangeAt(i);
        LONG value = 0;
        if (!r || !ReadSettingsFieldNumber(bytes + f.offset, f.type, &value)) {
            continue;
        }
        const LONG clamped = value < r->min ? r->min : value > r->max ? r->max : value;
        if (clamped != value) {
            WriteSettingsFieldNumber(bytes + f.offset, f.type, clamped);
            changed = TRUE;
        }
    }
    return changed;
}
