#include "common/settings/settings_template.h"

#include <iterator>

namespace {

// One font substitution entry of the template: TrueType name, resident font name, resident font number.
struct FontSubstitution {
    const char* trueTypeName;
    const char* residentName;
    BYTE residentIndex;
};

// The Japanese TrueType names are stored as code page 932 bytes, whatever the ANSI code page.
constexpr FontSubstitution kFontSubstitutions[] = {
    {"Arial", "Arial", 5},
    {"Courier New", "Courier", 11},
    {"Times New Roman", "Times New Roman", 23},
    {"Symbol", "Symbol", 20},
    {"Wingdings", "Wingdings", 26},
    {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", "HGGothic-Bold", 29},           // MS Gothic
    {"\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "HGPGothic-Bold", 30},  // MS PGothic
    {"\x82\x6c\x82\x72 \x96\xbe\x92\xa9", "HGMincho-Light", 31},                          // MS Mincho
    {"\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9", "HGPMincho-Light", 32},                 // MS PMincho
};
static_assert(std::size(kFontSubstitutions) <= kFontSubstitutionSlots);

template <size_t N>
constexpr void PutText(CHAR (&field)[N], const char* text)
{
    for (size_t i = 0; i + 1 < N && text[i] != '\0'; ++i) {
        field[i] = text[i];
    }
}

constexpr void PutProfileName(PROFREF& profile, const char16_t* name)
{
    for (size_t i = 0; i + 1 < std::size(profile.szProfileName) && name[i] != u'\0'; ++i) {
        profile.szProfileName[i] = name[i];
    }
}

constexpr void PutTrayMedia(PTINFO& tray)
{
    tray.nPaperType2 = 256;
    tray.nPaperWeight = 257;
    tray.nPaperColor = 257;
}

constexpr LONG ByteSum(const CHAR (&field)[32])
{
    LONG sum = 0;
    for (CHAR c : field) {
        sum += static_cast<unsigned char>(c);
    }
    return sum;
}

// Every field not set here is 0 or empty; padding and reserved bytes stay zero.
constexpr OEMDEV MakeBuiltinTemplate()
{
    OEMDEV t{};

    t.dwSize = kOemDevSize;
    for (size_t i = 0; i < std::size(kOemDevSignature); ++i) {
        t.dwSignature[i] = static_cast<BYTE>(kOemDevSignature[i]);
    }
    t.dwVersion = kOemDevVersion;
    t.dwOEMDevSize = kOemDevSize;
    PutText(t.szModelCode, kOemDevModelCode);
    PutText(t.szPDLName, kOemDevPdlName);

    // Paper: A4 portrait, units of 0.1 mm and 0.01 inch.
    t.nOrientation = 1;
    t.nPaperSize = 9;
    t.sizPaper = {2100, 2970};
    t.rcMargin = {43, 43, 43, 43};
    t.sizInUserDefPaperMM = {2100, 2970};
    t.sizInUserDefPaperIN = {827, 1169};
    t.nOutPaperSize = 357;
    t.sizOutPaper = {2100, 2970};
    t.sizOutUserDefPaperMM = {2100, 2970};
    t.sizOutUserDefPaperIN = {827, 1169};
    t.bScaleAuto = 1;
    t.nScale = 100;
    t.nDefaultSource = 7;
    t.nMediaType = 257;
    PutTrayMedia(t.PTInfoAuto);
    for (PTINFO& tray : t.PTInfoEach) {
        PutTrayMedia(tray);
    }

    t.nCopies = 1;
    t.nServerSetting = 1;

    // Layout.
    t.nNup = 1;
    t.bPageBorder = 1;
    t.nDuplex = 1;
    t.nBookletOrder = 1;
    t.bPrintOrder = 1;
    t.byNupPages = 1;
    t.byNupOrder = 1;
    t.byPosterPages = 1;
    t.byBookletOrder = 1;
    t.wBookletMargin = 1;
    t.bBindingSame = 1;
    t.ImgShiftFronSide.byHShift = 1;
    t.ImgShiftFronSide.byVShift = 1;
    t.ImgShiftBackSide.byVShift = 1;

    // Finishing, output tray, covers.
    t.nStapleMode = 1;
    t.nPunchNum = 1;
    t.nOutBin = 257;
    t.nFoldingMode = 3;
    t.nPageLoopNum = 1;
    t.nFrontCoverMode = 4;
    t.nFrontCoverTray = 32767;
    t.nBackCoverMode = 4;
    t.nBackCoverTray = 32767;
    t.nOHPMode = 1;
    t.nOHPTray = 257;
    t.CoverMFP.nPIFCoverTray = 1001;
    t.CoverMFP.nPIBCoverTray = 1001;
    t.CoverMFP.nPerPageList = 1;

    // Watermark.
    t.WmkInfo.nStyle = 1;
    t.WmkInfo.wSize = 72;
    t.WmkInfo.crColor = 255;
    t.WmkInfo.wFrame = 1;
    t.WmkInfo.bBkGrnd = 1;

    // Header and footer, stamps, copy protect, date/time and page numbers.
    t.nNumberingDensity = 1;
    t.nNumberingStartNum = 1;
    t.nDateStampMode = 1;
    t.nPageStampStartPage = 1;
    t.nPageStampStartNum = 1;
    t.nHFE_DevSetting = 1;
    t.bHFE_PrintHeader = 1;
    t.bHFE_PrintFooter = 1;
    t.dwHFE_StartNumber = 1;
    t.nHFE_TextColor = 1;
    t.bStamp = 1;
    t.nFixedStamp = 1;
    t.nRecordStamp = 1;
    t.nPatternSize = 1;
    t.nAngle = 1;
    t.bCompositeMethod = 1;
    t.nBackPattern = 1;
    t.nCPE_CP_Color = 1;
    t.nCPE_SS_Color = 1;
    t.DateTimePageNo.nDT_PagetoPrint = 1;
    t.DateTimePageNo.nDT_Color = 1;
    t.DateTimePageNo.nDT_Position = 1;
    t.DateTimePageNo.nPN_StartPage = 1;
    t.DateTimePageNo.nPN_StartNum = 1;
    t.DateTimePageNo.bPN_PrintCoverCK = 1;
    t.DateTimePageNo.nPN_PrintCover = 1;
    t.DateTimePageNo.nPN_PrintNumColor = 1;
    t.DateTimePageNo.nPN_PrintNumPos = 1;
    t.CP_DateTime.wTimeFormat = 1;
    t.DPE_DateTime.wTimeFormat = 1;
    t.dwStartNumber = 1;
    t.bDigit = 1;

    // Overlay.
    t.nFormListPos = -1;
    t.nOverlay = 2;

    // Colour.
    t.ColorAdjustMFP.EachEtc.nMatchBalance = 1;
    t.ColorAdjustMFP.EachEtc.nScreenSmooth = 1;
    t.ColorICM.nMethod = 1;
    t.ColorICM.nIntent = 2;
    t.nResoH = 600;
    t.nResoV = 600;
    t.nResoHV = 848;
    t.nResoBit = 4;
    t.nColorPattern = 1;
    t.nCompressMode = 4;
    t.ColorImage.nColorChg = 1;
    t.ColorImage.nScreen = 1;
    t.ColorChar.nMkBlack = 1;
    t.ColorGraphics.nColorChg = 1;
    t.ColorGraphics.nScreen = 2;
    t.nColorGraphics = 1;
    t.nCommonRGBColor = 1;
    t.nImageRGBColor = 1;
    t.nCharRGBColor = 1;
    t.nGraphicsRGBColor = 1;
    PutProfileName(t.CharRGBSc, u"sRGB");
    PutProfileName(t.ImageRGBSc, u"sRGB");
    PutProfileName(t.GraphRGBSc, u"sRGB");
    t.nJpegCompressRatio = 95;
    t.nJpegSamplingRate = 2;

    // Fonts: the entries from SubFontEntryNum on stay zero.
    t.nFontDownLoad = 1;
    size_t entry = 0;
    for (const FontSubstitution& font : kFontSubstitutions) {
        PutText(t.SubTTFontName[entry], font.trueTypeName);
        t.bySubPrnFontIndex[entry] = font.residentIndex;
        PutText(t.SubPrnFontName[entry], font.residentName);
        t.SubTTFontNameNumber[entry] = ByteSum(t.SubTTFontName[entry]);
        ++entry;
    }
    t.SubFontEntryNum = static_cast<WORD>(entry);

    // Tail.
    t.nLowDensity = 5;
    t.sizServerPaper = {2100, 2970};
    t.byDevFontCount = 128;
    return t;
}

constexpr OEMDEV kBuiltinTemplate = MakeBuiltinTemplate();

static_assert(kBuiltinTemplate.SubTTFontNameNumber[0] == 489);  // "Arial"

}  // namespace

const OEMDEV& BuiltinSettingsTemplate() { return kBuiltinTemplate; }
