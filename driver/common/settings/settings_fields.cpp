#include "common/settings/settings_fields.h"

#include <array>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "common/settings/oemdev.h"

namespace {

// Type of a field from its declared member type; a member of any other type does not compile.
template <typename T>
constexpr SettingsFieldType FieldTypeOf()
{
    using Element = std::remove_extent_t<T>;
    if constexpr (std::is_array_v<T> && std::is_same_v<Element, CHAR>) {
        return SettingsFieldType::Text8;
    } else if constexpr (std::is_array_v<T> && std::is_same_v<Element, WCHAR>) {
        return SettingsFieldType::Text16;
    } else if constexpr (std::is_array_v<T> && std::is_same_v<Element, BYTE>) {
        return SettingsFieldType::Bytes;
    } else if constexpr (std::is_same_v<T, BYTE>) {
        return SettingsFieldType::U8;
    } else if constexpr (std::is_same_v<T, int8_t>) {
        return SettingsFieldType::I8;
    } else if constexpr (std::is_same_v<T, WORD>) {
        return SettingsFieldType::U16;
    } else if constexpr (std::is_same_v<T, SHORT>) {
        return SettingsFieldType::I16;
    } else if constexpr (std::is_same_v<T, LONG>) {
        return SettingsFieldType::I32;
    } else {
        static_assert(std::is_same_v<T, DWORD>, "a settings field of a type the table does not know");
        return SettingsFieldType::U32;
    }
}

// How a source row expands into table rows.
enum class Shape : BYTE {
    Single,       // one row
    Array,        // one row per element: "name[i]"
    Record,       // one row per member: "name.member"
    RecordArray,  // element after element, member after member: "name[i].member"
};

// A row of the source table below: a field of OEMDEV (or of a sub-record) described by its member.
struct SourceField {
    const char* name;
    size_t offset;
    size_t width;  // of one element
    SettingsFieldType type;
    Shape shape = Shape::Single;
    size_t count = 1;
    const SourceField* members = nullptr;
    size_t memberCount = 0;
};

#define SF_TYPE(Rec, m) decltype(std::declval<Rec&>().m)
#define SF_MEMBER(Rec, m)                                                                                              \
    SourceField { #m, offsetof(Rec, m), sizeof(SF_TYPE(Rec, m)), FieldTypeOf < SF_TYPE(Rec, m)>() }
#define SF_FIELD(m) SF_MEMBER(OEMDEV, m)
#define SF_BYTES(m)                                                                                                    \
    SourceField { #m, offsetof(OEMDEV, m), sizeof(SF_TYPE(OEMDEV, m)), SettingsFieldType::Bytes }
#define SF_HANDLE(m)                                                                                                   \
    SourceField { #m, offsetof(OEMDEV, m), sizeof(SF_TYPE(OEMDEV, m)), SettingsFieldType::Handle }
#define SF_PAD(m)                                                                                                      \
    SourceField { "", offsetof(OEMDEV, m), sizeof(SF_TYPE(OEMDEV, m)), SettingsFieldType::Reserved }
#define SF_ARRAY(m)                                                                                                    \
    SourceField                                                                                                        \
    {                                                                                                                  \
#m, offsetof(OEMDEV, m), sizeof(std::remove_extent_t <SF_TYPE(OEMDEV, m)>),                                    \
            FieldTypeOf < std::remove_extent_t < SF_TYPE(OEMDEV, m)>>(), Shape::Array,                                 \
            std::extent_v < SF_TYPE(OEMDEV, m)>                                                                        \
    }
#define SF_RECORD(m, members)                                                                                          \
    SourceField                                                                                                        \
    {                                                                                                                  \
#m, offsetof(OEMDEV, m), sizeof(SF_TYPE(OEMDEV, m)), SettingsFieldType::Reserved, Shape::Record, 1, members,   \
            std::size(members)                                                                                         \
    }
#define SF_RECORDS(m, members)                                                                                         \
    SourceField                                                                                                        \
    {                                                                                                                  \
#m, offsetof(OEMDEV, m), sizeof(std::remove_extent_t <SF_TYPE(OEMDEV, m)>), SettingsFieldType::Reserved,       \
            Shape::RecordArray, std::extent_v < SF_TYPE(OEMDEV, m)>, members, std::size(members)                       \
    }

constexpr SourceField kPtInfoMembers[] = {
    SF_MEMBER(PTINFO, szKey),        SF_MEMBER(PTINFO, nValue),      SF_MEMBER(PTINFO, nPaperType2),
    SF_MEMBER(PTINFO, nPaperWeight), SF_MEMBER(PTINFO, nPaperColor), SF_MEMBER(PTINFO, nPaperPrePunched),
};

constexpr SourceField kImgShiftMembers[] = {
    SF_MEMBER(IMGSHIFT, byHShift),     SF_MEMBER(IMGSHIFT, byVShift),  SF_MEMBER(IMGSHIFT, nX),
    SF_MEMBER(IMGSHIFT, nY),           SF_MEMBER(IMGSHIFT, nInterval), SF_MEMBER(IMGSHIFT, nOffset),
    SF_MEMBER(IMGSHIFT, nX_Inch),      SF_MEMBER(IMGSHIFT, nY_Inch),   SF_MEMBER(IMGSHIFT, nInterval_Inch),
    SF_MEMBER(IMGSHIFT, nOffset_Inch),
};

constexpr SourceField kProfRefMembers[] = {
    SF_MEMBER(PROFREF, szProfileName),
    SF_MEMBER(PROFREF, szDownloadName),
    SF_MEMBER(PROFREF, dwSrcType),
};

constexpr SourceField kWmInfoMembers[] = {
    SF_MEMBER(WMINFO, szKey),       SF_MEMBER(WMINFO, szWmkTitle), SF_MEMBER(WMINFO, szWmkStr),
    SF_MEMBER(WMINFO, szFontName),  SF_MEMBER(WMINFO, nStyle),     SF_MEMBER(WMINFO, wSize),
    SF_MEMBER(WMINFO, crColor),     SF_MEMBER(WMINFO, nAngle),     SF_MEMBER(WMINFO, ptWmkPos.x),
    SF_MEMBER(WMINFO, ptWmkPos.y),  SF_MEMBER(WMINFO, ptStrPOS.x), SF_MEMBER(WMINFO, ptStrPOS.y),
    SF_MEMBER(WMINFO, wFrame),      SF_MEMBER(WMINFO, bBkGrnd),    SF_MEMBER(WMINFO, bFstPg),
    SF_MEMBER(WMINFO, bMultiStamp),
};

// Every field of the block in byte order.
constexpr SourceField kSourceFields[] = {
    // Header.
    SF_FIELD(dwSize),
    SF_BYTES(dwSignature),
    SF_FIELD(dwVersion),
    SF_FIELD(dwOEMDevSize),
    SF_FIELD(szModelCode),
    SF_FIELD(szPDLName),
    SF_FIELD(bPassthruOff),
    SF_PAD(byPad52),
    SF_HANDLE(hPrinter),

    // Paper.
    SF_FIELD(nOrientation),
    SF_PAD(byPad65),
    SF_FIELD(nPaperSize),
    SF_FIELD(sizPaper.cx),
    SF_FIELD(sizPaper.cy),
    SF_FIELD(rcMargin.left),
    SF_FIELD(rcMargin.top),
    SF_FIELD(rcMargin.right),
    SF_FIELD(rcMargin.bottom),
    SF_FIELD(byUnitInUserDefPaper),
    SF_FIELD(sizInUserDefPaperMM.cx),
    SF_FIELD(sizInUserDefPaperMM.cy),
    SF_PAD(byPad85),
    SF_FIELD(sizInUserDefPaperIN.cx),
    SF_FIELD(sizInUserDefPaperIN.cy),
    SF_FIELD(nOutPaperSize),
    SF_FIELD(sizOutPaper.cx),
    SF_FIELD(sizOutPaper.cy),
    SF_FIELD(byUnitOutUserDefPaper),
    SF_FIELD(sizOutUserDefPaperMM.cx),
    SF_FIELD(sizOutUserDefPaperMM.cy),
    SF_PAD(byPad107),
    SF_FIELD(sizOutUserDefPaperIN.cx),
    SF_FIELD(sizOutUserDefPaperIN.cy),
    SF_FIELD(bScaleAuto),
    SF_PAD(byPad117),
    SF_FIELD(nScale),
    SF_FIELD(nDefaultSource),
    SF_FIELD(nMediaType),
    SF_RECORD(PTInfoAuto, kPtInfoMembers),
    SF_RECORDS(PTInfoEach, kPtInfoMembers),
    SF_PAD(byPad597),

    // Copies, output method, secure print, box, legacy credentials.
    SF_FIELD(nCopies),
    SF_FIELD(bCollate),
    SF_FIELD(bJobOffset),
    SF_FIELD(nPrintPosition),
    SF_FIELD(nOutputMethod),
    SF_FIELD(szSecurePrintID),
    SF_FIELD(szSecurePrintKey),
    SF_FIELD(wSecurePrintKeyLen),
    SF_FIELD(szBoxFileName),
    SF_FIELD(szBoxNum),
    SF_FIELD(bPaperOption1),
    SF_FIELD(bPaperOption2),
    SF_FIELD(bUserAuth),
    SF_FIELD(nBoxHoldType),
    SF_FIELD(szVXUserName),
    SF_FIELD(szVXUserKey),
    SF_FIELD(bAccountTrack),
    SF_FIELD(szVXSectionName),
    SF_FIELD(szVXSectionKey),
    SF_PAD(byPad1041),
    SF_FIELD(nServerSetting),
    SF_FIELD(szTreeDomainName),
    SF_FIELD(szExpenseCode),
    SF_FIELD(szExpenseCodeKey),
    SF_PAD(byPad1207),
    SF_FIELD(wExpenseCodeKeyLen),

    // Layout.
    SF_FIELD(bNup),
    SF_FIELD(nNup),
    SF_FIELD(nPageLayout),
    SF_FIELD(bNupBorder_ui),
    SF_FIELD(bPageBorder),
    SF_FIELD(nPosterMarginLine),
    SF_FIELD(bRotate180),
    SF_FIELD(bStopBlankPaper),
    SF_FIELD(bChapterMode),
    SF_FIELD(szChapterPage),
    SF_FIELD(nDuplex),
    SF_FIELD(nBookletOrder),
    SF_FIELD(bBookletBorder),
    SF_FIELD(bPrintOrder),
    SF_FIELD(byNupPages),
    SF_FIELD(byNupOrder),
    SF_FIELD(bNupBorder),
    SF_FIELD(byPosterPages),
    SF_FIELD(bPosterBorder),
    SF_FIELD(byBookletOrder),
    SF_FIELD(wBookletSheets),
    SF_FIELD(wBookletMargin),
    SF_FIELD(bBinding),
    SF_FIELD(nBinding),
    SF_FIELD(bBindingSame),
    SF_FIELD(byBindingUnit),
    SF_FIELD(nBindingUp),
    SF_FIELD(nBindingDown),
    SF_FIELD(nBindingUp_Inch),
    SF_FIELD(nBindingDown_Inch),
    SF_FIELD(nBindingMode),
    SF_FIELD(bImgShift),
    SF_FIELD(byImageShiftUnit),
    SF_FIELD(nImgShiftSetting),
    SF_RECORD(ImgShiftFronSide, kImgShiftMembers),
    SF_RECORD(ImgShiftBackSide, kImgShiftMembers),
    SF_FIELD(bImgShiftBackAuto),
    SF_PAD(byPad1447),
    SF_FIELD(nFrontImgShiftGap),
    SF_FIELD(nFrontImgShiftOutOfs),
    SF_FIELD(nBackImgShiftGap),
    SF_FIELD(nBackImgShiftOutOfs),

    // Finishing, output tray, covers.
    SF_FIELD(bStaple),
    SF_FIELD(nStapleMode),
    SF_FIELD(bPunch),
    SF_FIELD(nPunchNum),
    SF_FIELD(nOutBin),
    SF_FIELD(nOutputMode),
    SF_FIELD(bCenterStapleFold),
    SF_FIELD(bCenterErase),
    SF_FIELD(bFolding),
    SF_FIELD(nFoldingMode),
    SF_FIELD(bMusenToji),
    SF_FIELD(bTrim),
    SF_FIELD(bLayout),
    SF_FIELD(nLayoutMode),
    SF_FIELD(bPageLoop),
    SF_FIELD(nPageLoopNum),
    SF_FIELD(bPileMode),
    SF_FIELD(bTandem),
    SF_FIELD(bPaperArrangement),
    SF_FIELD(bFrontCover),
    SF_FIELD(nFrontCoverMode),
    SF_PAD(byPad1479),
    SF_FIELD(nFrontCoverTray),
    SF_FIELD(bBackCover),
    SF_FIELD(nBackCoverMode),
    SF_FIELD(nBackCoverTray),
    SF_FIELD(bOHP),
    SF_FIELD(nOHPMode),
    SF_FIELD(nOHPTray),
    SF_FIELD(CoverMFP.bPIFCover),
    SF_FIELD(CoverMFP.nPIFCoverTray),
    SF_FIELD(CoverMFP.bPIBCover),
    SF_FIELD(CoverMFP.nPIBCoverTray),
    SF_FIELD(CoverMFP.bUsePerPageSet),
    SF_FIELD(CoverMFP.nPerPageList),

    // Watermark.
    SF_FIELD(bWmk),
    SF_FIELD(wWmkListPos),
    SF_RECORD(WmkInfo, kWmInfoMembers),

    // Header and footer, stamps, copy protect, date/time and page numbers.
    SF_FIELD(bHeadFooter),
    SF_FIELD(bNumbering),
    SF_FIELD(nNumberingType),
    SF_FIELD(nNumberingDensity),
    SF_FIELD(nNumberingColor),
    SF_FIELD(nNumberingMode),
    SF_PAD(byPad1957),
    SF_FIELD(nNumberingStartNum),
    SF_FIELD(bDateStamp),
    SF_FIELD(nDateStampType),
    SF_FIELD(nDateStampMode),
    SF_FIELD(bPageStamp),
    SF_FIELD(nPageStampMode),
    SF_PAD(byPad1965),
    SF_FIELD(nPageStampStartPage),
    SF_FIELD(nPageStampStartNum),
    SF_FIELD(nHFE_DevSetting),
    SF_FIELD(bHFE_PrintHeader),
    SF_FIELD(bHFE_PrintFooter),
    SF_PAD(byPad1974),
    SF_FIELD(dwHFE_StartNumber),
    SF_FIELD(bHFE_Digit),
    SF_FIELD(nHFE_PagetoPrint),
    SF_FIELD(nHFE_TextColor),
    SF_FIELD(bCopyProtect),
    SF_FIELD(bStamp),
    SF_FIELD(nStampType),
    SF_FIELD(nFixedStamp),
    SF_FIELD(nRecordStamp),
    SF_FIELD(bTimeDate),
    SF_FIELD(nDateFormat),
    SF_FIELD(nTimeFormat),
    SF_FIELD(nPattern),
    SF_FIELD(nPatternSize),
    SF_FIELD(nAngle),
    SF_FIELD(bSerialNo),
    SF_FIELD(bDistributionNumber),
    SF_FIELD(bJobNumber),
    SF_FIELD(bCompositeMethod),
    SF_FIELD(nCPE_CP_Placement),
    SF_FIELD(nCPE_SS_Placement),
    SF_FIELD(nBackPattern),
    SF_PAD(byPad2003),
    SF_FIELD(nCPE_CP_Color),
    SF_FIELD(nCPE_CP_Density),
    SF_FIELD(nCPE_CP_Contrast),
    SF_FIELD(nCPE_SS_Color),
    SF_FIELD(nCPE_SS_Density),
    SF_FIELD(DateTimePageNo.bDateTime),
    SF_FIELD(DateTimePageNo.nDT_PagetoPrint),
    SF_FIELD(DateTimePageNo.nDT_Color),
    SF_FIELD(DateTimePageNo.nDT_Position),
    SF_FIELD(DateTimePageNo.bPageNo),
    SF_FIELD(DateTimePageNo.nPN_StartPage),
    SF_FIELD(DateTimePageNo.nPN_StartNum),
    SF_FIELD(DateTimePageNo.bPN_PrintCoverCK),
    SF_FIELD(DateTimePageNo.nPN_PrintCover),
    SF_FIELD(DateTimePageNo.nPN_PrintNumColor),
    SF_FIELD(DateTimePageNo.nPN_PrintNumPos),
    SF_FIELD(CP_DateTime.wDateFormat),
    SF_FIELD(CP_DateTime.bTimeFormat),
    SF_FIELD(CP_DateTime.wTimeFormat),
    SF_FIELD(DPE_DateTime.wDateFormat),
    SF_FIELD(DPE_DateTime.bTimeFormat),
    SF_FIELD(DPE_DateTime.wTimeFormat),
    SF_PAD(byPad2053),
    SF_FIELD(dwStartNumber),
    SF_FIELD(bDigit),

    // Overlay.
    SF_FIELD(bOverlay),
    SF_PAD(byPad2065),
    SF_FIELD(nFormListPos),
    SF_FIELD(bCreateForm),
    SF_FIELD(szOvlFname_PS),
    SF_PAD(byPad2085),
    SF_FIELD(dwOvlSrcType),
    SF_FIELD(nOverlay),
    SF_FIELD(nFormLaying),

    // Colour.
    SF_FIELD(nColorMode),
    SF_FIELD(nColorMatch),
    SF_FIELD(ColorAdjustMFP.nMatchSettings),
    SF_FIELD(ColorAdjustMFP.nMatchType),
    SF_FIELD(ColorAdjustMFP.MatchAll.nType),
    SF_FIELD(ColorAdjustMFP.MatchAll.nBrightness),
    SF_FIELD(ColorAdjustMFP.MatchAll.nContrast),
    SF_FIELD(ColorAdjustMFP.MatchAll.nSaturation),
    SF_FIELD(ColorAdjustMFP.BalanceAll.nCyan),
    SF_FIELD(ColorAdjustMFP.BalanceAll.nMagenta),
    SF_FIELD(ColorAdjustMFP.BalanceAll.nYellow),
    SF_FIELD(ColorAdjustMFP.BalanceAll.nBlack),
    SF_FIELD(ColorAdjustMFP.OthersAll.nPureBlack),
    SF_FIELD(ColorAdjustMFP.OthersAll.nScreen),
    SF_FIELD(ColorAdjustMFP.OthersAll.nSmoothing),
    SF_FIELD(ColorAdjustMFP.EachText.Match.nType),
    SF_FIELD(ColorAdjustMFP.EachText.Match.nBrightness),
    SF_FIELD(ColorAdjustMFP.EachText.Match.nContrast),
    SF_FIELD(ColorAdjustMFP.EachText.Match.nSaturation),
    SF_FIELD(ColorAdjustMFP.EachText.Balance.nCyan),
    SF_FIELD(ColorAdjustMFP.EachText.Balance.nMagenta),
    SF_FIELD(ColorAdjustMFP.EachText.Balance.nYellow),
    SF_FIELD(ColorAdjustMFP.EachText.Balance.nBlack),
    SF_FIELD(ColorAdjustMFP.EachText.Others.nPureBlack),
    SF_FIELD(ColorAdjustMFP.EachText.Others.nScreen),
    SF_FIELD(ColorAdjustMFP.EachText.Others.nSmoothing),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Match.nType),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Match.nBrightness),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Match.nContrast),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Match.nSaturation),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Balance.nCyan),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Balance.nMagenta),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Balance.nYellow),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Balance.nBlack),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Others.nPureBlack),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Others.nScreen),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Others.nSmoothing),
    SF_FIELD(ColorAdjustMFP.EachEtc.nMatchBalance),
    SF_FIELD(ColorAdjustMFP.EachEtc.nScreenSmooth),
    SF_FIELD(nSelectTwoColors),
    SF_FIELD(ColorICM.nMethod),
    SF_FIELD(ColorICM.nIntent),
    SF_FIELD(byResolution),
    SF_PAD(byPad2137),
    SF_FIELD(nResoH),
    SF_FIELD(nResoV),
    SF_FIELD(nResoHV),
    SF_FIELD(nResoBit),
    SF_FIELD(nColorPattern),
    SF_FIELD(nCompressMode),
    SF_FIELD(bGlossyMode),
    SF_FIELD(bTonerSave),
    SF_FIELD(bPoint4Char),
    SF_FIELD(bDiminBarcode),
    SF_FIELD(bColorSeparation),
    SF_FIELD(ColorImage.nColorChg),
    SF_FIELD(ColorImage.nScreen),
    SF_FIELD(ColorImage.nMkBlack),
    SF_FIELD(ColorImage.nDestProfile),
    SF_FIELD(ColorChar.nColorChg),
    SF_FIELD(ColorChar.nScreen),
    SF_FIELD(ColorChar.nMkBlack),
    SF_FIELD(ColorChar.nDestProfile),
    SF_FIELD(ColorGraphics.nColorChg),
    SF_FIELD(ColorGraphics.nScreen),
    SF_FIELD(ColorGraphics.nMkBlack),
    SF_FIELD(ColorGraphics.nDestProfile),
    SF_FIELD(nColorGraphics),
    SF_FIELD(nSimProfileMode),
    SF_RECORD(SimProfile, kProfRefMembers),
    SF_FIELD(nDestProfileMode),
    SF_RECORD(DestProfile, kProfRefMembers),
    SF_PAD(byPad2506),
    SF_FIELD(dwProfSrcType),
    SF_FIELD(nCommonRGBColor),
    SF_FIELD(nImageRGBColor),
    SF_FIELD(nCharRGBColor),
    SF_FIELD(nGraphicsRGBColor),
    SF_RECORD(CharRGBSc, kProfRefMembers),
    SF_RECORD(ImageRGBSc, kProfRefMembers),
    SF_RECORD(GraphRGBSc, kProfRefMembers),
    SF_FIELD(nCharDestColor),
    SF_FIELD(nImageDestColor),
    SF_FIELD(nGraphDestColor),
    SF_RECORD(CharDestSc, kProfRefMembers),
    SF_RECORD(ImageDestSc, kProfRefMembers),
    SF_RECORD(GraphDestSc, kProfRefMembers),
    SF_FIELD(bMatchPaperColor),
    SF_PAD(byPad3535),
    SF_FIELD(nSimCMYKGray),
    SF_FIELD(nJpegCompressRatio),
    SF_FIELD(nJpegSamplingRate),

    // Fonts.
    SF_FIELD(nTTFont),
    SF_FIELD(nFontDownLoad),
    SF_ARRAY(SubTTFontName),
    SF_ARRAY(bySubPrnFontIndex),
    SF_ARRAY(SubPrnFontName),
    SF_PAD(byPad5297),
    SF_FIELD(SubFontEntryNum),
    SF_ARRAY(SubTTFontNameNumber),

    // Application switch.
    SF_FIELD(bPPTRmvWhiteBkg),

    // Initialize page and job credentials.
    SF_FIELD(bInitUserAuth),
    SF_FIELD(bInitAccountTrack),
    SF_FIELD(bEmailNotify),
    SF_FIELD(szEmailAddress),
    SF_FIELD(byUserType),
    SF_PAD(byPad5545),
    SF_FIELD(szUserName),
    SF_FIELD(szUserPass),
    SF_PAD(byPad5789),
    SF_FIELD(wUserPassLen),
    SF_FIELD(szDepartmentName),
    SF_FIELD(szDepartmentPass),
    SF_FIELD(wDepartmentPassLen),
    SF_FIELD(szDepartmentCode),
    SF_PAD(byPad5881),

    // Interim authentication.
    SF_FIELD(nInterimAuthValue),
    SF_FIELD(szInterimAuthText),
    SF_FIELD(nInterimCtrlCount),
    SF_BYTES(InterimCtrl),
    SF_FIELD(szInterimScreenID),
    SF_PAD(byReserved7694),

    // Tail.
    SF_FIELD(bDraftPrint),
    SF_FIELD(nLowDensity),
    SF_FIELD(nSmoothing),
    SF_FIELD(sizServerPaper.cx),
    SF_FIELD(sizServerPaper.cy),
    SF_FIELD(bLandscape270),
    SF_FIELD(byDevFontCount),
    SF_FIELD(byEasySetKind),
    SF_FIELD(szEasySetName),
    SF_FIELD(szHostExeName),
    SF_PAD(byReserved7802),
};

#undef SF_TYPE
#undef SF_MEMBER
#undef SF_FIELD
#undef SF_BYTES
#undef SF_HANDLE
#undef SF_PAD
#undef SF_ARRAY
#undef SF_RECORD
#undef SF_RECORDS

// The settings file carries the fields from bPassthruOff to bPPTRmvWhiteBkg and from bDraftPrint to
// sizServerPaper.cy, except the output-method, secure-print and box fields and the authentication
// server and expense-code fields; never padding or the printer handle.
constexpr bool CarriedBySettingsFile(size_t offset, SettingsFieldType type)
{
    if (type == SettingsFieldType::Reserved || type == SettingsFieldType::Handle) {
        return false;
    }
    const bool inRange = (offset >= offsetof(OEMDEV, bPassthruOff) && offset <= offsetof(OEMDEV, bPPTRmvWhiteBkg)) ||
                         (offset >= offsetof(OEMDEV, bDraftPrint) && offset <= offsetof(OEMDEV, sizServerPaper.cy));
    const bool excluded =
        (offset >= offsetof(OEMDEV, nOutputMethod) && offset <= offsetof(OEMDEV, szBoxNum)) ||
        (offset >= offsetof(OEMDEV, nServerSetting) && offset <= offsetof(OEMDEV, wExpenseCodeKeyLen));
    return inRange && !excluded;
}

constexpr size_t RowCount()
{
    size_t n = 0;
    for (const SourceField& f : kSourceFields) {
        switch (f.shape) {
        case Shape::Single:
            n += 1;
            break;
        case Shape::Array:
            n += f.count;
            break;
        case Shape::Record:
            n += f.memberCount;
            break;
        case Shape::RecordArray:
            n += f.count * f.memberCount;
            break;
        }
    }
    return n;
}

constexpr size_t kRowCount = RowCount();

struct Table {
    std::array<SettingsField, kRowCount> rows{};
    bool namesFit = true;
};

// Builds "prefix", "prefix[i]", "prefix.member" or "prefix[i].member" into a row's name.
class NameWriter {
public:
    constexpr NameWriter(char* out, bool& fits) : out_(out), fits_(fits) {}
    constexpr void Text(const char* s)
    {
        while (*s != '\0') {
            Char(*s++);
        }
    }
    constexpr void Index(size_t i)
    {
        Char('[');
        char digits[20] = {};
        size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + i % 10);
            i /= 10;
        } while (i != 0);
        while (n != 0) {
            Char(digits[--n]);
        }
        Char(']');
    }
    constexpr void Char(char c)
    {
        if (len_ + 1 >= kSettingsFieldNameMax) {
            fits_ = false;
            return;
        }
        out_[len_++] = c;
    }

private:
    char* out_;
    bool& fits_;
    size_t len_ = 0;
};

constexpr void AddRow(Table& t, size_t& n, const SourceField& outer, const SourceField* member, size_t index,
                      bool indexed, size_t offset, size_t width, SettingsFieldType type)
{
    SettingsField& row = t.rows[n++];
    NameWriter name(row.name, t.namesFit);
    name.Text(outer.name);
    if (indexed) {
        name.Index(index);
    }
    if (member != nullptr) {
        name.Char('.');
        name.Text(member->name);
    }
    row.offset = static_cast<WORD>(offset);
    row.width = static_cast<WORD>(width);
    row.type = type;
    row.inSettingsFile = CarriedBySettingsFile(offset, type);
}

constexpr Table BuildTable()
{
    Table t;
    size_t n = 0;
    for (const SourceField& f : kSourceFields) {
        const bool indexed = f.shape == Shape::Array || f.shape == Shape::RecordArray;
        for (size_t i = 0; i < f.count; ++i) {
            const size_t base = f.offset + i * f.width;
            if (f.shape == Shape::Single || f.shape == Shape::Array) {
                AddRow(t, n, f, nullptr, i, indexed, base, f.width, f.type);
                continue;
            }
            for (size_t m = 0; m < f.memberCount; ++m) {
                const SourceField& member = f.members[m];
                AddRow(t, n, f, &member, i, indexed, base + member.offset, member.width, member.type);
            }
        }
    }
    return t;
}

constexpr Table kTable = BuildTable();

// The rows tile the block in byte order.
constexpr bool TilesTheBlock()
{
    size_t next = 0;
    for (const SettingsField& row : kTable.rows) {
        if (row.offset != next || row.width == 0) {
            return false;
        }
        next += row.width;
    }
    return next == sizeof(OEMDEV);
}

constexpr size_t CarriedCount()
{
    size_t n = 0;
    for (const SettingsField& row : kTable.rows) {
        n += row.inSettingsFile ? 1 : 0;
    }
    return n;
}

static_assert(kTable.namesFit, "a field name is longer than kSettingsFieldNameMax - 1");
static_assert(TilesTheBlock(), "the field table leaves a gap or an overlap");
// 340 plain and member keys, 60 tray media keys, four font substitution arrays of 27.
static_assert(CarriedCount() == 340 + 60 + 4 * kFontSubstitutionSlots);

}  // namespace

std::span<const SettingsField> SettingsFieldTable() { return kTable.rows; }

const SettingsField* FindSettingsField(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    for (const SettingsField& row : kTable.rows) {
        if (std::strcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

size_t SettingsFieldChars(const SettingsField& field)
{
    switch (field.type) {
    case SettingsFieldType::Text8:
        return field.width;
    case SettingsFieldType::Text16:
        return field.width / sizeof(WCHAR);
    default:
        return 0;
    }
}

bool IsPasswordSettingsField(const SettingsField& field)
{
    static constexpr const char* kPasswordFields[] = {
        "szSecurePrintKey", "szVXUserKey", "szVXSectionKey", "szExpenseCodeKey", "szUserPass", "szDepartmentPass",
    };
    for (const char* name : kPasswordFields) {
        if (std::strcmp(field.name, name) == 0) {
            return true;
        }
    }
    return false;
}
