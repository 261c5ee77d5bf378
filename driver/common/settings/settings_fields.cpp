#include "common/settings/settings_fields.h"

#include <array>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "common/settings/oemdev.h"

namespace {

// How a source row expands into table rows.
enum class Shape : BYTE {
    Single,       // one row
    Array,        // one row per element: "name[i]"
    Record,       // one row per member: "name.member"
    RecordArray,  // element after element, member after member: "name[i].member"
};

// A row of the source table below: a field of OEMDEV (or of a sub-record) described by its member,
// with the values it takes and the job command that carries it.
struct SourceField {
    const char* name;
    size_t offset;
    size_t width;  // of one element
    SettingsFieldType type;
    SettingRule rule;
    Shape shape = Shape::Single;
    size_t count = 1;
    const SourceField* members = nullptr;
    size_t memberCount = 0;
};

// The values of a field, each with the job command that carries it ("-": none).
constexpr SettingRule Fixed() { return {}; }
constexpr SettingRule AnyValue(const char* job) { return {SettingValues::Any, 0, 0, nullptr, job}; }
constexpr SettingRule Range(LONG min, LONG max, const char* job)
{
    return {SettingValues::Range, min, max, nullptr, job};
}
constexpr SettingRule Feature(const char* feature, const char* job)
{
    return {SettingValues::Feature, 0, 0, feature, job};
}
constexpr SettingRule List(const char* list, const char* job) { return {SettingValues::List, 0, 0, list, job}; }
constexpr SettingRule Limits(const char* dialog, const char* job) { return {SettingValues::Limits, 0, 0, dialog, job}; }
// A dialog whose limits lie within `min` to `max` whatever the model says: without the model the
// value is still held there.
constexpr SettingRule Limits(const char* dialog, LONG min, LONG max, const char* job)
{
    return {SettingValues::Limits, min, max, dialog, job};
}
// A text and its way to the job: `carry`; `input`, the model's input rule of the edit that enters
// it, when the dialog holds it to one.
constexpr SettingRule Text(LONG chars, const char* job, TextCarry carry = TextCarry::None, const char* input = nullptr)
{
    return {SettingValues::Text, 0, chars, input, job, carry};
}
// A name that goes into the job's PJL line and into the device's login, which takes it through
// the ANSI code page; `input`, the input rule of the dialog's edit that enters it.
constexpr SettingRule LoginText(LONG chars, const char* job, const char* input)
{
    return {SettingValues::Text, 0, chars, input, job, TextCarry::PjlString, true};
}
constexpr SettingRule Pages(LONG chars, const char* job, TextCarry carry)
{
    return {SettingValues::Pages, 0, chars, nullptr, job, carry};
}
constexpr SettingRule Secret(const char* job) { return {SettingValues::Secret, 0, 0, nullptr, job}; }

#define SF_TYPE(Rec, m) decltype(std::declval<Rec&>().m)
#define SF_MEMBER(Rec, m, rule)                                                                                        \
    SourceField { #m, offsetof(Rec, m), sizeof(SF_TYPE(Rec, m)), SettingsFieldTypeOf < SF_TYPE(Rec, m)>(), rule }
#define SF_FIELD(m, rule) SF_MEMBER(OEMDEV, m, rule)
#define SF_BYTES(m, rule)                                                                                              \
    SourceField { #m, offsetof(OEMDEV, m), sizeof(SF_TYPE(OEMDEV, m)), SettingsFieldType::Bytes, rule }
#define SF_HANDLE(m, rule)                                                                                             \
    SourceField { #m, offsetof(OEMDEV, m), sizeof(SF_TYPE(OEMDEV, m)), SettingsFieldType::Handle, rule }
#define SF_PAD(m)                                                                                                      \
    SourceField { "", offsetof(OEMDEV, m), sizeof(SF_TYPE(OEMDEV, m)), SettingsFieldType::Reserved, Fixed() }
#define SF_ARRAY(m, rule)                                                                                              \
    SourceField                                                                                                        \
    {                                                                                                                  \
#m, offsetof(OEMDEV, m), sizeof(std::remove_extent_t <SF_TYPE(OEMDEV, m)>),                                    \
            SettingsFieldTypeOf < std::remove_extent_t < SF_TYPE(OEMDEV, m)>>(), rule, Shape::Array,                   \
            std::extent_v < SF_TYPE(OEMDEV, m)>                                                                        \
    }
#define SF_RECORD(m, members)                                                                                          \
    SourceField                                                                                                        \
    {                                                                                                                  \
#m, offsetof(OEMDEV, m), sizeof(SF_TYPE(OEMDEV, m)), SettingsFieldType::Reserved, Fixed(), Shape::Record, 1,   \
            members, std::size(members)                                                                                \
    }
#define SF_RECORDS(m, members)                                                                                         \
    SourceField                                                                                                        \
    {                                                                                                                  \
#m, offsetof(OEMDEV, m), sizeof(std::remove_extent_t <SF_TYPE(OEMDEV, m)>), SettingsFieldType::Reserved,       \
            Fixed(), Shape::RecordArray, std::extent_v < SF_TYPE(OEMDEV, m)>, members, std::size(members)              \
    }

constexpr SourceField kPtInfoMembers[] = {
    SF_MEMBER(PTINFO, szKey, Text(31, "-")),
    SF_MEMBER(PTINFO, nValue, List("input trays", "-")),
    SF_MEMBER(PTINFO, nPaperType2, List("media types", "BeginPage")),
    SF_MEMBER(PTINFO, nPaperWeight, List("media weights", "@PJL SET MEDIAWEIGHT")),
    SF_MEMBER(PTINFO, nPaperColor, List("media colours", "@PJL SET MEDIACOLOR")),
    SF_MEMBER(PTINFO, nPaperPrePunched, List("pre-punched media", "@PJL SET MEDIAPREPUNCHED")),
};

constexpr SourceField kImgShiftFrontMembers[] = {
    SF_MEMBER(IMGSHIFT, byHShift, Range(0, 1, "@PJL SET FRONTSHIFTX")),
    SF_MEMBER(IMGSHIFT, byVShift, Range(0, 1, "@PJL SET FRONTSHIFTY")),
    SF_MEMBER(IMGSHIFT, nX, Limits("image shift front across (0.1 mm)", "@PJL SET FRONTSHIFTX")),
    SF_MEMBER(IMGSHIFT, nY, Limits("image shift front down (0.1 mm)", "@PJL SET FRONTSHIFTY")),
    SF_MEMBER(IMGSHIFT, nInterval, AnyValue("-")),
    SF_MEMBER(IMGSHIFT, nOffset, AnyValue("-")),
    SF_MEMBER(IMGSHIFT, nX_Inch, Limits("image shift front across (0.001 inch)", "-")),
    SF_MEMBER(IMGSHIFT, nY_Inch, Limits("image shift front down (0.001 inch)", "-")),
    SF_MEMBER(IMGSHIFT, nInterval_Inch, AnyValue("-")),
    SF_MEMBER(IMGSHIFT, nOffset_Inch, AnyValue("-")),
};

constexpr SourceField kImgShiftBackMembers[] = {
    SF_MEMBER(IMGSHIFT, byHShift, Range(0, 1, "@PJL SET BACKSHIFTX")),
    SF_MEMBER(IMGSHIFT, byVShift, Range(0, 1, "@PJL SET BACKSHIFTY")),
    SF_MEMBER(IMGSHIFT, nX, Limits("image shift back across (0.1 mm)", "@PJL SET BACKSHIFTX")),
    SF_MEMBER(IMGSHIFT, nY, Limits("image shift back down (0.1 mm)", "@PJL SET BACKSHIFTY")),
    SF_MEMBER(IMGSHIFT, nInterval, AnyValue("-")),
    SF_MEMBER(IMGSHIFT, nOffset, AnyValue("-")),
    SF_MEMBER(IMGSHIFT, nX_Inch, Limits("image shift back across (0.001 inch)", "-")),
    SF_MEMBER(IMGSHIFT, nY_Inch, Limits("image shift back down (0.001 inch)", "-")),
    SF_MEMBER(IMGSHIFT, nInterval_Inch, AnyValue("-")),
    SF_MEMBER(IMGSHIFT, nOffset_Inch, AnyValue("-")),
};

// A colour profile choice: its name as shown, its name on the device (which the job's profile
// command carries) and where it lies.
#define PROFREF_MEMBERS(array, job)                                                                                    \
    constexpr SourceField array[] = {                                                                                  \
        SF_MEMBER(PROFREF, szProfileName, Text(40, "-", TextCarry::PjlString)),                                        \
        SF_MEMBER(PROFREF, szDownloadName, Text(40, job, TextCarry::PjlString)),                                       \
        SF_MEMBER(PROFREF, dwSrcType, List("profile locations", "-")),                                                 \
    }
PROFREF_MEMBERS(kSimProfileMembers, "@PJL SET SIMULATIONPROFILE");
PROFREF_MEMBERS(kDestProfileMembers, "@PJL SET DESTINATIONPROFILE");
PROFREF_MEMBERS(kCharRGBMembers, "@PJL SET TEXTRGBSOURCE");
PROFREF_MEMBERS(kImageRGBMembers, "@PJL SET IMAGERGBSOURCE");
PROFREF_MEMBERS(kGraphRGBMembers, "@PJL SET GRAPHICSRGBSOURCE");
PROFREF_MEMBERS(kCharDestMembers, "@PJL SET TEXTDESTINATIONPROFILE");
PROFREF_MEMBERS(kImageDestMembers, "@PJL SET IMAGEDESTINATIONPROFILE");
PROFREF_MEMBERS(kGraphDestMembers, "@PJL SET GRAPHICSDESTINATIONPROFILE");
#undef PROFREF_MEMBERS

constexpr SourceField kWmInfoMembers[] = {
    SF_MEMBER(WMINFO, szKey, Text(31, "-")),
    SF_MEMBER(WMINFO, szWmkTitle, Text(31, "-")),
    SF_MEMBER(WMINFO, szWmkStr, Text(60, "SetCursor, Text", TextCarry::Drawn)),
    SF_MEMBER(WMINFO, szFontName, Text(31, "SetCursor, SetFont, Text")),
    SF_MEMBER(WMINFO, nStyle, Feature("WM_Style", "SetFont")),
    SF_MEMBER(WMINFO, wSize, Range(7, 600, "SetCursor, SetFont, Text, ...")),
    SF_MEMBER(WMINFO, crColor, Feature("WM_Color", "SetColorSpace")),
    SF_MEMBER(WMINFO, nAngle, Range(-180, 180, "SetCursor, Text, SetCharAngle")),
    SF_MEMBER(WMINFO, ptWmkPos.x, Range(-100, 100, "SetCursor")),
    SF_MEMBER(WMINFO, ptWmkPos.y, Range(-100, 100, "SetCursor")),
    SF_MEMBER(WMINFO, ptStrPOS.x, AnyValue("-")),
    SF_MEMBER(WMINFO, ptStrPOS.y, AnyValue("-")),
    SF_MEMBER(WMINFO, wFrame, Feature("WM_Box", "drawn on the page")),
    SF_MEMBER(WMINFO, bBkGrnd, Feature("WM_Transparent", "BeginRastPattern, EndRastPattern, ReadRastPattern, ...")),
    SF_MEMBER(WMINFO, bFstPg, Feature("WM_FirstPage", "NewPath, SetBrushSource, SetCursor, ..., drawn on the page")),
    SF_MEMBER(WMINFO, bMultiStamp, Feature("WM_Repeat", "drawn on the page")),
};

// Every field of the block in byte order.
constexpr SourceField kSourceFields[] = {
    // Header.
    SF_FIELD(dwSize, Fixed()),
    SF_BYTES(dwSignature, Fixed()),
    SF_FIELD(dwVersion, Fixed()),
    SF_FIELD(dwOEMDevSize, Fixed()),
    SF_FIELD(szModelCode, Fixed()),
    SF_FIELD(szPDLName, Fixed()),
    SF_FIELD(bPassthruOff, AnyValue("-")),
    SF_PAD(byPad52),
    SF_HANDLE(hPrinter, Fixed()),

    // Paper.
    SF_FIELD(nOrientation, Feature("Orientation", "BeginPage")),
    SF_PAD(byPad65),
    SF_FIELD(nPaperSize, Feature("PaperSize", "BeginPage, SetPageOrigin")),
    SF_FIELD(sizPaper.cx, Range(0, 32767, "-")),
    SF_FIELD(sizPaper.cy, Range(0, 32767, "-")),
    SF_FIELD(rcMargin.left, Range(0, 32767, "-")),
    SF_FIELD(rcMargin.top, Range(0, 32767, "-")),
    SF_FIELD(rcMargin.right, Range(0, 32767, "-")),
    SF_FIELD(rcMargin.bottom, Range(0, 32767, "-")),
    SF_FIELD(byUnitInUserDefPaper, Range(0, 1, "@PJL SET PAPERLENGTH, @PJL SET PAPERUNIT, @PJL SET PAPERWIDTH")),
    SF_FIELD(sizInUserDefPaperMM.cx,
             Limits("user paper width (0.1 mm)", "@PJL SET PAPERWIDTH, BeginPage, drawn on the page")),
    SF_FIELD(sizInUserDefPaperMM.cy,
             Limits("user paper length (0.1 mm)", "@PJL SET PAPERLENGTH, BeginPage, drawn on the page")),
    SF_PAD(byPad85),
    SF_FIELD(sizInUserDefPaperIN.cx, Limits("user paper width (0.01 inch)", "@PJL SET PAPERWIDTH, BeginPage")),
    SF_FIELD(sizInUserDefPaperIN.cy, Limits("user paper length (0.01 inch)", "@PJL SET PAPERLENGTH, BeginPage")),
    SF_FIELD(nOutPaperSize, Feature("OutPaperSize", "BeginPage, SetClipToPage, SetPageOrigin, ..., drawn on the page")),
    SF_FIELD(sizOutPaper.cx, Range(0, 32767, "-")),
    SF_FIELD(sizOutPaper.cy, Range(0, 32767, "-")),
    SF_FIELD(byUnitOutUserDefPaper, Range(0, 1, "-")),
    SF_FIELD(sizOutUserDefPaperMM.cx, Limits("user paper width (0.1 mm)",
                                             "@PJL SET PAPERWIDTH, BeginPage, SetPageOrigin, ..., drawn on the page")),
    SF_FIELD(sizOutUserDefPaperMM.cy, Limits("user paper length (0.1 mm)",
                                             "@PJL SET PAPERLENGTH, BeginPage, SetPageOrigin, ..., drawn on the page")),
    SF_PAD(byPad107),
    SF_FIELD(sizOutUserDefPaperIN.cx, Limits("user paper width (0.01 inch)", "-")),
    SF_FIELD(sizOutUserDefPaperIN.cy, Limits("user paper length (0.01 inch)", "-")),
    SF_FIELD(bScaleAuto, Feature("Zoom", "SetPageScale, drawn on the page")),
    SF_PAD(byPad117),
    SF_FIELD(nScale, Feature("ZoomValue", "SetPageScale")),
    SF_FIELD(nDefaultSource, Feature("InTray", "BeginPage")),
    SF_FIELD(nMediaType, List("MediaType", "-")),
    SF_RECORD(PTInfoAuto, kPtInfoMembers),
    SF_RECORDS(PTInfoEach, kPtInfoMembers),
    SF_PAD(byPad597),

    // Copies, output method, secure print, box, legacy credentials.
    SF_FIELD(nCopies, Feature("Copies", "@PJL SET QTY")),
    SF_FIELD(bCollate, Feature("Collate", "@PJL SET QTY, EndPage")),
    SF_FIELD(bJobOffset, Feature("JobOffset", "@PJL SET JOBOFFSET")),
    SF_FIELD(nPrintPosition, Feature("PrintPosition", "@PJL SET PRINTPOSITION")),
    SF_FIELD(nOutputMethod, Feature("OutputMethod", "@PJL SET HOLD")),
    SF_FIELD(szSecurePrintID, Text(16, "@PJL SET HOLDKEYID", TextCarry::PjlString, "SecurePrintId")),
    SF_FIELD(szSecurePrintKey, Secret("@PJL SET HOLDKEY")),
    SF_FIELD(wSecurePrintKeyLen, Range(0, 73, "-")),
    SF_FIELD(szBoxFileName, Text(30, "@PJL SET BOXFILENAME", TextCarry::PjlString, "BoxFileName")),
    SF_FIELD(szBoxNum, Text(16, "@PJL SET BOXNUMBER", TextCarry::PjlString, "BoxNum")),
    SF_FIELD(bPaperOption1, Feature("PaperOption1", "-")),
    SF_FIELD(bPaperOption2, Feature("PaperOption2", "-")),
    SF_FIELD(bUserAuth, AnyValue("-")),
    SF_FIELD(nBoxHoldType, AnyValue("-")),
    SF_FIELD(szVXUserName, Text(192, "-")),
    SF_FIELD(szVXUserKey, Secret("-")),
    SF_FIELD(bAccountTrack, AnyValue("-")),
    SF_FIELD(szVXSectionName, Text(8, "-")),
    SF_FIELD(szVXSectionKey, Secret("-")),
    SF_PAD(byPad1041),
    SF_FIELD(nServerSetting, Feature("ServerSetting", "@PJL SET AUTHSERVERNUMBER")),
    SF_FIELD(szTreeDomainName, Text(80, "@PJL SET AUTHDOMAIN", TextCarry::PjlString)),
    SF_FIELD(szExpenseCode, Text(8, "@PJL SET EXPENSECODE", TextCarry::PjlString)),
    SF_FIELD(szExpenseCodeKey, Secret("@PJL SET EXPENSEPASSWORD")),
    SF_PAD(byPad1207),
    SF_FIELD(wExpenseCodeKeyLen, Range(0, 73, "-")),

    // Layout.
    SF_FIELD(bNup, Feature("Nup", "drawn on the page")),
    SF_FIELD(nNup, Feature("Nup_op", "drawn on the page")),
    SF_FIELD(nPageLayout, Feature("NupStyle", "SetPageOrigin, drawn on the page")),
    SF_FIELD(bNupBorder_ui, Feature("BorderLine", "Rectangle, SetBrushSource, SetClipToPage, ...")),
    SF_FIELD(bPageBorder, Feature("BorderLine_op", "Rectangle, LinePath, NewPath, ...")),
    SF_FIELD(nPosterMarginLine, Feature("PosterMarginLine", "NewPath, PaintPath, PopGS, ...")),
    SF_FIELD(bRotate180, Feature("Rotate180", "BeginPage")),
    SF_FIELD(bStopBlankPaper, Feature("SaveBlankPaper", "SetClipToPage")),
    SF_FIELD(bChapterMode, Feature("Chapter", "@PJL SET CHAPTER, @PJL SET CHAPTERPAGES")),
    SF_FIELD(szChapterPage, Pages(160, "@PJL SET CHAPTERPAGES", TextCarry::PjlString)),
    SF_FIELD(nDuplex, Feature("DoubleSides", "@PJL SET DUPLEX, BeginPage")),
    SF_FIELD(nBookletOrder, Feature("BookletBinding", "SetClipToPage, SetPageDefaultCTM, SetPageOrigin, ...")),
    SF_FIELD(bBookletBorder, Feature("BookletBorder", "drawn on the page")),
    SF_FIELD(bPrintOrder, AnyValue("-")),
    SF_FIELD(byNupPages, AnyValue("-")),
    SF_FIELD(byNupOrder, AnyValue("-")),
    SF_FIELD(bNupBorder, AnyValue("-")),
    SF_FIELD(byPosterPages, AnyValue("-")),
    SF_FIELD(bPosterBorder, AnyValue("-")),
    SF_FIELD(byBookletOrder, AnyValue("-")),
    SF_FIELD(wBookletSheets, AnyValue("-")),
    SF_FIELD(wBookletMargin, AnyValue("-")),
    SF_FIELD(bBinding, Feature("BindingShift", "SetPageOrigin")),
    SF_FIELD(nBinding, List("binding edges", "@PJL SET BINDINGSIDE")),
    SF_FIELD(bBindingSame, Feature("BindShift_Same", "-")),
    SF_FIELD(byBindingUnit, Range(0, 1, "-")),
    SF_FIELD(nBindingUp, Limits("binding shift front (mm)", "SetPageOrigin, drawn on the page")),
    SF_FIELD(nBindingDown, Limits("binding shift back (mm)", "SetPageOrigin")),
    SF_FIELD(nBindingUp_Inch, Limits("binding shift front (0.01 inch)", "-")),
    SF_FIELD(nBindingDown_Inch, Limits("binding shift back (0.01 inch)", "-")),
    SF_FIELD(nBindingMode, Range(0, 1, "SetPageOrigin, SetPageScale")),
    SF_FIELD(bImgShift, Feature("ImageShift", "@PJL SET BACKSHIFTX, @PJL SET BACKSHIFTY, @PJL SET FRONTSHIFTX, ...")),
    SF_FIELD(byImageShiftUnit, Range(0, 1, "-")),
    SF_FIELD(nImgShiftSetting, Feature("ImgShiftMFP_Setup", "@PJL SET IMAGESHIFT")),
    SF_RECORD(ImgShiftFronSide, kImgShiftFrontMembers),
    SF_RECORD(ImgShiftBackSide, kImgShiftBackMembers),
    SF_FIELD(bImgShiftBackAuto, Feature("ImgShiftMFP_Auto", "-")),
    SF_PAD(byPad1447),
    SF_FIELD(nFrontImgShiftGap, AnyValue("-")),
    SF_FIELD(nFrontImgShiftOutOfs, AnyValue("-")),
    SF_FIELD(nBackImgShiftGap, AnyValue("-")),
    SF_FIELD(nBackImgShiftOutOfs, AnyValue("-")),

    // Finishing, output tray, covers.
    SF_FIELD(bStaple, Feature("Staple", "@PJL SET STAPLE")),
    SF_FIELD(nStapleMode, Feature("Staple_op", "@PJL SET STAPLE, @PJL SET STAPLEEDGE")),
    SF_FIELD(bPunch, Feature("HolePunch", "@PJL SET PUNCH, @PJL SET PUNCHHOLE")),
    SF_FIELD(nPunchNum, Feature("HolePunch_op", "@PJL SET PUNCH, @PJL SET PUNCHHOLE")),
    SF_FIELD(nOutBin, Feature("OutputTray", "@PJL SET OUTBIN")),
    SF_FIELD(nOutputMode, Feature("OutputOrder", "@PJL SET OUTPUTFACE, @PJL SET OUTPUTORDER")),
    SF_FIELD(bCenterStapleFold, Feature("CenterStaple", "@PJL SET FOLD, @PJL SET STAPLE")),
    SF_FIELD(bCenterErase, Feature("CenterErase", "@PJL SET CENTERERASE")),
    SF_FIELD(bFolding, Feature("Folding", "@PJL SET FOLD")),
    SF_FIELD(nFoldingMode, Feature("Folding_op", "@PJL SET FOLD")),
    SF_FIELD(bMusenToji, Feature("AdhesiveBind", "@PJL SET BINDING")),
    SF_FIELD(bTrim, Feature("Trim", "@PJL SET TRIM")),
    SF_FIELD(bLayout, Feature("Combination", "@PJL SET COMBINATION")),
    SF_FIELD(nLayoutMode, Feature("Combination_op", "@PJL SET COMBINATION")),
    SF_FIELD(bPageLoop, Feature("DivideOutput", "@PJL SET JOBSEPARATION, @PJL SET PAGESPERSET")),
    SF_FIELD(nPageLoopNum, Feature("DivideFinish", "@PJL SET PAGESPERSET")),
    SF_FIELD(bPileMode, Feature("PileMode", "@PJL SET PILEMODE")),
    SF_FIELD(bTandem, Feature("Tandem", "@PJL SET TANDEM")),
    SF_FIELD(bPaperArrangement, Feature("PaperArrangement", "@PJL SET PAPERARRANGEMENT")),
    SF_FIELD(bFrontCover, Feature("FrontCover", "BeginPage, EndPage, SetClipToPage, drawn on the page")),
    SF_FIELD(nFrontCoverMode, Feature("FrontCover_op", "BeginPage, EndPage, drawn on the page")),
    SF_PAD(byPad1479),
    SF_FIELD(nFrontCoverTray, Feature("FCoverTray", "BeginPage")),
    SF_FIELD(bBackCover, Feature("BackCover", "BeginPage, EndPage, SetClipToPage, drawn on the page")),
    SF_FIELD(nBackCoverMode, Feature("BackCover_op", "BeginPage, EndPage, drawn on the page")),
    SF_FIELD(nBackCoverTray, Feature("BCoverTray", "BeginPage")),
    SF_FIELD(bOHP, Feature("OHP_Interleave", "@PJL SET OHPINTERLEAVE, @PJL SET OHPINTERLEAVETRAY")),
    SF_FIELD(nOHPMode, Feature("OHP_Interleave_op", "@PJL SET OHPINTERLEAVE")),
    SF_FIELD(nOHPTray, Feature("OHPIntTray", "@PJL SET OHPINTERLEAVETRAY")),
    SF_FIELD(CoverMFP.bPIFCover, Range(0, 1, "@PJL SET INSERTERFRONTCOVER")),
    SF_FIELD(CoverMFP.nPIFCoverTray, List("front cover inserter trays", "@PJL SET INSERTERFRONTCOVER")),
    SF_FIELD(CoverMFP.bPIBCover, Range(0, 1, "@PJL SET INSERTERBACKCOVER")),
    SF_FIELD(CoverMFP.nPIBCoverTray, List("back cover inserter trays", "@PJL SET INSERTERBACKCOVER")),
    SF_FIELD(CoverMFP.bUsePerPageSet, Feature("PerPageSetting", "@PJL SET PAGESET1, BeginPage")),
    SF_FIELD(CoverMFP.nPerPageList, Feature("PerPageSetting_op", "BeginPage")),

    // Watermark.
    SF_FIELD(bWmk, Feature("Watermark", "NewPath, SetCursor, SetFont, ..., drawn on the page")),
    SF_FIELD(wWmkListPos, Feature("Watermark_op", "-")),
    SF_RECORD(WmkInfo, kWmInfoMembers),

    // Header and footer, stamps, copy protect, date/time and page numbers.
    SF_FIELD(bHeadFooter,
             Feature("HeaderFooter", "@PJL SET FOOTERNUMBER, @PJL SET FOOTERSTARTNUMBER, @PJL SET HEADERFOOTER, ...")),
    SF_FIELD(bNumbering,
             Feature("HF_Numbering", "@PJL SET NUMBERING, @PJL SET NUMBERINGCOLOR, @PJL SET NUMBERINGDENSITY, ...")),
    SF_FIELD(nNumberingType, Feature("HF_Type", "@PJL SET NUMBERING")),
    SF_FIELD(nNumberingDensity, AnyValue("@PJL SET NUMBERINGDENSITY")),
    SF_FIELD(nNumberingColor, Feature("HF_Color", "@PJL SET NUMBERINGCOLOR")),
    SF_FIELD(nNumberingMode, Feature("HF_PagetoPrint", "@PJL SET NUMBERING")),
    SF_PAD(byPad1957),
    SF_FIELD(nNumberingStartNum, Range(1, 32767, "@PJL SET NUMBERINGSTART")),
    SF_FIELD(bDateStamp, AnyValue("@PJL SET DATEPRINT, @PJL SET DATEPRINTTYPE")),
    SF_FIELD(nDateStampType, AnyValue("-")),
    SF_FIELD(nDateStampMode, List("date stamp pages", "@PJL SET DATEPRINT")),
    SF_FIELD(bPageStamp, AnyValue("@PJL SET PAGEPRINT, @PJL SET PAGEPRINTFIRSTNUMBER, @PJL SET PAGEPRINTSTART")),
    SF_FIELD(nPageStampMode, List("page stamp pages", "@PJL SET PAGEPRINT")),
    SF_PAD(byPad1965),
    SF_FIELD(nPageStampStartPage, Range(1, 32767, "@PJL SET PAGEPRINTSTART")),
    SF_FIELD(nPageStampStartNum, Range(1, 32767, "@PJL SET PAGEPRINTFIRSTNUMBER")),
    SF_FIELD(nHFE_DevSetting, List("HFE_SelectDevSetting", "@PJL SET HEADERFOOTERPRESET")),
    SF_FIELD(bHFE_PrintHeader, Feature("HFE_PrintHeader", "@PJL SET HEADERNUMBER")),
    SF_FIELD(bHFE_PrintFooter, Feature("HFE_PrintFooter", "@PJL SET FOOTERNUMBER")),
    SF_PAD(byPad1974),
    SF_FIELD(dwHFE_StartNumber, Range(1, 99999999, "@PJL SET FOOTERSTARTNUMBER, @PJL SET HEADERSTARTNUMBER")),
    SF_FIELD(bHFE_Digit, Range(0, 1, "@PJL SET FOOTERNUMBER, @PJL SET HEADERNUMBER")),
    SF_FIELD(nHFE_PagetoPrint, List("HFE_PagetoPrint", "@PJL SET HEADERFOOTERPAGES")),
    SF_FIELD(nHFE_TextColor, Feature("HFE_TextColor", "@PJL SET HEADERFOOTERCOLOR")),
    SF_FIELD(bCopyProtect, Feature("CopyProtect", "@PJL SET COPYPROTECT, @PJL SET CPCOLOR, @PJL SET CPCONTRAST, ...")),
    SF_FIELD(bStamp, Feature("CP_StampText", "@PJL SET CPITEMS")),
    SF_FIELD(nStampType, Feature("CP_StampType", "@PJL SET CPITEMS")),
    SF_FIELD(nFixedStamp, Feature("CP_FixedStamp_op", "@PJL SET CPSTAMP")),
    SF_FIELD(nRecordStamp, Feature("CP_RegistStamp_op", "@PJL SET CPSTAMP")),
    SF_FIELD(bTimeDate, Feature("CP_DateTime", "@PJL SET CPDATE, @PJL SET CPITEMS, @PJL SET CPTIME")),
    SF_FIELD(nDateFormat, List("date formats", "-")),
    SF_FIELD(nTimeFormat, List("time formats", "-")),
    SF_FIELD(nPattern, Feature("CP_Pattern", "@PJL SET CPEFFECT")),
    SF_FIELD(nPatternSize, Feature("CP_PatternSize", "@PJL SET CPTEXTSIZE")),
    SF_FIELD(nAngle, Feature("CP_Angle", "@PJL SET CPTEXTANGLE")),
    SF_FIELD(bSerialNo, Feature("CP_SerialNumber", "@PJL SET CPITEMS")),
    SF_FIELD(bDistributionNumber,
             Feature("CPE_DistributionNumber", "@PJL SET CPITEMS, @PJL SET CPNUMBER, @PJL SET CPSTARTNUMBER")),
    SF_FIELD(bJobNumber, Range(0, 1, "@PJL SET CPITEMS")),
    SF_FIELD(bCompositeMethod, Feature("CPE_CompositeMethod", "@PJL SET CPMETHOD")),
    SF_FIELD(nCPE_CP_Placement, List("CPE_CP_Placement", "@PJL SET CPPLACEMENT")),
    SF_FIELD(nCPE_SS_Placement, List("CPE_SS_Placement", "@PJL SET CPPLACEMENT")),
    SF_FIELD(nBackPattern, List("CPE_CP_Pattern", "@PJL SET CPPATTERN")),
    SF_PAD(byPad2003),
    SF_FIELD(nCPE_CP_Color, List("CPE_CP_Color", "@PJL SET CPCOLOR")),
    SF_FIELD(nCPE_CP_Density, Range(-1, 1, "@PJL SET CPDENSITY")),
    SF_FIELD(nCPE_CP_Contrast, Range(-2, 2, "@PJL SET CPCONTRAST")),
    SF_FIELD(nCPE_SS_Color, Feature("CPE_SS_Color", "@PJL SET CPCOLOR")),
    SF_FIELD(nCPE_SS_Density, Range(-1, 1, "@PJL SET CPDENSITY")),
    SF_FIELD(DateTimePageNo.bDateTime,
             Feature("DateTime", "@PJL SET DATESTAMP, @PJL SET DATESTAMPCOLOR, @PJL SET DATESTAMPDATE, ...")),
    SF_FIELD(DateTimePageNo.nDT_PagetoPrint, Feature("DPE_DateTimePagetoPrint", "@PJL SET DATESTAMPPAGES")),
    SF_FIELD(DateTimePageNo.nDT_Color, Feature("DPE_DateTimeColor", "@PJL SET DATESTAMPCOLOR")),
    SF_FIELD(DateTimePageNo.nDT_Position, List("DPE_DateTimePosition", "@PJL SET DATESTAMPPOSITION")),
    SF_FIELD(DateTimePageNo.bPageNo,
             Feature("PageNumber", "@PJL SET PAGESTAMP, @PJL SET PAGESTAMPCOLOR, @PJL SET PAGESTAMPCOVER, ...")),
    SF_FIELD(DateTimePageNo.nPN_StartPage, Range(1, 99999, "@PJL SET PAGESTAMPSTART")),
    SF_FIELD(DateTimePageNo.nPN_StartNum, Range(1, 99999, "@PJL SET PAGESTAMPFIRSTNUMBER")),
    SF_FIELD(DateTimePageNo.bPN_PrintCoverCK, Range(0, 1, "@PJL SET PAGESTAMPCOVER")),
    SF_FIELD(DateTimePageNo.nPN_PrintCover, List("DPE_PageNumPrintCover", "@PJL SET PAGESTAMPCOVER")),
    SF_FIELD(DateTimePageNo.nPN_PrintNumColor, Feature("DPE_PageNumColor", "@PJL SET PAGESTAMPCOLOR")),
    SF_FIELD(DateTimePageNo.nPN_PrintNumPos, List("DPE_PageNumPosition", "@PJL SET PAGESTAMPPOSITION")),
    SF_FIELD(CP_DateTime.wDateFormat, List("DateFormat", "@PJL SET CPDATE")),
    SF_FIELD(CP_DateTime.bTimeFormat, Range(0, 1, "@PJL SET CPITEMS, @PJL SET CPTIME")),
    SF_FIELD(CP_DateTime.wTimeFormat, List("TimeFormat", "@PJL SET CPTIME")),
    SF_FIELD(DPE_DateTime.wDateFormat, List("DateFormat", "@PJL SET DATESTAMPDATE")),
    SF_FIELD(DPE_DateTime.bTimeFormat, Range(0, 1, "@PJL SET DATESTAMPTIME")),
    SF_FIELD(DPE_DateTime.wTimeFormat, List("TimeFormat", "@PJL SET DATESTAMPTIME")),
    SF_PAD(byPad2053),
    SF_FIELD(dwStartNumber, Range(1, 99999999, "@PJL SET CPSTARTNUMBER")),
    SF_FIELD(bDigit, Range(0, 1, "@PJL SET CPNUMBER")),

    // Overlay.
    SF_FIELD(bOverlay, Feature("Overlay", "BeginStream, EndStream, ExecStream, ..., drawn on the page")),
    SF_PAD(byPad2065),
    SF_FIELD(nFormListPos, Feature("Overlay_op", "BeginStream, EndStream, ExecStream, ...")),
    SF_FIELD(bCreateForm, Feature("Ovl_Create", "nothing printed")),
    // The id of an overlay stored on the device: a model with device overlays names it in a PJL line.
    SF_FIELD(szOvlFname_PS, Text(15, "-", TextCarry::PjlString)),
    SF_PAD(byPad2085),
    SF_FIELD(dwOvlSrcType, List("overlay form locations", "-")),
    SF_FIELD(nOverlay, Feature("Ovl_Pages", "ExecStream, PopGS, PushGS, ..., drawn on the page")),
    SF_FIELD(nFormLaying, Feature("Ovl_Placement", "drawn on the page")),

    // Colour.
    SF_FIELD(nColorMode, List("colour modes", "@PJL SET RENDERMODE, SetBrushSource, SetColorSpace, ...")),
    SF_FIELD(nColorMatch, List("ColorSetting", "@PJL SET COLORSETTING")),
    SF_FIELD(ColorAdjustMFP.nMatchSettings,
             Feature("ColAdj_Object", "@PJL SET COLORADJUSTMENT, @PJL SET FIGUREMATCHING, @PJL SET FIGURESCREEN, ...")),
    SF_FIELD(ColorAdjustMFP.nMatchType, Feature("ColAdj_EachObject_op", "-")),
    SF_FIELD(ColorAdjustMFP.MatchAll.nType, List("ColAdj_ColorMatchType", "@PJL SET MATCHTYPE")),
    SF_FIELD(ColorAdjustMFP.MatchAll.nBrightness, Limits("colour adjustment brightness", -9, 9, "@PJL SET BRIGHTNESS")),
    SF_FIELD(ColorAdjustMFP.MatchAll.nContrast, Limits("colour adjustment contrast", -9, 9, "@PJL SET CONTRAST")),
    SF_FIELD(ColorAdjustMFP.MatchAll.nSaturation, Limits("colour adjustment saturation", -9, 9, "@PJL SET SATURATION")),
    SF_FIELD(ColorAdjustMFP.BalanceAll.nCyan, Limits("colour balance", -9, 9, "@PJL SET CYANBALANCE")),
    SF_FIELD(ColorAdjustMFP.BalanceAll.nMagenta, Limits("colour balance", -9, 9, "@PJL SET MAGENTABALANCE")),
    SF_FIELD(ColorAdjustMFP.BalanceAll.nYellow, Limits("colour balance", -9, 9, "@PJL SET YELLOWBALANCE")),
    SF_FIELD(ColorAdjustMFP.BalanceAll.nBlack, Limits("colour balance", -9, 9, "@PJL SET BLACKBALANCE")),
    SF_FIELD(ColorAdjustMFP.OthersAll.nPureBlack, List("ColAdj_PureBlack", "@PJL SET PUREBLACK")),
    SF_FIELD(ColorAdjustMFP.OthersAll.nScreen, List("ColAdj_Screen", "@PJL SET SCREEN")),
    SF_FIELD(ColorAdjustMFP.OthersAll.nSmoothing, List("ColAdj_Smoothing", "@PJL SET SMOOTHIMAGE")),
    SF_FIELD(ColorAdjustMFP.EachText.Match.nType, List("ColAdj_ColorMatchType", "@PJL SET TEXTMATCHTYPE")),
    SF_FIELD(ColorAdjustMFP.EachText.Match.nBrightness,
             Limits("colour adjustment brightness", -9, 9, "@PJL SET TEXTBRIGHTNESS")),
    SF_FIELD(ColorAdjustMFP.EachText.Match.nContrast,
             Limits("colour adjustment contrast", -9, 9, "@PJL SET TEXTCONTRAST")),
    SF_FIELD(ColorAdjustMFP.EachText.Match.nSaturation,
             Limits("colour adjustment saturation", -9, 9, "@PJL SET TEXTSATURATION")),
    SF_FIELD(ColorAdjustMFP.EachText.Balance.nCyan, Limits("colour balance", -9, 9, "@PJL SET TEXTCYANBALANCE")),
    SF_FIELD(ColorAdjustMFP.EachText.Balance.nMagenta, Limits("colour balance", -9, 9, "@PJL SET TEXTMAGENTABALANCE")),
    SF_FIELD(ColorAdjustMFP.EachText.Balance.nYellow, Limits("colour balance", -9, 9, "@PJL SET TEXTYELLOWBALANCE")),
    SF_FIELD(ColorAdjustMFP.EachText.Balance.nBlack, Limits("colour balance", -9, 9, "@PJL SET TEXTBLACKBALANCE")),
    SF_FIELD(ColorAdjustMFP.EachText.Others.nPureBlack, List("ColAdj_PureBlack", "@PJL SET TEXTPUREBLACK")),
    SF_FIELD(ColorAdjustMFP.EachText.Others.nScreen, List("ColAdj_Screen", "@PJL SET TEXTSCREEN")),
    SF_FIELD(ColorAdjustMFP.EachText.Others.nSmoothing, List("ColAdj_Smoothing", "-")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Match.nType, List("ColAdj_ColorMatchType", "@PJL SET PHOTOMATCHTYPE")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Match.nBrightness,
             Limits("colour adjustment brightness", -9, 9, "@PJL SET PHOTOBRIGHTNESS")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Match.nContrast,
             Limits("colour adjustment contrast", -9, 9, "@PJL SET PHOTOCONTRAST")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Match.nSaturation,
             Limits("colour adjustment saturation", -9, 9, "@PJL SET PHOTOSATURATION")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Balance.nCyan, Limits("colour balance", -9, 9, "@PJL SET PHOTOCYANBALANCE")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Balance.nMagenta,
             Limits("colour balance", -9, 9, "@PJL SET PHOTOMAGENTABALANCE")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Balance.nYellow, Limits("colour balance", -9, 9, "@PJL SET PHOTOYELLOWBALANCE")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Balance.nBlack, Limits("colour balance", -9, 9, "@PJL SET PHOTOBLACKBALANCE")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Others.nPureBlack, List("ColAdj_PureBlack", "@PJL SET PHOTOPUREBLACK")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Others.nScreen, List("ColAdj_Screen", "@PJL SET PHOTOSCREEN")),
    SF_FIELD(ColorAdjustMFP.EachPhoto.Others.nSmoothing, List("ColAdj_Smoothing", "@PJL SET PHOTOSMOOTHIMAGE")),
    SF_FIELD(ColorAdjustMFP.EachEtc.nMatchBalance, Feature("ColAdj_MatchBalance", "@PJL SET FIGUREMATCHING")),
    SF_FIELD(ColorAdjustMFP.EachEtc.nScreenSmooth, Feature("ColAdj_ScreenSmooth", "@PJL SET FIGURESCREEN")),
    SF_FIELD(nSelectTwoColors, List("TwoColors", "@PJL SET TWOCOLOR")),
    SF_FIELD(ColorICM.nMethod, Feature("ICM_Method", "@PJL SET ICMMETHOD")),
    SF_FIELD(ColorICM.nIntent, Feature("ICM_Intent", "@PJL SET RENDERINGINTENT")),
    SF_FIELD(byResolution, Feature("Resolution", "@PJL SET BITSPERPIXEL, @PJL SET RESOLUTION, drawn on the page")),
    SF_PAD(byPad2137),
    SF_FIELD(nResoH, AnyValue("-")),
    SF_FIELD(nResoV, AnyValue("-")),
    SF_FIELD(nResoHV, AnyValue("-")),
    SF_FIELD(nResoBit, AnyValue("-")),
    SF_FIELD(nColorPattern, Feature("Pattern", "-")),
    SF_FIELD(nCompressMode, Feature("ImageCompression", "-")),
    SF_FIELD(bGlossyMode, Feature("GlossyMode", "@PJL SET GLOSSMODE")),
    SF_FIELD(bTonerSave, Feature("TonerSave", "@PJL SET ECONOMODE")),
    SF_FIELD(bPoint4Char, Feature("Point4Character", "@PJL SET SMALLTEXT")),
    SF_FIELD(bDiminBarcode, Feature("DiminBarcode", "@PJL SET THINBARCODE")),
    SF_FIELD(bColorSeparation, Feature("ColorSeparation", "@PJL SET COLORSEPARATION")),
    SF_FIELD(ColorImage.nColorChg, List("Img_RGBColorMatch", "@PJL SET IMAGEMATCHING")),
    SF_FIELD(ColorImage.nScreen, List("Img_Halftone", "@PJL SET IMAGESCREEN")),
    SF_FIELD(ColorImage.nMkBlack, List("Img_RGBGray", "@PJL SET IMAGEGRAY")),
    SF_FIELD(ColorImage.nDestProfile, AnyValue("-")),
    SF_FIELD(ColorChar.nColorChg, List("Text_RGBColorMatch", "@PJL SET TEXTMATCHING")),
    SF_FIELD(ColorChar.nScreen, List("Text_Halftone", "@PJL SET TEXTSCREEN")),
    SF_FIELD(ColorChar.nMkBlack, List("Text_RGBGray", "@PJL SET TEXTGRAY")),
    SF_FIELD(ColorChar.nDestProfile, AnyValue("-")),
    SF_FIELD(ColorGraphics.nColorChg, List("Graph_RGBColorMatch", "@PJL SET GRAPHICSMATCHING")),
    SF_FIELD(ColorGraphics.nScreen, List("Graph_Halftone", "@PJL SET GRAPHICSSCREEN")),
    SF_FIELD(ColorGraphics.nMkBlack, List("Graph_RGBGray", "@PJL SET GRAPHICSGRAY")),
    SF_FIELD(ColorGraphics.nDestProfile, AnyValue("-")),
    SF_FIELD(nColorGraphics, Feature("Graphics", "@PJL SET GRAPHICSCOLOR")),
    SF_FIELD(nSimProfileMode, List("simulation profiles", "@PJL SET SIMULATION")),
    SF_RECORD(SimProfile, kSimProfileMembers),
    SF_FIELD(nDestProfileMode, List("destination profiles", "@PJL SET DESTINATIONPROFILE")),
    SF_RECORD(DestProfile, kDestProfileMembers),
    SF_PAD(byPad2506),
    SF_FIELD(dwProfSrcType, List("profile locations", "-")),
    SF_FIELD(nCommonRGBColor, List("RGBProf", "@PJL SET RGBSOURCE")),
    SF_FIELD(nImageRGBColor, List("RGB source profiles", "@PJL SET IMAGERGBSOURCE")),
    SF_FIELD(nCharRGBColor, List("RGB source profiles", "@PJL SET TEXTRGBSOURCE")),
    SF_FIELD(nGraphicsRGBColor, List("RGB source profiles", "@PJL SET GRAPHICSRGBSOURCE")),
    SF_RECORD(CharRGBSc, kCharRGBMembers),
    SF_RECORD(ImageRGBSc, kImageRGBMembers),
    SF_RECORD(GraphRGBSc, kGraphRGBMembers),
    SF_FIELD(nCharDestColor, List("destination profiles", "@PJL SET TEXTDESTINATIONPROFILE")),
    SF_FIELD(nImageDestColor, List("destination profiles", "@PJL SET IMAGEDESTINATIONPROFILE")),
    SF_FIELD(nGraphDestColor, List("destination profiles", "@PJL SET GRAPHICSDESTINATIONPROFILE")),
    SF_RECORD(CharDestSc, kCharDestMembers),
    SF_RECORD(ImageDestSc, kImageDestMembers),
    SF_RECORD(GraphDestSc, kGraphDestMembers),
    SF_FIELD(bMatchPaperColor, List("paper colour matching choices", "@PJL SET MATCHPAPERCOLOR")),
    SF_PAD(byPad3535),
    SF_FIELD(nSimCMYKGray, List("simulation greys", "@PJL SET SIMULATIONGRAY")),
    SF_FIELD(nJpegCompressRatio, Range(0, 100, "-")),
    SF_FIELD(nJpegSamplingRate, Range(0, 2, "-")),

    // Fonts.
    SF_FIELD(nTTFont, Feature("FontSubstitute", "drawn on the page")),
    SF_FIELD(nFontDownLoad, Feature("FontDownload", "drawn on the page")),
    SF_ARRAY(SubTTFontName, Text(31, "drawn on the page")),
    SF_ARRAY(bySubPrnFontIndex, AnyValue("SetFont")),
    SF_ARRAY(SubPrnFontName, Text(31, "-")),
    SF_PAD(byPad5297),
    SF_FIELD(SubFontEntryNum, Range(0, 27, "drawn on the page")),
    SF_ARRAY(SubTTFontNameNumber, Range(0, 8160, "drawn on the page")),

    // Application switch.
    SF_FIELD(bPPTRmvWhiteBkg, Feature("OverlayForPPT", "-")),

    // Initialize page and job credentials.
    SF_FIELD(bInitUserAuth, Feature("UserAuthentication", "-")),
    SF_FIELD(bInitAccountTrack, Feature("AccountTrack", "-")),
    SF_FIELD(bEmailNotify, Feature("EmailNotify", "@PJL SET NOTIFYADDRESS, @PJL SET NOTIFYEMAIL")),
    SF_FIELD(szEmailAddress, Text(128, "@PJL SET NOTIFYADDRESS", TextCarry::PjlString)),
    SF_FIELD(byUserType, Feature("UserAuthentication_RB", "@PJL SET USERAUTH")),
    SF_PAD(byPad5545),
    SF_FIELD(szUserName, LoginText(80, "@PJL SET AUTHUSER", "RecipientUserName")),
    SF_FIELD(szUserPass, Secret("@PJL SET AUTHPASSWORD")),
    SF_PAD(byPad5789),
    SF_FIELD(wUserPassLen, Range(0, 81, "-")),
    SF_FIELD(szDepartmentName, LoginText(8, "@PJL SET ACCOUNTNAME", "DepartmentName")),
    SF_FIELD(szDepartmentPass, Secret("@PJL SET ACCOUNTPASSWORD")),
    SF_FIELD(wDepartmentPassLen, Range(0, 73, "-")),
    SF_FIELD(szDepartmentCode, Text(4, "@PJL SET ACCESSNUMBER")),
    SF_PAD(byPad5881),

    // Interim authentication.
    SF_FIELD(nInterimAuthValue, AnyValue("-")),
    SF_FIELD(szInterimAuthText, Text(31, "-")),
    SF_FIELD(nInterimCtrlCount, Range(0, 10, "@PJL SET AUTHITEMS")),
    SF_BYTES(InterimCtrl, Secret("@PJL SET AUTHITEM1ID, @PJL SET AUTHITEM1TYPE, @PJL SET AUTHITEM1VALUE, ...")),
    SF_FIELD(szInterimScreenID, Text(31, "@PJL SET AUTHSCREEN", TextCarry::PjlString)),
    SF_PAD(byReserved7694),

    // Tail.
    SF_FIELD(bDraftPrint, AnyValue("@PJL SET DRAFTMODE")),
    SF_FIELD(nLowDensity, List("low-density levels", "@PJL SET LOWDENSITY")),
    SF_FIELD(nSmoothing, List("smoothing choices", "@PJL SET SMOOTHING")),
    SF_FIELD(sizServerPaper.cx, Range(0, 32767, "-")),
    SF_FIELD(sizServerPaper.cy, Range(0, 32767, "-")),
    SF_FIELD(bLandscape270, Range(0, 1, "-")),
    SF_FIELD(byDevFontCount, AnyValue("drawn on the page")),
    SF_FIELD(byEasySetKind, AnyValue("-")),
    SF_FIELD(szEasySetName, Text(31, "-")),
    SF_FIELD(szHostExeName, Text(15, "-")),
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
                      bool indexed, size_t offset, size_t width, SettingsFieldType type, const SettingRule& rule)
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
    row.rule = rule;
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
                AddRow(t, n, f, nullptr, i, indexed, base, f.width, f.type, f.rule);
                continue;
            }
            for (size_t m = 0; m < f.memberCount; ++m) {
                const SourceField& member = f.members[m];
                AddRow(t, n, f, &member, i, indexed, base + member.offset, member.width, member.type, member.rule);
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

// The values a type holds.
constexpr bool TypeHolds(SettingsFieldType type, LONG min, LONG max)
{
    switch (type) {
    case SettingsFieldType::U8:
        return min >= 0 && max <= 255;
    case SettingsFieldType::I8:
        return min >= -128 && max <= 127;
    case SettingsFieldType::U16:
        return min >= 0 && max <= 65535;
    case SettingsFieldType::I16:
        return min >= -32768 && max <= 32767;
    case SettingsFieldType::I32:
    case SettingsFieldType::U32:
        return true;
    default:
        return false;
    }
}

// Every field's values fit its type: a range within what the type holds, a text's characters
// below its width (the terminator's place), a source for what a feature, list or dialog gives,
// and a job command for everything taken from outside; padding takes nothing.
constexpr bool RulesFit()
{
    for (const SettingsField& row : kTable.rows) {
        const SettingRule& r = row.rule;
        if (row.name[0] == '\0' || r.values == SettingValues::Fixed) {
            if (row.name[0] == '\0' && r.values != SettingValues::Fixed) {
                return false;
            }
            continue;
        }
        if (r.job == nullptr || r.job[0] == '\0') {
            return false;
        }
        // Only a text has a way to the job; only one that has a way goes through the code page.
        if ((r.carry != TextCarry::None || r.throughCodePage) && r.values != SettingValues::Text &&
            r.values != SettingValues::Pages) {
            return false;
        }
        if (r.throughCodePage && r.carry == TextCarry::None) {
            return false;
        }
        const size_t chars = row.type == SettingsFieldType::Text8    ? row.width
                             : row.type == SettingsFieldType::Text16 ? row.width / 2
                                                                     : 0;
        switch (r.values) {
        case SettingValues::Text:
        case SettingValues::Pages:
            if (chars == 0 || r.max <= 0 || static_cast<size_t>(r.max) >= chars) {
                return false;
            }
            break;
        case SettingValues::Secret:
            if (row.type != SettingsFieldType::Bytes && row.type != SettingsFieldType::Text8) {
                return false;
            }
            break;
        case SettingValues::Range:
            if (r.min > r.max || !TypeHolds(row.type, r.min, r.max)) {
                return false;
            }
            break;
        case SettingValues::Feature:
        case SettingValues::List:
        case SettingValues::Limits:
            if (r.source == nullptr || r.source[0] == '\0' || !TypeHolds(row.type, 0, 0)) {
                return false;
            }
            break;
        default:
            if (!TypeHolds(row.type, 0, 0)) {
                return false;
            }
            break;
        }
    }
    return true;
}

static_assert(kTable.namesFit, "a field name is longer than kSettingsFieldNameMax - 1");
static_assert(RulesFit(),
              "a field whose values do not fit its type, without a job command, or a way to the job for no text");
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
