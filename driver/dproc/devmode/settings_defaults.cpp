#include "dproc/devmode/settings_defaults.h"

#include <cstring>
#include <iterator>

#include "common/model/model_read.h"
#include "common/model/model_records.h"
#include "common/model/option_lists.h"
#include "common/model/vpd_items.h"
#include "common/model/xl_font_list.h"
#include "common/paper/paper_geometry.h"
#include "common/settings/settings_fixups.h"
#include "common/settings/settings_template.h"
#include "common/system/byte_order.h"
#include "common/system/field_text.h"
#include "dproc/texts/color_lists.h"
#include "dproc/texts/option_texts.h"
#include "dproc/texts/watermark_lists.h"

namespace {

OEMDEV g_template;
ISPERPAGE g_defaultPerPage;
WCHAR g_tabFontFace[kTabFontNameChars];
TABPAPER g_tabPaper;
LONG g_tabPaperCode = 9;
int g_frontCoverTable = OT_FrontCover2;
int g_backCoverTable = OT_BackCover2;

constexpr WCHAR kArial[] = u"Arial";
// "ＭＳ Ｐゴシック" (MS PGothic, in full-width letters).
constexpr WCHAR kJapaneseTabFace[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
constexpr LANGID kLangJapanese = 17;

// Longest record and name the loader reads.
constexpr DWORD kRecordBytes = paper_record::kPaperSizeBytes;
constexpr size_t kNameBytes = kVpdMaxText + 1;

// Fields of the packed sub-records are written through their bytes.
template <class T>
void PutAt(void* record, size_t offset, T value)
{
    std::memcpy(static_cast<BYTE*>(record) + offset, &value, sizeof value);
}

void PutWideAt(void* record, size_t offset, size_t fieldBytes, LPCWSTR text)
{
    SetFieldTextW(static_cast<BYTE*>(record) + offset, fieldBytes, text);
}

// The option id of a section's default record (at `idOffset`); false when there is none.
bool DefaultRecordId(VPDFILE* vf, LPCSTR section, DWORD size, DWORD idOffset, LONG* id)
{
    BYTE rec[kRecordBytes];
    if (!ReadSectionDefaultRecord(vf, section, rec, size)) {
        return false;
    }
    *id = RecordLong(rec, idOffset);
    return true;
}

template <class Field>
void TakeDefaultId(VPDFILE* vf, LPCSTR section, DWORD size, Field& field)
{
    LONG id = 0;
    if (DefaultRecordId(vf, section, size, 12, &id)) {
        field = static_cast<Field>(id);
    }
}

// The same for a field of a packed record, given by its offset.
template <class Field>
void TakeDefaultIdAt(VPDFILE* vf, LPCSTR section, DWORD size, void* record, size_t offset)
{
    LONG id = 0;
    if (DefaultRecordId(vf, section, size, 12, &id)) {
        PutAt(record, offset, static_cast<Field>(id));
    }
}

// ---------------------------------------------------------------- the steps

// Paper: the record of the locale's paper key when the section has one, else the default record.
void LoadPaperDefault(VPDFILE* vf, LPCSTR localePaperKey, OEMDEV& t)
{
    constexpr DWORD kSize = paper_record::kPaperSizeBytes;
    BYTE rec[kRecordBytes] = {};
    bool found = false;
    VPDSECTIONREF s;
    if (!OpenSection(vf, "PaperSize", &s)) {
        return;
    }
    if (localePaperKey && localePaperKey[0] != '\0') {
        found = FindNamedRecord(vf, s, localePaperKey, rec, kSize, nullptr);
    }
    if (!found && !ReadSectionDefaultRecord(vf, "PaperSize", rec, kSize)) {
        return;
    }
    t.nPaperSize = RecordShort(rec, paper_record::kId);
    t.sizPaper.cx = RecordShort(rec, paper_record::kWidth);
    t.sizPaper.cy = RecordShort(rec, paper_record::kLength);
    t.rcMargin.left = RecordShort(rec, paper_record::kMarginLeft);
    t.rcMargin.top = RecordShort(rec, paper_record::kMarginTop);
    t.rcMargin.right = RecordShort(rec, paper_record::kMarginRight);
    t.rcMargin.bottom = RecordShort(rec, paper_record::kMarginBottom);
}

void LoadOutPaperDefault(VPDFILE* vf, OEMDEV& t)
{
    BYTE rec[kRecordBytes];
    if (!ReadSectionDefaultRecord(vf, "OutPaperSize", rec, paper_record::kOutPaperSizeBytes)) {
        return;
    }
    const LONG id = RecordLong(rec, paper_record::kId);
    t.nOutPaperSize = static_cast<SHORT>(id);
    if (id == kOutPaperSameAsPaper2) {
        t.sizOutPaper = t.sizPaper;
    } else {
        t.sizOutPaper.cx = RecordShort(rec, paper_record::kWidth);
        t.sizOutPaper.cy = RecordShort(rec, paper_record::kLength);
    }
}

void LoadUserSizeDefaults(VPDFILE* vf, const MODELINFO* mi, OEMDEV& t)
{
    LONG d = 0;
    if (ReadSectionRangeDefault(vf, "UserPaper_Width", &d)) {
        t.sizInUserDefPaperMM.cx = static_cast<SHORT>(d);
        t.sizOutUserDefPaperMM.cx = static_cast<SHORT>(d);
        t.sizInUserDefPaperIN.cx = UserPaperInchUnits(mi, d);
        t.sizOutUserDefPaperIN.cx = UserPaperInchUnits(mi, d);
    }
    if (ReadSectionRangeDefault(vf, "UserPaper_Length", &d)) {
        t.sizInUserDefPaperMM.cy = static_cast<SHORT>(d);
        t.sizOutUserDefPaperMM.cy = static_cast<SHORT>(d);
        t.sizInUserDefPaperIN.cy = UserPaperInchUnits(mi, d);
        t.sizOutUserDefPaperIN.cy = UserPaperInchUnits(mi, d);
    }
}

void LoadPerPageDefaults(VPDFILE* vf)
{
    ISPERPAGE& e = g_defaultPerPage;
    TakeDefaultIdAt<SHORT>(vf, "PerPageListStaple", 148, &e, offsetof(ISPERPAGE, nStaple));
    char name[128];
    if (Vpd_GetDefaultItemName(vf, "PerPageListPaperSrc", name, sizeof name)) {
        LONG tray = 0;
        const bool found = FindTrayIdForKey("PerPageListPaperSrc", name, &tray);
        PutAt<LONG>(&e, offsetof(ISPERPAGE, nPaperSource), found ? tray : 0);
    }
    TakeDefaultIdAt<LONG>(vf, "PerPageListPrintType", 148, &e, offsetof(ISPERPAGE, nPrintType));
}

void LoadShiftDefaults(VPDFILE* vf, OEMDEV& t)
{
    LONG d = 0;
    if (ReadSectionRangeDefault(vf, "BindShift_Front", &d)) {
        t.nBindingUp = static_cast<SHORT>(d);
        t.nBindingUp_Inch = static_cast<SHORT>(TenthsMmToInch(d, 1000));
    }
    if (ReadSectionRangeDefault(vf, "BindShift_Back", &d)) {
        t.nBindingDown = static_cast<SHORT>(d);
        t.nBindingDown_Inch = static_cast<SHORT>(TenthsMmToInch(d, 1000));
    }
    struct ImageShift {
        LPCSTR section;
        size_t value;  // offsets in the block (the shift records are packed)
        size_t inch;
    };
    constexpr size_t kFront = offsetof(OEMDEV, ImgShiftFronSide);
    constexpr size_t kBack = offsetof(OEMDEV, ImgShiftBackSide);
    const ImageShift shifts[] = {
        {"ImgShiftMFP_FrontH", kFront + offsetof(IMGSHIFT, nX), kFront + offsetof(IMGSHIFT, nX_Inch)},
        {"ImgShiftMFP_FrontV", kFront + offsetof(IMGSHIFT, nY), kFront + offsetof(IMGSHIFT, nY_Inch)},
        {"ImgShiftMFP_BackH", kBack + offsetof(IMGSHIFT, nX), kBack + offsetof(IMGSHIFT, nX_Inch)},
        {"ImgShiftMFP_BackV", kBack + offsetof(IMGSHIFT, nY), kBack + offsetof(IMGSHIFT, nY_Inch)},
    };
    for (const ImageShift& shift : shifts) {
        if (ReadSectionRangeDefault(vf, shift.section, &d)) {
            const LONG tenths = static_cast<LONG>(static_cast<long long>(d) * 10);
            PutAt(&t, shift.value, static_cast<SHORT>(tenths));
            PutAt(&t, shift.inch, static_cast<SHORT>(TenthsMmToInch(tenths, 1000)));
        }
    }
    if (ReadSectionRangeDefault(vf, "DivideFinish", &d)) {
        t.nPageLoopNum = static_cast<SHORT>(d);
    }
}

// The 16-bit tray field at `offset` of the block.
void LoadTrayDefault(VPDFILE* vf, LPCSTR list, OEMDEV& t, size_t offset)
{
    char name[128];
    LONG id = 0;
    if (Vpd_GetDefaultItemName(vf, list, name, sizeof name) && FindTrayIdForKey(list, name, &id)) {
        PutAt(&t, offset, static_cast<SHORT>(id));
    }
}

// The first record of a section, in item-array order, whose name is the name of the section's
// default record: its index, its bytes (`size` of them) and its name. False when the section, its
// default or such a record is missing.
bool FindDefaultNamedRecord(VPDFILE* vf, LPCSTR section, DWORD size, BYTE* rec, DWORD* index, char (&name)[kNameBytes])
{
    VPDSECTIONREF s;
    if (!ReadSectionDefaultRecord(vf, section, rec, size) || !OpenSection(vf, section, &s)) {
        return false;
    }
    char defaultName[kNameBytes];
    ReadRecordName(vf, rec, defaultName, sizeof defaultName);
    if (!FindNamedRecord(vf, s, defaultName, rec, size, index)) {
        return false;
    }
    ReadRecordName(vf, rec, name, sizeof name);
    return true;
}

void LoadWatermarkDefault(VPDFILE* vf, const MODELINFO* mi, OEMDEV& t)
{
    BYTE rec[80];
    DWORD index = 0;
    char name[kNameBytes];
    if (!FindDefaultNamedRecord(vf, "Watermark", sizeof rec, rec, &index, name)) {
        return;
    }
    t.wWmkListPos = static_cast<WORD>(index);
    if (SameKeyNoCase(name, "WM_None")) {
        return;
    }
    WMINFO& w = t.WmkInfo;
    WCHAR text[kVpdMaxText + 1];
    ReadWideTextCut(vf, RecordDword(rec, watermark_record::kTitle), text, std::size(text));
    PutWideAt(&w, offsetof(WMINFO, szWmkTitle), sizeof w.szWmkTitle, text);
    ReadWideTextCut(vf, RecordDword(rec, watermark_record::kString), text, std::size(text));
    PutWideAt(&w, offsetof(WMINFO, szWmkStr), sizeof w.szWmkStr, text);
    ReadWideTextCut(vf, RecordDword(rec, watermark_record::kFontName), text, std::size(text));
    PutWideAt(&w, offsetof(WMINFO, szFontName), sizeof w.szFontName, text);
    w.nStyle = RecordShort(rec, watermark_record::kStyle);
    w.wSize = static_cast<WORD>(RecordLong(rec, watermark_record::kSize));
    w.crColor = (mi && mi->bColorDevice == 1) ? static_cast<COLORREF>(RecordLong(rec, watermark_record::kColor))
                                              : kMonoWatermarkColor;
    w.nAngle = RecordShort(rec, watermark_record::kAngle);
    std::memcpy(reinterpret_cast<BYTE*>(&w) + offsetof(WMINFO, ptWmkPos), rec + watermark_record::kPosition,
                sizeof(POINT));
    w.wFrame = static_cast<WORD>(RecordLong(rec, watermark_record::kFrame));
}

// The option id of the built-in row of `list` whose key is the section's default item name, as the
// lists stand before the model's texts rebuild them; its row too.
const OPTIONROW* BuiltinRowOfDefault(VPDFILE* vf, LPCSTR section, ColorListId list, char (&name)[128])
{
    if (!Vpd_GetDefaultItemName(vf, section, name, sizeof name)) {
        return nullptr;
    }
    for (const OPTIONROW* row = GetColorList(list); row && row->hd.szKey[0] != '\0'; ++row) {
        if (SameKeyNoCase(row->hd.szKey, name)) {
            return row;
        }
    }
    return nullptr;
}

template <class Field>
void TakeBuiltinId(VPDFILE* vf, LPCSTR section, ColorListId list, Field& field)
{
    char name[128];
    if (const OPTIONROW* row = BuiltinRowOfDefault(vf, section, list, name)) {
        field = static_cast<Field>(row->hd.nId);
    }
}

// A "0 for this name, 1 for that name, 0 for any other" default (Graphics, MatchPaperColor).
void TakeNamedSwitch(VPDFILE* vf, LPCSTR section, LPCSTR oneName, BYTE& field)
{
    char name[128];
    if (Vpd_GetDefaultItemName(vf, section, name, sizeof name)) {
        field = SameKeyNoCase(name, oneName) ? 1 : 0;
    }
}

void LoadColorDefaults(VPDFILE* vf, OEMDEV& t)
{
    TakeBuiltinId(vf, "ColorSetting", CL_ColorSetting, t.nColorMatch);
    TakeBuiltinId(vf, "Text_RGBColorMatch", CL_Text_RGBColorMatch, t.ColorChar.nColorChg);
    TakeBuiltinId(vf, "Text_Halftone", CL_Text_Halftone, t.ColorChar.nScreen);
    TakeBuiltinId(vf, "Text_RGBGray", CL_Text_RGBGray, t.ColorChar.nMkBlack);
    TakeBuiltinId(vf, "Img_RGBColorMatch", CL_Img_RGBColorMatch, t.ColorImage.nColorChg);
    TakeBuiltinId(vf, "Img_Halftone", CL_Img_Halftone, t.ColorImage.nScreen);
    TakeBuiltinId(vf, "Img_RGBGray", CL_Img_RGBGray, t.ColorImage.nMkBlack);
    TakeBuiltinId(vf, "Graph_RGBColorMatch", CL_Graph_RGBColorMatch, t.ColorGraphics.nColorChg);
    TakeBuiltinId(vf, "Graph_Halftone", CL_Graph_Halftone, t.ColorGraphics.nScreen);
    TakeBuiltinId(vf, "Graph_RGBGray", CL_Graph_RGBGray, t.ColorGraphics.nMkBlack);
    TakeNamedSwitch(vf, "Graphics", "Graph_MatchImage", t.nColorGraphics);
}

void LoadResolutionDefault(VPDFILE* vf, OEMDEV& t)
{
    BYTE rec[32];
    DWORD index = 0;
    char name[kNameBytes];
    if (!FindDefaultNamedRecord(vf, "Resolution", sizeof rec, rec, &index, name)) {
        return;
    }
    t.byResolution = static_cast<BYTE>(index);
    t.nResoH = RecordShort(rec, resolution_record::kHorizontal);
    t.nResoV = RecordShort(rec, resolution_record::kVertical);
    t.nResoHV = RecordShort(rec, resolution_record::kCombined);
    t.nResoBit = static_cast<SHORT>(std::strlen(name) > 5 ? NumberInName(name + 5) : 0);
}

// The RGB source profile of one object kind: the id of the built-in short-list row, and the
// profile name.
//
// The profile name is the one the colour dialog stores when that row is chosen: the row's display
// text. The built-in rows have no texts yet at this point of the load (the model's texts come
// later), so the name is the model's text of the default item, the text the row shows once the load
// is complete; a model without such a text leaves the name as it is. (Taking the row's text as it
// stands would empty the built-in "sRGB" and leave a default that no choice in the dialog gives.)
void TakeRGBProfile(VPDFILE* vf, LPCSTR section, ColorListId list, SHORT& id, PROFREF& profile)
{
    char name[128];
    const OPTIONROW* row = BuiltinRowOfDefault(vf, section, list, name);
    if (!row) {
        return;
    }
    id = static_cast<SHORT>(row->hd.nId);
    WCHAR text[41] = {};
    if (Vpd_GetItemText(vf, section, name, text, std::size(text))) {
        PutWideAt(&profile, offsetof(PROFREF, szProfileName), sizeof profile.szProfileName, text);
    }
}

void LoadProfileDefaults(VPDFILE* vf, const MODELINFO* mi, OEMDEV& t)
{
    TakeBuiltinId(vf, "RGBProf", CL_RGBProf, t.nCommonRGBColor);
    TakeRGBProfile(vf, "Text_RGBProf", CL_Text_RGBProfShort, t.nCharRGBColor, t.CharRGBSc);
    TakeRGBProfile(vf, "Img_RGBProf", CL_Img_RGBProfShort, t.nImageRGBColor, t.ImageRGBSc);
    TakeRGBProfile(vf, "Graph_RGBProf", CL_Graph_RGBProfShort, t.nGraphicsRGBColor, t.GraphRGBSc);
    LoadLocationDefault(vf, "Prof_Location", mi ? mi->pProfLocation : nullptr, &t);
    TakeBuiltinId(vf, "Text_Destination", CL_Text_DestAuto, t.nCharDestColor);
    TakeBuiltinId(vf, "Img_Destination", CL_Img_DestAuto, t.nImageDestColor);
    TakeBuiltinId(vf, "Graph_Destination", CL_Graph_DestAuto, t.nGraphDestColor);
    TakeBuiltinId(vf, "SimulationProf", CL_SimulationProf, t.nSimProfileMode);
    TakeBuiltinId(vf, "DestinationProf", CL_DestinationProf, t.nDestProfileMode);
    TakeNamedSwitch(vf, "MatchPaperColor", "MatchPaperColorON", t.bMatchPaperColor);
    TakeBuiltinId(vf, "Simu_CMYKGray", CL_Simu_CMYKGray, t.nSimCMYKGray);
}

// The built-in font substitution list: the five Latin entries, and the four Japanese ones unless
// the model's colour-setting number is 2.
void WriteBuiltinFontList(const MODELINFO* mi, OEMDEV& t)
{
    const OEMDEV& builtin = BuiltinSettingsTemplate();
    const int entries = (mi && mi->aFeature[MF_ColorSetting] == 2) ? 5 : 9;
    std::memset(t.SubTTFontName, 0, sizeof t.SubTTFontName);
    std::memset(t.bySubPrnFontIndex, 0, sizeof t.bySubPrnFontIndex);
    std::memset(t.SubPrnFontName, 0, sizeof t.SubPrnFontName);
    std::memset(t.SubTTFontNameNumber, 0, sizeof t.SubTTFontNameNumber);
    for (int k = 0; k < entries; ++k) {
        std::memcpy(t.SubTTFontName[k], builtin.SubTTFontName[k], sizeof t.SubTTFontName[k]);
        std::memcpy(t.SubPrnFontName[k], builtin.SubPrnFontName[k], sizeof t.SubPrnFontName[k]);
        t.bySubPrnFontIndex[k] = builtin.bySubPrnFontIndex[k];
        LONG sum = 0;
        for (CHAR c : t.SubTTFontName[k]) {
            sum += static_cast<unsigned char>(c);
        }
        t.SubTTFontNameNumber[k] = sum;
    }
    t.SubFontEntryNum = static_cast<WORD>(entries);
}

// The model record's Excel job-control default.
//
// The model's own value is read and then replaced by 0, so the user's stored "ExcelJobCtrl" alone
// decides and a user without one gets 0. This is kept on purpose: the switch changes what every
// Excel job reports (its duplex from the default settings instead of the job's, and DM_DUPLEX
// dropped by the printer interface), and the printer interface takes its own default the same way,
// so both libraries must agree; a switch with that effect is for a user to turn on.
void LoadExcelJobCtrlDefault(VPDFILE* vf, MODELINFO* mi)
{
    if (!mi) {
        return;
    }
    mi->nExcelJobCtrl = 1;
    LONG id = 0;
    if (DefaultRecordId(vf, "ExcelJobCtrl", 28, 12, &id)) {
        mi->nExcelJobCtrl = id;
    }
    mi->nExcelJobCtrl = 0;
}

}  // namespace

void SetBindingPositionDefault(const MODELINFO* mi, OEMDEV* tmpl)
{
    OEMDEV& t = *tmpl;
    BYTE b = t.nBinding;
    if (mi && mi->aFeature[MF_BindingEdge]) {
        if (b > 7) {
            b = 0;
        }
        if (t.nOrientation == kPortrait) {
            b = 0;
        } else if (b != 2) {
            b = 2;
        }
    } else if (b < kBindingAuto || b > kBindingTop) {
        b = kBindingAuto;
    }
    t.nBinding = b;
}

namespace {

void FillTrayMediaRecords(const MODELINFO* mi, OEMDEV& t)
{
    const LONG autoTray = GetAutoTrayId();
    int j = 0;
    for (const INTRAYROW* row = mi ? mi->pInTray : nullptr; row && row->hd.szKey[0] != '\0' && j < kTrayMediaRecords;
         ++row) {
        if (row->hd.nId == autoTray) {
            continue;
        }
        PTINFO& tray = t.PTInfoEach[j++];
        SetFieldTextA(tray.szKey, sizeof tray.szKey, row->hd.szKey);
        tray.nValue = row->hd.nId;
        tray.nPaperType2 = t.nMediaType;
        tray.nPaperWeight = t.PTInfoAuto.nPaperWeight;
        tray.nPaperColor = t.PTInfoAuto.nPaperColor;
        tray.nPaperPrePunched = t.PTInfoAuto.nPaperPrePunched;
    }
}

}  // namespace

OEMDEV* GetSettingsTemplate() { return &g_template; }

void ResetSettingsTemplate()
{
    g_template = BuiltinSettingsTemplate();
    g_defaultPerPage = ISPERPAGE{};
    CopyWideCut(g_tabFontFace, std::size(g_tabFontFace), kArial);
    g_tabPaper = TABPAPER{};
    g_tabPaperCode = g_template.nPaperSize;
    g_frontCoverTable = OT_FrontCover2;
    g_backCoverTable = OT_BackCover2;
}

void GetLocaleDefaultPaperKey(const MODELINFO* mi, char (&key)[32])
{
    std::memset(key, 0, sizeof key);
    if (const PAPERSIZEROW* row = FindPaperRow(mi, GetLocaleDefaultPaperCode())) {
        CopyTextCut(key, sizeof key, row->hd.szKey, sizeof row->hd.szKey);
    }
}

void LoadOEMDevDefaults(VPDFILE* vf, MODELINFO* mi, LPCSTR localePaperKey, HMODULE self, LPCWSTR fontLibName)
{
    ResetSettingsTemplate();
    OEMDEV& t = g_template;

    LoadPaperDefault(vf, localePaperKey, t);
    LoadOutPaperDefault(vf, t);
    LONG id = 0;
    if (DefaultRecordId(vf, "MediaType", 156, 12, &id)) {
        t.nMediaType = static_cast<SHORT>(id);
        t.PTInfoAuto.nPaperType2 = static_cast<SHORT>(id);
    }
    constexpr size_t kAuto = offsetof(OEMDEV, PTInfoAuto);
    TakeDefaultIdAt<SHORT>(vf, "MediaWeight", 148, &t, kAuto + offsetof(PTINFO, nPaperWeight));
    TakeDefaultIdAt<SHORT>(vf, "MediaColor", 148, &t, kAuto + offsetof(PTINFO, nPaperColor));
    TakeDefaultIdAt<BYTE>(vf, "MediaPrePunched", 148, &t, kAuto + offsetof(PTINFO, nPaperPrePunched));
    TakeDefaultId(vf, "InTray", 156, t.nDefaultSource);
    LONG copies = 0;
    if (ReadSectionRangeDefault(vf, "Copies", &copies)) {
        t.nCopies = static_cast<WORD>(copies);
    }
    TakeDefaultId(vf, "Collate", 156, t.bCollate);
    LoadUserSizeDefaults(vf, mi, t);
    TakeDefaultId(vf, "PaperOption1", 28, t.bPaperOption1);
    TakeDefaultId(vf, "PaperOption2", 28, t.bPaperOption2);
    TakeDefaultId(vf, "Staple", 148, t.nStapleMode);
    TakeDefaultId(vf, "HolePunch", 148, t.nPunchNum);
    TakeDefaultId(vf, "Folding", 148, t.nFoldingMode);
    TakeDefaultId(vf, "Combination", 148, t.nLayoutMode);
    TakeDefaultId(vf, "OutputTray", 148, t.nOutBin);
    TakeDefaultId(vf, "OutputOrder", 148, t.nOutputMode);
    LoadPerPageDefaults(vf);
    LoadShiftDefaults(vf, t);
    LoadTrayDefault(vf, "FCoverTray", t, offsetof(OEMDEV, nFrontCoverTray));
    LoadTrayDefault(vf, "BCoverTray", t, offsetof(OEMDEV, nBackCoverTray));
    LoadTrayDefault(vf, "PIFrontCover", t, offsetof(OEMDEV, CoverMFP) + offsetof(COVERMFP, nPIFCoverTray));
    LoadTrayDefault(vf, "PIBackCover", t, offsetof(OEMDEV, CoverMFP) + offsetof(COVERMFP, nPIBCoverTray));
    LoadTrayDefault(vf, "OHPIntTray", t, offsetof(OEMDEV, nOHPTray));
    LoadLocationDefault(vf, "OvlForm_Location", mi ? mi->pOvlFormLocation : nullptr, &t);
    LoadWatermarkDefault(vf, mi, t);
    LoadColorDefaults(vf, t);
    LoadResolutionDefault(vf, t);
    LoadProfileDefaults(vf, mi, t);
    WriteBuiltinFontList(mi, t);
    LoadExcelJobCtrlDefault(vf, mi);
    SetBindingPositionDefault(mi, &t);
    t.bBindingSame = t.nBindingUp == t.nBindingDown ? 1 : 0;
    t.sizServerPaper = t.sizInUserDefPaperMM;
    t.nFontDownLoad = 1;
    if (fontLibName) {
        BuildXLFontSubList(self, vf, fontLibName, &t);
    }
    FillTrayMediaRecords(mi, t);
    SetCoverModeDefaults(mi, &t);
}

BOOL LoadLocationDefault(VPDFILE* vf, LPCSTR section, const OUTTRAYROW* rows, OEMDEV* tmpl)
{
    char name[128];
    if (!tmpl || !Vpd_GetDefaultItemName(vf, section, name, sizeof name)) {
        return FALSE;
    }
    for (const OUTTRAYROW* row = rows; row && row->hd.szKey[0] != '\0'; ++row) {
        if (!SameKeyNoCase(row->hd.szKey, name)) {
            continue;
        }
        const DWORD id = static_cast<DWORD>(row->hd.nId);
        if (SameKeyNoCase(section, "OvlForm_Location")) {
            tmpl->dwOvlSrcType = static_cast<LONG>(id);
        } else {
            for (size_t profile :
                 {offsetof(OEMDEV, CharRGBSc), offsetof(OEMDEV, ImageRGBSc), offsetof(OEMDEV, GraphRGBSc),
                  offsetof(OEMDEV, SimProfile), offsetof(OEMDEV, DestProfile)}) {
                PutAt(tmpl, profile + offsetof(PROFREF, dwSrcType), id);
            }
        }
        return TRUE;
    }
    return FALSE;
}

void SetCoverModeDefaults(const MODELINFO* mi, OEMDEV* tmpl)
{
    const bool front = mi && mi->aFeature[MF_FCoverPrint];
    const bool back = mi && mi->aFeature[MF_BCoverPrint];
    tmpl->nFrontCoverMode = front ? 1 : 4;
    tmpl->nBackCoverMode = back ? 1 : 4;
    g_frontCoverTable = front ? OT_FrontCover : OT_FrontCover2;
    g_backCoverTable = back ? OT_BackCover : OT_BackCover2;
}

int GetCoverOptionTable(bool front) { return front ? g_frontCoverTable : g_backCoverTable; }

void SetLocalePaperDefaults(const MODELINFO* mi, BYTE* unitOut)
{
    OEMDEV& t = g_template;
    char key[32];
    GetLocaleDefaultPaperKey(mi, key);
    for (const PAPERSIZEROW* row = mi ? mi->pPaperSize : nullptr; key[0] != '\0' && row && row->hd.szKey[0] != '\0';
         ++row) {
        if (FieldTextEqualsA(row->hd.szKey, sizeof row->hd.szKey, key)) {
            t.nPaperSize = static_cast<SHORT>(row->hd.nId);
            t.sizPaper.cx = static_cast<SHORT>(row->nWidth);
            t.sizPaper.cy = static_cast<SHORT>(row->nLength);
            t.rcMargin.left = static_cast<SHORT>(row->aMargin[0]);
            t.rcMargin.top = static_cast<SHORT>(row->aMargin[1]);
            t.rcMargin.right = static_cast<SHORT>(row->aMargin[2]);
            t.rcMargin.bottom = static_cast<SHORT>(row->aMargin[3]);
            break;
        }
    }
    const BYTE inch = IsUSMeasureLocale() ? 1 : 0;
    t.byUnitInUserDefPaper = inch;
    t.byUnitOutUserDefPaper = inch;
    t.byBindingUnit = inch;
    t.byImageShiftUnit = inch;
    if (unitOut) {
        *unitOut = inch;
    }
    g_tabPaperCode = t.nPaperSize;
}

void SetTabPaperDefaults(const MODELINFO* mi)
{
    const bool japanese = mi && PRIMARYLANGID(static_cast<LANGID>(mi->nUILanguage)) == kLangJapanese;
    CopyWideCut(g_tabFontFace, std::size(g_tabFontFace), japanese ? kJapaneseTabFace : kArial);
    for (const TABPAPERROW* row = mi ? mi->pTabPaperSize : nullptr; row && row->hd.szKey[0] != '\0'; ++row) {
        if (row->hd.nId != g_tabPaperCode) {
            continue;
        }
        g_tabPaper.nPaperSize = g_tabPaperCode;
        g_tabPaper.sizPaper_cx = row->aValue[0];
        g_tabPaper.sizPaper_cy = row->aValue[1];
        g_tabPaper.ofsHorzTab = row->aValue[2];
        g_tabPaper.nNumberOfTab = 5;
        g_tabPaper.nTextPosition = 0;
        const bool letter = g_tabPaperCode == 1;
        g_tabPaper.nSpaceAbove = letter ? 15 : 34;
        g_tabPaper.nSpaceBelow = letter ? 15 : 34;
        g_tabPaper.nGap = letter ? 5 : 10;
        return;
    }
}

LPCWSTR GetDefaultTabFontFace() { return g_tabFontFace; }
const TABPAPER& GetDefaultTabPaper() { return g_tabPaper; }
LONG GetTabPaperDefaultCode() { return g_tabPaperCode; }
const ISPERPAGE& GetDefaultPerPageEntry() { return g_defaultPerPage; }
