/*
 * Builds, while compiling, the table that ties settings keys to the fields of OEMDEV, and from it
 * the list of single keys in the byte order of the block. The source rows carry offsets, types,
 * counts and strides written by hand, next to the same facts taken from the structure by the
 * compiler. The checks compare the two, the table keeps only the hand-written half, and the order
 * expands array rows into one slot per element. A row that disagrees with the structure, or an
 * expansion with a wrong count or an overlap, stops the build. At run time nothing is computed:
 * the two functions at the end hand out views of constants.
 */
#include "dproc/settings_file/oemdev_keys.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "common/settings/oemdev.h"
#include "dproc/settings_file/setting_rec.h"

namespace {

// The row macros paste the last part of these names after kGate, so a row can say just None,
// Paper, Copies or Trays. A row with a new gate needs a constant of that pattern here first.
constexpr BYTE kGateNone = kNoContentGate;
constexpr BYTE kGatePaper = CONTENT_Paper;
constexpr BYTE kGateCopies = CONTENT_Copies;
constexpr BYTE kGateTrays = CONTENT_TrayMedia;

// A row with what the compiler knows of the member it names, for the checks below.
struct SourceRow {
    // The only part that outlives the checks; MakeTable copies it and drops the rest.
    OemDevKey row;
    // Made from the macro's array argument, while the key of such a row is typed separately as a
    // string; KeyNamesArray compares the two to catch a key that names another array.
    const char* arrayName;   // array rows: the array's name (null for single rows, keyed by the name)
    const char* memberName;  // record-member rows: the member's name
    // Comes from offsetof, to be held against the offset typed in the row. For array rows it is
    // the place of element 0.
    size_t memberOffset;
    size_t memberSize;    // of one element
    // Not the same as the size for a member of a record: PTInfoEach[%d].nValue is 4 bytes wide but
    // repeats every 43 bytes, the size of the whole record. Single rows have 0 here.
    size_t memberStride;  // from element 0 to element 1
    // Taken from the declared extent of the array, so shortening or lengthening the array in
    // OEMDEV shows up as a mismatch with the typed count. Single rows have 1.
    size_t memberCount;   // elements of the array
    // Has to be worked out inside the row macro, the last place where the member's C++ type is
    // known; from then on only its size and offset are left.
    bool typeFits;
};

// The type of a member named by a path such as PTInfoEach[0].nValue. The expression is never
// evaluated, so no OEMDEV object is needed. A text field gives its whole array type, which makes
// sizeof the size of the field and not of one character.
#define OEM_TYPE(m) std::remove_cvref_t<decltype(std::declval<OEMDEV&>().m)>
// Removes only the outermost dimension: an element of SubTTFontName is still an array, 32 bytes
// long, and counts as one text.
#define OEM_ELEMENT(a) std::remove_extent_t<OEM_TYPE(a)>

// clang-format off
// A plain field or a member of an embedded record: its key is its name.
#define K(m, off, T, gate, ...)                                                                                        \
    SourceRow{{#m, off, FieldType::T, sizeof(OEM_TYPE(m)), 1, 0, OemKeyShape::Single, kGate##gate, {__VA_ARGS__}},    \
              nullptr, nullptr, offsetof(OEMDEV, m), sizeof(OEM_TYPE(m)), 0, 1,                                        \
              FieldTypeFits<OEM_TYPE(m)>(FieldType::T)}
// An array of fields.
#define KA(key, a, off, T, count, stride, gate, ...)                                                                   \
    SourceRow{{key, off, FieldType::T, sizeof(OEM_ELEMENT(a)), count, stride, OemKeyShape::Array, kGate##gate,         \
               {__VA_ARGS__}},                                                                                         \
              #a, nullptr, offsetof(OEMDEV, a[0]), sizeof(OEM_ELEMENT(a)),                                             \
              offsetof(OEMDEV, a[1]) - offsetof(OEMDEV, a[0]), std::extent_v<OEM_TYPE(a)>,                             \
              FieldTypeFits<OEM_ELEMENT(a)>(FieldType::T)}
// A member of an array of records.
#define KR(key, a, m, off, T, count, stride, gate, ...)                                                                \
    SourceRow{{key, off, FieldType::T, sizeof(OEM_TYPE(a[0].m)), count, stride, OemKeyShape::RecordMember,             \
               kGate##gate, {__VA_ARGS__}},                                                                            \
              #a, #m, offsetof(OEMDEV, a[0].m), sizeof(OEM_TYPE(a[0].m)),                                              \
              offsetof(OEMDEV, a[1].m) - offsetof(OEMDEV, a[0].m), std::extent_v<OEM_TYPE(a)>,                         \
              FieldTypeFits<OEM_TYPE(a[0].m)>(FieldType::T)}

// The order of the rows is part of the data: they must climb through the block, and the rows of
// one record array must stand together with the same count, because MakeOrder expands them as a
// group. The typed offsets are those of element 0, so PTInfoEach[3].nValue lies at 199 + 3 * 43 =
// 328. Some fields lie at odd offsets, such as the 16-bit sizInUserDefPaperMM.cx at 81, so a
// pointer into the block must not be taken as aligned for its type. Gaps between rows are allowed;
// they are bytes without a key.
constexpr SourceRow kSourceRows[] = {
    K(bPassthruOff, 48, I32, None),
    K(nOrientation, 64, U8, Paper, "Orientation"),
    K(nPaperSize, 66, I16, Paper, "PaperSize"),
    K(sizPaper.cx, 68, I16, Paper),
    K(sizPaper.cy, 70, I16, Paper),
    K(rcMargin.left, 72, I16, Paper),
    K(rcMargin.top, 74, I16, Paper),
    K(rcMargin.right, 76, I16, Paper),
    K(rcMargin.bottom, 78, I16, Paper),
    K(byUnitInUserDefPaper, 80, U8, None),
    K(sizInUserDefPaperMM.cx, 81, I16, None, "UserPaper_Width"),
    K(sizInUserDefPaperMM.cy, 83, I16, None, "UserPaper_Length"),
    K(sizInUserDefPaperIN.cx, 88, I32, None),
    K(sizInUserDefPaperIN.cy, 92, I32, None),
    K(nOutPaperSize, 96, I16, None, "OutPaperSize"),
    K(sizOutPaper.cx, 98, I16, None),
    K(sizOutPaper.cy, 100, I16, None),
    K(byUnitOutUserDefPaper, 102, U8, None),
    K(sizOutUserDefPaperMM.cx, 103, I16, None, "OutUserPaper_Width"),
    K(sizOutUserDefPaperMM.cy, 105, I16, None, "OutUserPaper_Length"),
    K(sizOutUserDefPaperIN.cx, 108, I32, None),
    K(sizOutUserDefPaperIN.cy, 112, I32, None),
    K(bScaleAuto, 116, U8, None, "Zoom"),
    K(nScale, 118, I16, None, "ZoomValue"),
    K(nDefaultSource, 120, I16, None, "InTray"),
    K(nMediaType, 122, I16, None, "MediaType"),
    K(PTInfoAuto.szKey, 124, Text8, Trays),
    K(PTInfoAuto.nValue, 156, I32, Trays),
    K(PTInfoAuto.nPaperType2, 160, I16, Trays, "MediaType"),
    K(PTInfoAuto.nPaperWeight, 162, I16, Trays, "MediaWeight"),
    K(PTInfoAuto.nPaperColor, 164, I16, Trays, "MediaColor"),
    K(PTInfoAuto.nPaperPrePunched, 166, U8, Trays),
    KR("PTInfoEach[%d].szKey", PTInfoEach, szKey, 167, Text8, 10, 43, Trays),
    KR("PTInfoEach[%d].nValue", PTInfoEach, nValue, 199, I32, 10, 43, Trays),
    KR("PTInfoEach[%d].nPaperType2", PTInfoEach, nPaperType2, 203, I16, 10, 43, Trays),
    KR("PTInfoEach[%d].nPaperWeight", PTInfoEach, nPaperWeight, 205, I16, 10, 43, Trays),
    KR("PTInfoEach[%d].nPaperColor", PTInfoEach, nPaperColor, 207, I16, 10, 43, Trays),
    KR("PTInfoEach[%d].nPaperPrePunched", PTInfoEach, nPaperPrePunched, 209, U8, 10, 43, Trays),
    K(nCopies, 598, U16, Copies, "Copies"),
    K(bCollate, 600, U8, None, "Collate"),
    K(bJobOffset, 601, U8, None, "JobOffset"),
    K(nPrintPosition, 602, U8, None, "PrintPosition"),
    K(bPaperOption1, 744, U8, None, "PaperOption1"),
    K(bPaperOption2, 745, U8, None, "PaperOption2"),
    K(bUserAuth, 746, U8, None),
    K(nBoxHoldType, 747, U8, None),
    K(szVXUserName, 748, Text8, None),
    K(szVXUserKey, 941, Text8, None),
    K(bAccountTrack, 1014, U8, None),
    K(szVXSectionName, 1015, Text8, None),
    K(szVXSectionKey, 1024, Text8, None),
    K(bNup, 1210, U8, None, "Nup"),
    K(nNup, 1211, U8, None, "Nup_op"),
    K(nPageLayout, 1212, U8, None, "NupStyle"),
    K(bNupBorder_ui, 1213, U8, None, "BorderLine"),
    K(bPageBorder, 1214, U8, None, "BorderLine_op"),
    K(nPosterMarginLine, 1215, U8, None, "PosterMarginLine"),
    K(bRotate180, 1216, U8, None, "Rotate180"),
    K(bStopBlankPaper, 1217, U8, None, "SaveBlankPaper"),
    K(bChapterMode, 1218, U8, None, "Chapter"),
    K(szChapterPage, 1219, Text8, None),
    K(nDuplex, 1380, U8, None, "DoubleSides"),
    K(nBookletOrder, 1381, U8, None, "BookletBinding"),
    K(bBookletBorder, 1382, U8, None, "BookletBorder"),
    K(bPrintOrder, 1383, U8, None),
    K(byNupPages, 1384, U8, None),
    K(byNupOrder, 1385, U8, None),
    K(bNupBorder, 1386, U8, None),
    K(byPosterPages, 1387, U8, None),
    K(bPosterBorder, 1388, U8, None),
    K(byBookletOrder, 1389, U8, None),
    K(wBookletSheets, 1390, U16, None),
    K(wBookletMargin, 1392, U16, None),
    K(bBinding, 1394, U8, None, "BindingShift"),
    K(nBinding, 1395, U8, None),
    K(bBindingSame, 1396, U8, None, "BindShift_Same"),
    K(byBindingUnit, 1397, U8, None, "BindShift_Unit"),
    K(nBindingUp, 1398, I16, None, "BindShift_Front"),
    K(nBindingDown, 1400, I16, None, "BindShift_Back"),
    K(nBindingUp_Inch, 1402, I16, None, "BindShift_Front"),
    K(nBindingDown_Inch, 1404, I16, None, "BindShift_Back"),
    K(nBindingMode, 1406, U8, None, "BindShift_Mode"),
    K(bImgShift, 1407, U8, None, "ImageShift"),
    K(byImageShiftUnit, 1408, U8, None, "ImgShiftMFP_Unit"),
    K(nImgShiftSetting, 1409, U8, None, "ImgShiftMFP_Setup"),
    K(ImgShiftFronSide.byHShift, 1410, U8, None, "ImgShiftMFP_FrontH_op"),
    K(ImgShiftFronSide.byVShift, 1411, U8, None, "ImgShiftMFP_FrontV_op"),
    K(ImgShiftFronSide.nX, 1412, I16, None, "ImgShiftMFP_FrontH"),
    K(ImgShiftFronSide.nY, 1414, I16, None, "ImgShiftMFP_FrontV"),
    K(ImgShiftFronSide.nInterval, 1416, I16, None),
    K(ImgShiftFronSide.nOffset, 1418, I16, None),
    K(ImgShiftFronSide.nX_Inch, 1420, I16, None, "ImgShiftMFP_FrontH"),
    K(ImgShiftFronSide.nY_Inch, 1422, I16, None, "ImgShiftMFP_FrontV"),
    K(ImgShiftFronSide.nInterval_Inch, 1424, I16, None),
    K(ImgShiftFronSide.nOffset_Inch, 1426, I16, None),
    K(ImgShiftBackSide.byHShift, 1428, U8, None, "ImgShiftMFP_BackH_op"),
    K(ImgShiftBackSide.byVShift, 1429, U8, None, "ImgShiftMFP_BackV_op"),
    K(ImgShiftBackSide.nX, 1430, I16, None, "ImgShiftMFP_BackH"),
    K(ImgShiftBackSide.nY, 1432, I16, None, "ImgShiftMFP_BackV"),
    K(ImgShiftBackSide.nInterval, 1434, I16, None),
    K(ImgShiftBackSide.nOffset, 1436, I16, None),
    K(ImgShiftBackSide.nX_Inch, 1438, I16, None, "ImgShiftMFP_BackH"),
    K(ImgShiftBackSide.nY_Inch, 1440, I16, None, "ImgShiftMFP_BackV"),
    K(ImgShiftBackSide.nInterval_Inch, 1442, I16, None),
    K(ImgShiftBackSide.nOffset_Inch, 1444, I16, None),
    K(bImgShiftBackAuto, 1446, U8, None, "ImgShiftMFP_Auto"),
    K(nFrontImgShiftGap, 1448, I16, None),
    K(nFrontImgShiftOutOfs, 1450, I16, None),
    K(nBackImgShiftGap, 1452, I16, None),
    K(nBackImgShiftOutOfs, 1454, I16, None),
    K(bStaple, 1456, U8, None, "Staple"),
    K(nStapleMode, 1457, U8, None, "Staple_op", "PerPageStaple"),
    K(bPunch, 1458, U8, None, "HolePunch"),
    K(nPunchNum, 1459, U8, None, "HolePunch_op", "PerPagePunch"),
    K(nOutBin, 1460, I16, None, "OutputTray"),
    K(nOutputMode, 1462, U8, None, "OutputOrder"),
    K(bCenterStapleFold, 1463, U8, None, "CenterStaple"),
    K(bCenterErase, 1464, U8, None, "CenterErase"),
    K(bFolding, 1465, U8, None, "Folding"),
    K(nFoldingMode, 1466, U8, None, "Folding_op"),
    K(bMusenToji, 1467, U8, None, "AdhesiveBind"),
    K(bTrim, 1468, U8, None, "Trim"),
    K(bLayout, 1469, U8, None, "Combination"),
    K(nLayoutMode, 1470, U8, None, "Combination_op"),
    K(bPageLoop, 1471, U8, None, "DivideOutput"),
    K(nPageLoopNum, 1472, I16, None, "DivideFinish"),
    K(bPileMode, 1474, U8, None, "PileMode"),
    K(bTandem, 1475, U8, None, "Tandem"),
    K(bPaperArrangement, 1476, U8, None, "PaperArrangement"),
    K(bFrontCover, 1477, U8, None, "FrontCover"),
    K(nFrontCoverMode, 1478, U8, None, "FrontCover_op"),
    K(nFrontCoverTray, 1480, I16, None, "FCoverTray"),
    K(bBackCover, 1482, U8, None, "BackCover"),
    K(nBackCoverMode, 1483, U8, None, "BackCover_op"),
    K(nBackCoverTray, 1484, I16, None, "BCoverTray"),
    K(bOHP, 1486, U8, None, "OHP_Interleave"),
    K(nOHPMode, 1487, U8, None, "OHP_Interleave_op"),
    K(nOHPTray, 1488, I16, None, "OHPIntTray"),
    K(CoverMFP.bPIFCover, 1490, U8, None, "PIFrontCover"),
    K(CoverMFP.nPIFCoverTray, 1491, I16, None, "PIFrontCover_op"),
    K(CoverMFP.bPIBCover, 1493, U8, None, "PIBackCover"),
    K(CoverMFP.nPIBCoverTray, 1494, I16, None, "PIBackCover_op"),
    K(CoverMFP.bUsePerPageSet, 1496, U8, None, "PerPageSetting"),
    K(CoverMFP.nPerPageList, 1497, I16, None, "PerPageSetting_op", "PerPageListName"),
    K(bWmk, 1499, U8, None, "Watermark"),
    K(wWmkListPos, 1500, U16, None, "Watermark_op"),
    K(WmkInfo.szKey, 1502, Text8, None),
    K(WmkInfo.szWmkTitle, 1534, Text16, None),
    K(WmkInfo.szWmkStr, 1598, Text16, None),
    K(WmkInfo.szFontName, 1856, Text16, None),
    K(WmkInfo.nStyle, 1920, I16, None, "WM_Style"),
    K(WmkInfo.wSize, 1922, U16, None, "WM_Size"),
    K(WmkInfo.crColor, 1924, I32, None, "WM_Color"),
    K(WmkInfo.nAngle, 1928, I16, None, "WM_Angle"),
    K(WmkInfo.ptWmkPos.x, 1930, I32, None, "WM_Pos_X"),
    K(WmkInfo.ptWmkPos.y, 1934, I32, None, "WM_Pos_Y"),
    K(WmkInfo.ptStrPOS.x, 1938, I32, None),
    K(WmkInfo.ptStrPOS.y, 1942, I32, None),
    K(WmkInfo.wFrame, 1946, U16, None, "WM_Box"),
    K(WmkInfo.bBkGrnd, 1948, U8, None, "WM_Transparent"),
    K(WmkInfo.bFstPg, 1949, U8, None, "WM_FirstPage"),
    K(WmkInfo.bMultiStamp, 1950, U8, None, "WM_Repeat"),
    K(bHeadFooter, 1951, U8, None, "HeaderFooter"),
    K(bNumbering, 1952, U8, None, "HF_Numbering"),
    K(nNumberingType, 1953, U8, None, "HF_Type"),
    K(nNumberingDensity, 1954, U8, None),
    K(nNumberingColor, 1955, U8, None, "HF_Color"),
    K(nNumberingMode, 1956, U8, None, "HF_PagetoPrint"),
    K(nNumberingStartNum, 1958, I16, None, "HF_StartNumber"),
    K(bDateStamp, 1960, U8, None),
    K(nDateStampType, 1961, U8, None),
    K(nDateStampMode, 1962, U8, None),
    K(bPageStamp, 1963, U8, None),
    K(nPageStampMode, 1964, U8, None),
    K(nPageStampStartPage, 1966, I16, None),
    K(nPageStampStartNum, 1968, I16, None),
    K(nHFE_DevSetting, 1970, I16, None),
    K(bHFE_PrintHeader, 1972, U8, None, "HFE_PrintHeader"),
    K(bHFE_PrintFooter, 1973, U8, None, "HFE_PrintFooter"),
    K(dwHFE_StartNumber, 1976, I32, None),
    K(bHFE_Digit, 1980, U8, None),
    K(nHFE_PagetoPrint, 1981, U8, None),
    K(nHFE_TextColor, 1982, I16, None, "HFE_TextColor"),
    K(bCopyProtect, 1984, U8, None, "CopyProtect"),
    K(bStamp, 1985, U8, None, "CP_StampText"),
    K(nStampType, 1986, U8, None, "CP_StampType"),
    K(nFixedStamp, 1987, U8, None, "CP_FixedStamp_op"),
    K(nRecordStamp, 1988, U8, None, "CP_RegistStamp_op"),
    K(bTimeDate, 1989, U8, None, "CP_DateTime"),
    K(nDateFormat, 1990, U8, None),
    K(nTimeFormat, 1991, U8, None),
    K(nPattern, 1992, U8, None, "CP_Pattern"),
    K(nPatternSize, 1993, U8, None, "CP_PatternSize"),
    K(nAngle, 1994, I16, None, "CP_Angle"),
    K(bSerialNo, 1996, U8, None, "CP_SerialNumber"),
    K(bDistributionNumber, 1997, U8, None, "CPE_DistributionNumber"),
    K(bJobNumber, 1998, U8, None, "CPE_JobNumber"),
    K(bCompositeMethod, 1999, U8, None, "CPE_CompositeMethod"),
    K(nCPE_CP_Placement, 2000, U8, None, "CPE_CP_Placement"),
    K(nCPE_SS_Placement, 2001, U8, None, "CPE_SS_Placement"),
    K(nBackPattern, 2002, U8, None, "CPE_CP_Pattern"),
    K(nCPE_CP_Color, 2004, I16, None, "CPE_CP_Color"),
    K(nCPE_CP_Density, 2006, I16, None, "CPE_CP_Density"),
    K(nCPE_CP_Contrast, 2008, I16, None),
    K(nCPE_SS_Color, 2010, I16, None, "CPE_SS_Color"),
    K(nCPE_SS_Density, 2012, I16, None, "CPE_SS_Density"),
    K(DateTimePageNo.bDateTime, 2014, U8, None, "DateTime", "DPE_DateTime"),
    K(DateTimePageNo.nDT_PagetoPrint, 2015, I16, None, "DPE_DateTimePagetoPrint"),
    K(DateTimePageNo.nDT_Color, 2017, I16, None, "DPE_DateTimeColor"),
    K(DateTimePageNo.nDT_Position, 2019, I16, None),
    K(DateTimePageNo.bPageNo, 2021, U8, None, "PageNumber", "DPE_PageNumber"),
    K(DateTimePageNo.nPN_StartPage, 2022, I32, None, "DPE_PageNumStartPage"),
    K(DateTimePageNo.nPN_StartNum, 2026, I32, None, "DPE_PageNumStartNum"),
    K(DateTimePageNo.bPN_PrintCoverCK, 2030, U8, None),
    K(DateTimePageNo.nPN_PrintCover, 2031, I16, None),
    K(DateTimePageNo.nPN_PrintNumColor, 2033, I16, None, "DPE_PageNumColor"),
    K(DateTimePageNo.nPN_PrintNumPos, 2035, I16, None),
    K(CP_DateTime.wDateFormat, 2037, U16, None),
    K(CP_DateTime.bTimeFormat, 2039, I32, None),
    K(CP_DateTime.wTimeFormat, 2043, U16, None),
    K(DPE_DateTime.wDateFormat, 2045, U16, None),
    K(DPE_DateTime.bTimeFormat, 2047, I32, None),
    K(DPE_DateTime.wTimeFormat, 2051, U16, None),
    K(dwStartNumber, 2056, I32, None),
    K(bDigit, 2060, I32, None),
    K(bOverlay, 2064, U8, None, "Overlay"),
    K(nFormListPos, 2066, I16, None, "Overlay_op"),
    K(bCreateForm, 2068, U8, None, "Ovl_Create"),
    K(szOvlFname_PS, 2069, Text8, None),
    K(dwOvlSrcType, 2088, I32, None),
    K(nOverlay, 2092, U8, None, "Ovl_Pages"),
    K(nFormLaying, 2093, U8, None, "Ovl_Placement"),
    K(nColorMode, 2094, U8, None, "SelectColor", "SelectColor_RB"),
    K(nColorMatch, 2095, U8, None, "ColorSetting"),
    K(ColorAdjustMFP.nMatchSettings, 2096, U8, None, "ColAdj_Object"),
    K(ColorAdjustMFP.nMatchType, 2097, U8, None, "ColAdj_EachObject_op"),
    K(ColorAdjustMFP.MatchAll.nType, 2098, U8, None, "ColAdj_ColorMatchType"),
    K(ColorAdjustMFP.MatchAll.nBrightness, 2099, I8, None, "ColAdj_Brightness"),
    K(ColorAdjustMFP.MatchAll.nContrast, 2100, I8, None, "ColAdj_Contrast"),
    K(ColorAdjustMFP.MatchAll.nSaturation, 2101, I8, None, "ColAdj_Saturation"),
    K(ColorAdjustMFP.BalanceAll.nCyan, 2102, I8, None, "ColAdj_Cyan"),
    K(ColorAdjustMFP.BalanceAll.nMagenta, 2103, I8, None, "ColAdj_Magenta"),
    K(ColorAdjustMFP.BalanceAll.nYellow, 2104, I8, None, "ColAdj_Yellow"),
    K(ColorAdjustMFP.BalanceAll.nBlack, 2105, I8, None, "ColAdj_Black"),
    K(ColorAdjustMFP.OthersAll.nPureBlack, 2106, I8, None, "ColAdj_PureBlack"),
    K(ColorAdjustMFP.OthersAll.nScreen, 2107, I8, None, "ColAdj_Screen"),
    K(ColorAdjustMFP.OthersAll.nSmoothing, 2108, I8, None, "ColAdj_Smoothing"),
    K(ColorAdjustMFP.EachText.Match.nType, 2109, U8, None, "ColAdj_ColorMatchType"),
    K(ColorAdjustMFP.EachText.Match.nBrightness, 2110, I8, None, "ColAdj_Brightness"),
    K(ColorAdjustMFP.EachText.Match.nContrast, 2111, I8, None, "ColAdj_Contrast"),
    K(ColorAdjustMFP.EachText.Match.nSaturation, 2112, I8, None, "ColAdj_Saturation"),
    K(ColorAdjustMFP.EachText.Balance.nCyan, 2113, I8, None, "ColAdj_Cyan"),
    K(ColorAdjustMFP.EachText.Balance.nMagenta, 2114, I8, None, "ColAdj_Magenta"),
    K(ColorAdjustMFP.EachText.Balance.nYellow, 2115, I8, None, "ColAdj_Yellow"),
    K(ColorAdjustMFP.EachText.Balance.nBlack, 2116, I8, None, "ColAdj_Black"),
    K(ColorAdjustMFP.EachText.Others.nPureBlack, 2117, I8, None, "ColAdj_PureBlack"),
    K(ColorAdjustMFP.EachText.Others.nScreen, 2118, I8, None, "ColAdj_Screen"),
    K(ColorAdjustMFP.EachText.Others.nSmoothing, 2119, I8, None, "ColAdj_Smoothing"),
    K(ColorAdjustMFP.EachPhoto.Match.nType, 2120, U8, None, "ColAdj_ColorMatchType"),
    K(ColorAdjustMFP.EachPhoto.Match.nBrightness, 2121, I8, None, "ColAdj_Brightness"),
    K(ColorAdjustMFP.EachPhoto.Match.nContrast, 2122, I8, None, "ColAdj_Contrast"),
    K(ColorAdjustMFP.EachPhoto.Match.nSaturation, 2123, I8, None, "ColAdj_Saturation"),
    K(ColorAdjustMFP.EachPhoto.Balance.nCyan, 2124, I8, None, "ColAdj_Cyan"),
    K(ColorAdjustMFP.EachPhoto.Balance.nMagenta, 2125, I8, None, "ColAdj_Magenta"),
    K(ColorAdjustMFP.EachPhoto.Balance.nYellow, 2126, I8, None, "ColAdj_Yellow"),
    K(ColorAdjustMFP.EachPhoto.Balance.nBlack, 2127, I8, None, "ColAdj_Black"),
    K(ColorAdjustMFP.EachPhoto.Others.nPureBlack, 2128, I8, None, "ColAdj_PureBlack"),
    K(ColorAdjustMFP.EachPhoto.Others.nScreen, 2129, I8, None, "ColAdj_Screen"),
    K(ColorAdjustMFP.EachPhoto.Others.nSmoothing, 2130, I8, None, "ColAdj_Smoothing"),
    K(ColorAdjustMFP.EachEtc.nMatchBalance, 2131, I8, None, "ColAdj_MatchBalance"),
    K(ColorAdjustMFP.EachEtc.nScreenSmooth, 2132, I8, None, "ColAdj_ScreenSmooth"),
    K(nSelectTwoColors, 2133, U8, None, "TwoColors"),
    K(ColorICM.nMethod, 2134, U8, None, "ICM_Method"),
    K(ColorICM.nIntent, 2135, U8, None, "ICM_Intent"),
    K(byResolution, 2136, U8, None, "Resolution"),
    K(nResoH, 2138, I16, None),
    K(nResoV, 2140, I16, None),
    K(nResoHV, 2142, I16, None),
    K(nResoBit, 2144, I16, None),
    K(nColorPattern, 2146, U8, None, "Pattern"),
    K(nCompressMode, 2147, U8, None, "ImageCompression"),
    K(bGlossyMode, 2148, U8, None, "GlossyMode"),
    K(bTonerSave, 2149, U8, None, "TonerSave"),
    K(bPoint4Char, 2150, U8, None, "Point4Character"),
    K(bDiminBarcode, 2151, U8, None, "DiminBarcode"),
    K(bColorSeparation, 2152, U8, None, "ColorSeparation"),
    K(ColorImage.nColorChg, 2153, U8, None, "Img_RGBColorMatch"),
    K(ColorImage.nScreen, 2154, U8, None, "Img_Halftone"),
    K(ColorImage.nMkBlack, 2155, U8, None, "Img_RGBGray"),
    K(ColorImage.nDestProfile, 2156, U8, None),
    K(ColorChar.nColorChg, 2157, U8, None, "Text_RGBColorMatch"),
    K(ColorChar.nScreen, 2158, U8, None, "Text_Halftone"),
    K(ColorChar.nMkBlack, 2159, U8, None, "Text_RGBGray"),
    K(ColorChar.nDestProfile, 2160, U8, None),
    K(ColorGraphics.nColorChg, 2161, U8, None, "Graph_RGBColorMatch"),
    K(ColorGraphics.nScreen, 2162, U8, None, "Graph_Halftone"),
    K(ColorGraphics.nMkBlack, 2163, U8, None, "Graph_RGBGray"),
    K(ColorGraphics.nDestProfile, 2164, U8, None),
    K(nColorGraphics, 2165, U8, None, "Graphics"),
    K(nSimProfileMode, 2166, I16, None),
    K(SimProfile.szProfileName, 2168, Text16, None),
    K(SimProfile.szDownloadName, 2250, Text16, None),
    K(SimProfile.dwSrcType, 2332, I32, None),
    K(nDestProfileMode, 2336, I16, None),
    K(DestProfile.szProfileName, 2338, Text16, None),
    K(DestProfile.szDownloadName, 2420, Text16, None),
    K(DestProfile.dwSrcType, 2502, I32, None),
    K(dwProfSrcType, 2508, I32, None),
    K(nCommonRGBColor, 2512, I16, None, "RGBProf"),
    K(nImageRGBColor, 2514, I16, None, "ColAdj_RGBProf", "Img_RGBProf"),
    K(nCharRGBColor, 2516, I16, None, "ColAdj_RGBProf", "Text_RGBProf"),
    K(nGraphicsRGBColor, 2518, I16, None, "ColAdj_RGBProf", "Graph_RGBProf"),
    K(CharRGBSc.szProfileName, 2520, Text16, None),
    K(CharRGBSc.szDownloadName, 2602, Text16, None),
    K(CharRGBSc.dwSrcType, 2684, I32, None),
    K(ImageRGBSc.szProfileName, 2688, Text16, None),
    K(ImageRGBSc.szDownloadName, 2770, Text16, None),
    K(ImageRGBSc.dwSrcType, 2852, I32, None),
    K(GraphRGBSc.szProfileName, 2856, Text16, None),
    K(GraphRGBSc.szDownloadName, 2938, Text16, None),
    K(GraphRGBSc.dwSrcType, 3020, I32, None),
    K(nCharDestColor, 3024, I16, None, "Text_Destination", "ColAdj_DestinationProf"),
    K(nImageDestColor, 3026, I16, None, "Img_Destination", "ColAdj_DestinationProf"),
    K(nGraphDestColor, 3028, I16, None, "Graph_Destination", "ColAdj_DestinationProf"),
    K(CharDestSc.szProfileName, 3030, Text16, None),
    K(CharDestSc.szDownloadName, 3112, Text16, None),
    K(CharDestSc.dwSrcType, 3194, I32, None),
    K(ImageDestSc.szProfileName, 3198, Text16, None),
    K(ImageDestSc.szDownloadName, 3280, Text16, None),
    K(ImageDestSc.dwSrcType, 3362, I32, None),
    K(GraphDestSc.szProfileName, 3366, Text16, None),
    K(GraphDestSc.szDownloadName, 3448, Text16, None),
    K(GraphDestSc.dwSrcType, 3530, I32, None),
    K(bMatchPaperColor, 3534, U8, None),
    K(nSimCMYKGray, 3536, I16, None),
    K(nJpegCompressRatio, 3538, U8, None),
    K(nJpegSamplingRate, 3539, U8, None),
    K(nTTFont, 3540, U8, None, "FontSubstitute"),
    K(nFontDownLoad, 3541, U8, None, "FontDownload"),
    KA("SubTTFontName[%d]", SubTTFontName, 3542, Text8, 27, 32, None),
    KA("bySubPrnFontIndex[%d]", bySubPrnFontIndex, 4406, U8, 27, 1, None),
    KA("SubPrnFontName[%d]", SubPrnFontName, 4433, Text8, 27, 32, None),
    K(SubFontEntryNum, 5298, U16, None),
    KA("SubTTFontNameNumber[%d]", SubTTFontNameNumber, 5300, I32, 27, 4, None),
    K(bPPTRmvWhiteBkg, 5408, I32, None),
    K(bDraftPrint, 7696, U8, None),
    K(nLowDensity, 7697, U8, None),
    K(nSmoothing, 7698, U8, None),
    K(sizServerPaper.cx, 7699, I16, None),
    K(sizServerPaper.cy, 7701, I16, None),
};
// clang-format on

#undef K
#undef KA
#undef KR
#undef OEM_ELEMENT
#undef OEM_TYPE

// A comparison of its own that can run in a constant expression, which strcmp is not guaranteed to
// do. Both texts must be non-null and terminated.
constexpr bool TextEquals(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // The loop ends at the first difference or at the end of a, so the characters are equal here
    // only if both texts ended together: "ab" against "abc" compares the terminator with 'c' and
    // gives false.
    return *a == *b;
}

// An array row's key is "array[%d]" or "array[%d].member".
constexpr bool KeyNamesArray(const SourceRow& r)
{
    // Only for rows that have an array name: arrayName is followed without a null test, which is
    // why RowsMatchTheBlock calls this for rows that are not Single.
    const char* k = r.row.key;
    // A key shorter than the array's name is caught as well: its terminator differs from the next
    // letter of the name, and the function returns before k can run past the end.
    for (const char* a = r.arrayName; *a; ++a, ++k) {
        if (*k != *a) {
            return false;
        }
    }
    // The tests run from left to right and stop at the first that fails, so a key that ends early
    // is not read beyond its terminator.
    if (!(k[0] == '[' && k[1] == '%' && k[2] == 'd' && k[3] == ']')) {
        return false;
    }
    // Steps over the four characters [%d]; k now stands at the end of the key or at the dot before
    // the member.
    k += 4;
    // An array of plain fields must end right after the bracket; anything further would name a
    // member that the row does not have.
    if (!r.memberName) {
        return *k == 0;
    }
    // For PTInfoEach[%d].nValue the rest is ".nValue"; past the dot it must equal the member name
    // exactly, so a key copied from a neighbouring row and left unchanged is found.
    return *k == '.' && TextEquals(k + 1, r.memberName);
}

// The width a number type stands for, or 0 where the type alone does not settle it. Signed and
// unsigned types of one width give the same result, so telling them apart is left to typeFits.
constexpr size_t TypeBytes(FieldType type)
{
    switch (type) {
    case FieldType::U8:
    case FieldType::I8:
        return 1;
    case FieldType::U16:
    case FieldType::I16:
        return 2;
    case FieldType::I32:
        return 4;
    // A new number type added to FieldType without a case here would land in this branch too, and
    // its size would then go unchecked in RowsMatchTheBlock.
    default:
        return 0;  // texts: their field's size
    }
}

// Each row stands at the offset, with the type, size, element count and stride of the member it
// names; an array row's key names that array.
constexpr bool RowsMatchTheBlock()
{
    // Stops at the first row that disagrees. The build error names no row, so after a change to
    // OEMDEV the place to look first is the first row behind the changed member: every later
    // offset may have moved with it.
    for (const SourceRow& r : kSourceRows) {
        const OemDevKey& k = r.row;
        // Holds the typed type against the real size: I16 on a member of 4 bytes gives 2 against 4
        // and fails. Texts pass here, as their length is whatever the field has.
        const bool sizeOk = TypeBytes(k.type) == 0 || TypeBytes(k.type) == k.size;
        // A single row needs no look at its key, since the macro makes the key from the member's
        // own name. Array rows have key, count and stride typed by hand, so all three are
        // compared: for PTInfoEach that is 10 records and 43 bytes.
        const bool arrayOk = k.shape == OemKeyShape::Single
                                 ? k.count == 1 && k.stride == 0
                                 : KeyNamesArray(r) && k.count == r.memberCount && k.stride == r.memberStride;
        // The typeFits test is what catches a wrong type of the right width, which the comparison
        // of sizes lets through.
        if (!r.typeFits || k.offset != r.memberOffset || k.size != r.memberSize || !sizeOk || !arrayOk) {
            return false;
        }
    }
    return true;
}

// Strips the rows down to what the callers need. The length comes from kSourceRows, so a new row
// needs no change here.
constexpr std::array<OemDevKey, std::size(kSourceRows)> MakeTable()
{
    // Starts with empty rows because the elements can only be assigned one by one; the loop then
    // fills each of them.
    std::array<OemDevKey, std::size(kSourceRows)> t{};
    for (size_t i = 0; i < t.size(); ++i) {
        t[i] = kSourceRows[i].row;
    }
    return t;
}

// The slots of kOrder hold pointers to rows of this table, so it has to be a named constant with
// static storage and must stand before kOrder.
constexpr std::array<OemDevKey, std::size(kSourceRows)> kTable = MakeTable();

// The keys in write order: a run of record-member rows goes record after record.
constexpr std::array<OemDevKeySlot, kOemDevKeys> MakeOrder()
{
    // The empty braces leave the row pointer of each slot null until it is filled, which the order
    // check relies on.
    std::array<OemDevKeySlot, kOemDevKeys> order{};
    size_t n = 0;
    // Takes the row by reference and stores its address, so it may only be given rows of kTable;
    // the address of a copy would not outlive the function.
    const auto add = [&](const OemDevKey& row, size_t index) {
        // Slots beyond the end are counted but not stored. That keeps the evaluation valid when
        // there are too many keys and leaves the surplus visible in n for the comparison at the
        // end.
        if (n < order.size()) {
            // The offset is that of the element, not of the row: PTInfoEach[2].nValue gets index 2
            // and 199 + 2 * 43 = 285. Index and offset are narrowed to BYTE and WORD; the table
            // stays well inside both, with indexes up to 26 and offsets up to 7701.
            order[n] = {&row, static_cast<BYTE>(index), static_cast<WORD>(row.offset + index * row.stride)};
        }
        ++n;
    };
    // The loop header does not advance i: a plain row moves it by one, a group of record rows
    // moves it past the whole group.
    for (size_t i = 0; i < kTable.size();) {
        const OemDevKey& row = kTable[i];
        if (row.shape != OemKeyShape::RecordMember) {
            // Single rows have a count of 1 and give one slot with index 0. Array rows give their
            // elements one after another: SubTTFontNameNumber yields 27 slots, at 5300, 5304 and
            // so on.
            for (size_t e = 0; e < row.count; ++e) {
                add(row, e);
            }
            ++i;
            continue;
        }
        // Finds the end of the run of neighbouring record-member rows. The run is taken as one
        // array, whatever names its keys have: two arrays of several records without another row
        // between them would be mixed, and the order check would refuse the result.
        size_t end = i;
        while (end < kTable.size() && kTable[end].shape == OemKeyShape::RecordMember) {
            ++end;
        }
        // Records outside, members inside, because that is how the bytes lie. Record 0 gives the
        // offsets 167, 199, 203, 205, 207 and 209, then record 1 starts at 210; row after row
        // instead would jump back from the last szKey to the first nValue. The count of the first
        // row stands for the whole run. The six rows with 10 records give 60 slots.
        for (size_t e = 0; e < row.count; ++e) {
            for (size_t m = i; m < end; ++m) {
                add(kTable[m], e);
            }
        }
        // Continues behind the run; its rows have all been expanded.
        i = end;
    }
    // Too few or too many keys give an array of empty slots in place of a partly right one, so the
    // order check fails at its first slot and the build stops.
    return n == order.size() ? order : std::array<OemDevKeySlot, kOemDevKeys>{};
}

constexpr std::array<OemDevKeySlot, kOemDevKeys> kOrder = MakeOrder();

// The keys follow one another through the block without overlap, in byte order.
constexpr bool OrderRunsThroughTheBlock()
{
    // The first byte behind the keys seen so far; a key may start there or later.
    size_t next = 0;
    for (const OemDevKeySlot& slot : kOrder) {
        // The null test has to come first, as the slots are empty when the expansion had the wrong
        // count. A gap passes: bPassthruOff ends at 52 and nOrientation starts at 64. A start
        // before next is an overlap or a row out of order.
        if (!slot.row || slot.offset < next) {
            return false;
        }
        next = slot.offset + slot.row->size;
    }
    // Since the offsets only climb, it is enough to look at the end of the last key:
    // sizServerPaper.cy at 7701 with 2 bytes ends at 7703, which must still lie within the block.
    return next <= sizeof(OEMDEV);
}

// Ties the number of rows to the constant the rest of the program sees; adding a row means
// changing that constant, and the number of expanded keys as well.
static_assert(std::size(kSourceRows) == kOemDevKeyRows);
static_assert(RowsMatchTheBlock(), "a key row does not match the member of OEMDEV it names");
// Fails for a wrong number of keys as well as for a wrong order, as MakeOrder turns the first into
// empty slots. An array row counts with all its elements: the four arrays of 27 make up 108 of the
// keys.
static_assert(OrderRunsThroughTheBlock(), "the keys do not expand to 508 fields in byte order");

}  // namespace

// The view refers to a constant that lives as long as the program, so callers may keep it and free
// nothing. One row may stand for many keys here; its key text still holds the %d.
std::span<const OemDevKey> OemDevKeyTable() { return kTable; }

// One slot for each single key, in the order of the block. The row pointers lead into the same
// table that OemDevKeyTable returns, and the slot adds the element's index and its final offset,
// so a caller need not work with the stride.
std::span<const OemDevKeySlot> OemDevKeyOrder() { return kOrder; }
