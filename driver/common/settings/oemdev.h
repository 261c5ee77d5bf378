// The private settings block OEMDEV: every job setting that the public DEVMODEW cannot hold, at a
// fixed byte offset, 7,808 bytes. Blocks written by one process are read by another and by later
// versions, so every offset, width and padding byte below is part of the format.
//
// Layout rules:
// - Little-endian. Top-level fields lie at their natural alignment (the printer handle slot at a
//   multiple of 8 within the block); the bytes skipped for that are the byPad* members, zero in
//   the template and carried unchanged.
// - The sub-records (PTINFO, IMGSHIFT, PROFREF, WMINFO) and the groups whose fields are named with a
//   dot (sizPaper.cx, CoverMFP.nPIFCoverTray, ...) are packed, so their 16- and 32-bit fields can
//   stand at odd offsets. The block as a whole has an alignment of 4, so it can sit right behind
//   the 220-byte DEVMODEW.
// - CHAR[n]: 8-bit text in the ANSI code page, NUL-terminated within n bytes. WCHAR[n]: UTF-16
//   text, NUL-terminated within n units. A block that comes from outside (an application's DEVMODE,
//   printer data, a preset, a settings file) may hold unterminated texts: read them with the
//   bounded accessors of settings_text.h.
// - BYTE[n] fields whose names end in Key or Pass hold a password in its stored (enciphered) form,
//   with its length in bytes in the ...Len field that follows.
//
// Member names are the field names of the settings file: a field of a group or sub-record is named
// "group.member" ("sizPaper.cx", "WmkInfo.szWmkTitle"), an array element "name[i]" or
// "name[i].member" (settings_fields.h holds the table of every field).
#pragma once

#include <cstddef>

#include "common/settings/wminfo.h"
#include "winplat/windows.h"

// Size of the block; `dwSize` and `dwOEMDevSize` hold it.
constexpr DWORD kOemDevSize = 7808;
// Layout version in `dwVersion`.
constexpr DWORD kOemDevVersion = 1;
// The four letters of `dwSignature`.
constexpr char kOemDevSignature[4] = {'S', 'P', 'L', 'X'};
// Model code and page description language of this driver: a block is taken as this driver's only
// when its `szModelCode` and `szPDLName` hold exactly these texts (settings_accept.h).
constexpr char kOemDevModelCode[] = "QLM720_2ND";
constexpr char kOemDevPdlName[] = "PCLXL";
// Number of font substitution entries the block has room for.
constexpr int kFontSubstitutionSlots = 27;
// Number of tray media records (PTInfoEach) and of interim authentication control records.
constexpr int kTrayMediaRecords = 10;
constexpr int kInterimControls = 10;
constexpr int kInterimControlSize = 174;

#pragma pack(push, 1)

// The media chosen for one input tray (43 bytes).
struct PTINFO {
    CHAR szKey[32];         // tray key of the model's input-tray list ("InTray1")
    LONG nValue;            // tray option id
    SHORT nPaperType2;      // media type option id
    SHORT nPaperWeight;     // media weight option id
    SHORT nPaperColor;      // media colour option id
    BYTE nPaperPrePunched;  // pre-punched option id
};

// Image shift of one side of the sheet (18 bytes).
struct IMGSHIFT {
    BYTE byHShift;  // horizontal shift setting
    BYTE byVShift;  // vertical shift setting
    SHORT nX;       // metric forms
    SHORT nY;
    SHORT nInterval;
    SHORT nOffset;
    SHORT nX_Inch;  // inch forms
    SHORT nY_Inch;
    SHORT nInterval_Inch;
    SHORT nOffset_Inch;
};

// One colour-profile choice (168 bytes).
struct PROFREF {
    WCHAR szProfileName[41];   // profile name as shown
    WCHAR szDownloadName[41];  // name of the profile on the device
    DWORD dwSrcType;           // option id of a row of the model's Prof_Location list
};

// The dotted groups of the block.
struct OEMSIZE16 {
    SHORT cx;
    SHORT cy;
};

struct OEMSIZE32 {
    LONG cx;
    LONG cy;
};

struct OEMRECT16 {
    SHORT left;
    SHORT top;
    SHORT right;
    SHORT bottom;
};

struct COVERMFP {
    BYTE bPIFCover;
    SHORT nPIFCoverTray;
    BYTE bPIBCover;
    SHORT nPIBCoverTray;
    BYTE bUsePerPageSet;
    SHORT nPerPageList;
};

struct DATETIMEPAGENO {
    BYTE bDateTime;
    SHORT nDT_PagetoPrint;
    SHORT nDT_Color;
    SHORT nDT_Position;
    BYTE bPageNo;
    LONG nPN_StartPage;
    LONG nPN_StartNum;
    BYTE bPN_PrintCoverCK;
    SHORT nPN_PrintCover;
    SHORT nPN_PrintNumColor;
    SHORT nPN_PrintNumPos;
};

struct STAMPDATETIME {
    WORD wDateFormat;
    LONG bTimeFormat;
    WORD wTimeFormat;
};

struct COLORMATCHADJ {
    BYTE nType;
    int8_t nBrightness;
    int8_t nContrast;
    int8_t nSaturation;
};

struct COLORBALANCEADJ {
    int8_t nCyan;
    int8_t nMagenta;
    int8_t nYellow;
    int8_t nBlack;
};

struct COLOROTHERSADJ {
    int8_t nPureBlack;
    int8_t nScreen;
    int8_t nSmoothing;
};

struct COLOROBJECTADJ {
    COLORMATCHADJ Match;
    COLORBALANCEADJ Balance;
    COLOROTHERSADJ Others;
};

struct COLORETCADJ {
    int8_t nMatchBalance;
    int8_t nScreenSmooth;
};

struct COLORADJUSTMFP {
    BYTE nMatchSettings;
    BYTE nMatchType;
    COLORMATCHADJ MatchAll;
    COLORBALANCEADJ BalanceAll;
    COLOROTHERSADJ OthersAll;
    COLOROBJECTADJ EachText;
    COLOROBJECTADJ EachPhoto;
    COLORETCADJ EachEtc;
};

struct COLORICMSET {
    BYTE nMethod;
    BYTE nIntent;
};

struct OBJCOLORSET {
    BYTE nColorChg;
    BYTE nScreen;
    BYTE nMkBlack;
    BYTE nDestProfile;
};

#pragma pack(pop)

struct OEMDEV {
    // Header.
    DWORD dwSize;         // 7808
    BYTE dwSignature[4];  // "SPLX", no terminator
    DWORD dwVersion;      // 1
    DWORD dwOEMDevSize;   // 7808: the value the acceptance test checks
    CHAR szModelCode[16];
    CHAR szPDLName[16];
    LONG bPassthruOff;
    BYTE byPad52[4];
    // The printer handle of the current call, put here by the printer interface right before it calls
    // a settings service (SetSettingsPrinter). Not a HANDLE member on purpose: a block from storage,
    // from an application or from another process carries a stale or forged value here, which must
    // never be used. Read it only through GetSettingsPrinter, and only after this process has set it
    // for the current call; TakeSettingsBlockFromOutside (settings_text.h) clears it.
    BYTE hPrinter[8];

    // Paper.
    BYTE nOrientation;
    BYTE byPad65[1];
    SHORT nPaperSize;
    OEMSIZE16 sizPaper;
    OEMRECT16 rcMargin;
    BYTE byUnitInUserDefPaper;
    OEMSIZE16 sizInUserDefPaperMM;
    BYTE byPad85[3];
    OEMSIZE32 sizInUserDefPaperIN;
    SHORT nOutPaperSize;
    OEMSIZE16 sizOutPaper;
    BYTE byUnitOutUserDefPaper;
    OEMSIZE16 sizOutUserDefPaperMM;
    BYTE byPad107[1];
    OEMSIZE32 sizOutUserDefPaperIN;
    BYTE bScaleAuto;
    BYTE byPad117[1];
    SHORT nScale;
    SHORT nDefaultSource;
    SHORT nMediaType;
    PTINFO PTInfoAuto;
    PTINFO PTInfoEach[kTrayMediaRecords];
    BYTE byPad597[1];

    // Copies, output method, secure print, box and the legacy credentials.
    WORD nCopies;
    BYTE bCollate;
    BYTE bJobOffset;
    BYTE nPrintPosition;
    BYTE nOutputMethod;
    CHAR szSecurePrintID[17];
    BYTE szSecurePrintKey[73];  // secure-print password, stored form
    WORD wSecurePrintKeyLen;
    CHAR szBoxFileName[31];
    CHAR szBoxNum[17];
    BYTE bPaperOption1;
    BYTE bPaperOption2;
    BYTE bUserAuth;
    BYTE nBoxHoldType;
    CHAR szVXUserName[193];
    CHAR szVXUserKey[73];  // user password, stored form (carried by settings files as text)
    BYTE bAccountTrack;
    CHAR szVXSectionName[9];
    CHAR szVXSectionKey[17];  // account password, stored form (carried by settings files as text)
    BYTE byPad1041[1];
    SHORT nServerSetting;
    CHAR szTreeDomainName[81];
    CHAR szExpenseCode[9];
    BYTE szExpenseCodeKey[73];  // expense-code password, stored form
    BYTE byPad1207[1];
    WORD wExpenseCodeKeyLen;

    // Layout: N-up, chapters, two-sided, booklet, binding shift, image shift.
    BYTE bNup;
    BYTE nNup;
    BYTE nPageLayout;
    BYTE bNupBorder_ui;
    BYTE bPageBorder;
    BYTE nPosterMarginLine;
    BYTE bRotate180;
    BYTE bStopBlankPaper;
    BYTE bChapterMode;
    CHAR szChapterPage[161];
    BYTE nDuplex;
    BYTE nBookletOrder;
    BYTE bBookletBorder;
    BYTE bPrintOrder;
    BYTE byNupPages;
    BYTE byNupOrder;
    BYTE bNupBorder;
    BYTE byPosterPages;
    BYTE bPosterBorder;
    BYTE byBookletOrder;
    WORD wBookletSheets;
    WORD wBookletMargin;
    BYTE bBinding;
    BYTE nBinding;
    BYTE bBindingSame;
    BYTE byBindingUnit;
    SHORT nBindingUp;
    SHORT nBindingDown;
    SHORT nBindingUp_Inch;
    SHORT nBindingDown_Inch;
    BYTE nBindingMode;
    BYTE bImgShift;
    BYTE byImageShiftUnit;
    BYTE nImgShiftSetting;
    IMGSHIFT ImgShiftFronSide;
    IMGSHIFT ImgShiftBackSide;
    BYTE bImgShiftBackAuto;
    BYTE byPad1447[1];
    SHORT nFrontImgShiftGap;
    SHORT nFrontImgShiftOutOfs;
    SHORT nBackImgShiftGap;
    SHORT nBackImgShiftOutOfs;

    // Finishing, output tray, covers.
    BYTE bStaple;
    BYTE nStapleMode;
    BYTE bPunch;
    BYTE nPunchNum;
    SHORT nOutBin;
    BYTE nOutputMode;
    BYTE bCenterStapleFold;
    BYTE bCenterErase;
    BYTE bFolding;
    BYTE nFoldingMode;
    BYTE bMusenToji;
    BYTE bTrim;
    BYTE bLayout;
    BYTE nLayoutMode;
    BYTE bPageLoop;
    SHORT nPageLoopNum;
    BYTE bPileMode;
    BYTE bTandem;
    BYTE bPaperArrangement;
    BYTE bFrontCover;
    BYTE nFrontCoverMode;
    BYTE byPad1479[1];
    SHORT nFrontCoverTray;
    BYTE bBackCover;
    BYTE nBackCoverMode;
    SHORT nBackCoverTray;
    BYTE bOHP;
    BYTE nOHPMode;
    SHORT nOHPTray;
    COVERMFP CoverMFP;

    // Watermark.
    BYTE bWmk;
    WORD wWmkListPos;
    WMINFO WmkInfo;

    // Header and footer, stamps, copy protect, date/time and page numbers.
    BYTE bHeadFooter;
    BYTE bNumbering;
    BYTE nNumberingType;
    BYTE nNumberingDensity;
    BYTE nNumberingColor;
    BYTE nNumberingMode;
    BYTE byPad1957[1];
    SHORT nNumberingStartNum;
    BYTE bDateStamp;
    BYTE nDateStampType;
    BYTE nDateStampMode;
    BYTE bPageStamp;
    BYTE nPageStampMode;
    BYTE byPad1965[1];
    SHORT nPageStampStartPage;
    SHORT nPageStampStartNum;
    SHORT nHFE_DevSetting;
    BYTE bHFE_PrintHeader;
    BYTE bHFE_PrintFooter;
    BYTE byPad1974[2];
    LONG dwHFE_StartNumber;
    BYTE bHFE_Digit;
    BYTE nHFE_PagetoPrint;
    SHORT nHFE_TextColor;
    BYTE bCopyProtect;
    BYTE bStamp;
    BYTE nStampType;
    BYTE nFixedStamp;
    BYTE nRecordStamp;
    BYTE bTimeDate;
    BYTE nDateFormat;
    BYTE nTimeFormat;
    BYTE nPattern;
    BYTE nPatternSize;
    SHORT nAngle;
    BYTE bSerialNo;
    BYTE bDistributionNumber;
    BYTE bJobNumber;
    BYTE bCompositeMethod;
    BYTE nCPE_CP_Placement;
    BYTE nCPE_SS_Placement;
    BYTE nBackPattern;
    BYTE byPad2003[1];
    SHORT nCPE_CP_Color;
    SHORT nCPE_CP_Density;
    SHORT nCPE_CP_Contrast;
    SHORT nCPE_SS_Color;
    SHORT nCPE_SS_Density;
    DATETIMEPAGENO DateTimePageNo;
    STAMPDATETIME CP_DateTime;
    STAMPDATETIME DPE_DateTime;
    BYTE byPad2053[3];
    LONG dwStartNumber;
    LONG bDigit;

    // Overlay.
    BYTE bOverlay;
    BYTE byPad2065[1];
    SHORT nFormListPos;
    BYTE bCreateForm;
    CHAR szOvlFname_PS[16];
    BYTE byPad2085[3];
    LONG dwOvlSrcType;
    BYTE nOverlay;
    BYTE nFormLaying;

    // Colour.
    BYTE nColorMode;
    BYTE nColorMatch;
    COLORADJUSTMFP ColorAdjustMFP;
    BYTE nSelectTwoColors;
    COLORICMSET ColorICM;
    BYTE byResolution;
    BYTE byPad2137[1];
    SHORT nResoH;
    SHORT nResoV;
    SHORT nResoHV;
    SHORT nResoBit;
    BYTE nColorPattern;
    BYTE nCompressMode;
    BYTE bGlossyMode;
    BYTE bTonerSave;
    BYTE bPoint4Char;
    BYTE bDiminBarcode;
    BYTE bColorSeparation;
    OBJCOLORSET ColorImage;
    OBJCOLORSET ColorChar;
    OBJCOLORSET ColorGraphics;
    BYTE nColorGraphics;
    SHORT nSimProfileMode;
    PROFREF SimProfile;
    SHORT nDestProfileMode;
    PROFREF DestProfile;
    BYTE byPad2506[2];
    LONG dwProfSrcType;
    SHORT nCommonRGBColor;
    SHORT nImageRGBColor;
    SHORT nCharRGBColor;
    SHORT nGraphicsRGBColor;
    PROFREF CharRGBSc;
    PROFREF ImageRGBSc;
    PROFREF GraphRGBSc;
    SHORT nCharDestColor;
    SHORT nImageDestColor;
    SHORT nGraphDestColor;
    PROFREF CharDestSc;
    PROFREF ImageDestSc;
    PROFREF GraphDestSc;
    BYTE bMatchPaperColor;
    BYTE byPad3535[1];
    SHORT nSimCMYKGray;
    BYTE nJpegCompressRatio;
    BYTE nJpegSamplingRate;

    // Fonts.
    BYTE nTTFont;
    BYTE nFontDownLoad;
    CHAR SubTTFontName[kFontSubstitutionSlots][32];   // TrueType names (8-bit, ANSI or code page 932)
    BYTE bySubPrnFontIndex[kFontSubstitutionSlots];   // resident font numbers
    CHAR SubPrnFontName[kFontSubstitutionSlots][32];  // resident font names
    BYTE byPad5297[1];
    WORD SubFontEntryNum;                              // entries in use
    LONG SubTTFontNameNumber[kFontSubstitutionSlots];  // sum of the 32 bytes of SubTTFontName[i]

    // Application switch.
    LONG bPPTRmvWhiteBkg;

    // Initialize page and job credentials (never carried by settings files).
    BYTE bInitUserAuth;
    BYTE bInitAccountTrack;
    BYTE bEmailNotify;
    CHAR szEmailAddress[129];
    BYTE byUserType;
    BYTE byPad5545[1];
    WCHAR szUserName[81];
    BYTE szUserPass[81];  // user password, stored form
    BYTE byPad5789[1];
    WORD wUserPassLen;
    CHAR szDepartmentName[9];
    BYTE szDepartmentPass[73];  // account password, stored form
    WORD wDepartmentPassLen;
    CHAR szDepartmentCode[5];  // four-digit account code typed on the Initialize page: plain text
    BYTE byPad5881[3];

    // Interim (middle-server) authentication, written by the device-authentication dialogs.
    LONG nInterimAuthValue;
    CHAR szInterimAuthText[32];
    SHORT nInterimCtrlCount;
    BYTE InterimCtrl[kInterimControls][kInterimControlSize];  // control records, values in stored form
    CHAR szInterimScreenID[32];
    BYTE byReserved7694[2];

    // Tail.
    BYTE bDraftPrint;
    BYTE nLowDensity;
    BYTE nSmoothing;
    OEMSIZE16 sizServerPaper;
    BYTE bLandscape270;
    BYTE byDevFontCount;
    BYTE byEasySetKind;
    WCHAR szEasySetName[32];
    WCHAR szHostExeName[16];
    BYTE byReserved7802[6];
};

// The printer handle slot (see `hPrinter`).
void SetSettingsPrinter(OEMDEV* block, HANDLE printer);
HANDLE GetSettingsPrinter(const OEMDEV* block);
void ClearSettingsPrinter(OEMDEV* block);

static_assert(sizeof(PTINFO) == 43 && sizeof(IMGSHIFT) == 18 && sizeof(PROFREF) == 168);
static_assert(sizeof(OEMDEV) == kOemDevSize);
static_assert(alignof(OEMDEV) == 4);
static_assert(sizeof(COLORADJUSTMFP) == 37 && sizeof(DATETIMEPAGENO) == 23 && sizeof(COVERMFP) == 9);

static_assert(offsetof(PTINFO, szKey) == 0 && offsetof(PTINFO, nValue) == 32);
static_assert(offsetof(PTINFO, nPaperType2) == 36 && offsetof(PTINFO, nPaperWeight) == 38);
static_assert(offsetof(PTINFO, nPaperColor) == 40 && offsetof(PTINFO, nPaperPrePunched) == 42);
static_assert(offsetof(IMGSHIFT, byHShift) == 0 && offsetof(IMGSHIFT, byVShift) == 1);
static_assert(offsetof(IMGSHIFT, nX) == 2 && offsetof(IMGSHIFT, nY) == 4);
static_assert(offsetof(IMGSHIFT, nInterval) == 6 && offsetof(IMGSHIFT, nOffset) == 8);
static_assert(offsetof(IMGSHIFT, nX_Inch) == 10 && offsetof(IMGSHIFT, nY_Inch) == 12);
static_assert(offsetof(IMGSHIFT, nInterval_Inch) == 14 && offsetof(IMGSHIFT, nOffset_Inch) == 16);
static_assert(offsetof(PROFREF, szProfileName) == 0 && offsetof(PROFREF, szDownloadName) == 82);
static_assert(offsetof(PROFREF, dwSrcType) == 164);

#define OEMDEV_AT(field, offset) static_assert(offsetof(OEMDEV, field) == (offset), #field)
OEMDEV_AT(dwSize, 0);
OEMDEV_AT(dwSignature, 4);
OEMDEV_AT(dwVersion, 8);
OEMDEV_AT(dwOEMDevSize, 12);
OEMDEV_AT(szModelCode, 16);
OEMDEV_AT(szPDLName, 32);
OEMDEV_AT(bPassthruOff, 48);
OEMDEV_AT(byPad52, 52);
OEMDEV_AT(hPrinter, 56);
OEMDEV_AT(nOrientation, 64);
OEMDEV_AT(byPad65, 65);
OEMDEV_AT(nPaperSize, 66);
OEMDEV_AT(sizPaper.cx, 68);
OEMDEV_AT(sizPaper.cy, 70);
OEMDEV_AT(rcMargin.left, 72);
OEMDEV_AT(rcMargin.top, 74);
OEMDEV_AT(rcMargin.right, 76);
OEMDEV_AT(rcMargin.bottom, 78);
OEMDEV_AT(byUnitInUserDefPaper, 80);
OEMDEV_AT(sizInUserDefPaperMM.cx, 81);
OEMDEV_AT(sizInUserDefPaperMM.cy, 83);
OEMDEV_AT(byPad85, 85);
OEMDEV_AT(sizInUserDefPaperIN.cx, 88);
OEMDEV_AT(sizInUserDefPaperIN.cy, 92);
OEMDEV_AT(nOutPaperSize, 96);
OEMDEV_AT(sizOutPaper.cx, 98);
OEMDEV_AT(sizOutPaper.cy, 100);
OEMDEV_AT(byUnitOutUserDefPaper, 102);
OEMDEV_AT(sizOutUserDefPaperMM.cx, 103);
OEMDEV_AT(sizOutUserDefPaperMM.cy, 105);
OEMDEV_AT(byPad107, 107);
OEMDEV_AT(sizOutUserDefPaperIN.cx, 108);
OEMDEV_AT(sizOutUserDefPaperIN.cy, 112);
OEMDEV_AT(bScaleAuto, 116);
OEMDEV_AT(byPad117, 117);
OEMDEV_AT(nScale, 118);
OEMDEV_AT(nDefaultSource, 120);
OEMDEV_AT(nMediaType, 122);
OEMDEV_AT(PTInfoAuto, 124);
OEMDEV_AT(PTInfoEach, 167);
OEMDEV_AT(byPad597, 597);
OEMDEV_AT(nCopies, 598);
OEMDEV_AT(bCollate, 600);
OEMDEV_AT(bJobOffset, 601);
OEMDEV_AT(nPrintPosition, 602);
OEMDEV_AT(nOutputMethod, 603);
OEMDEV_AT(szSecurePrintID, 604);
OEMDEV_AT(szSecurePrintKey, 621);
OEMDEV_AT(wSecurePrintKeyLen, 694);
OEMDEV_AT(szBoxFileName, 696);
OEMDEV_AT(szBoxNum, 727);
OEMDEV_AT(bPaperOption1, 744);
OEMDEV_AT(bPaperOption2, 745);
OEMDEV_AT(bUserAuth, 746);
OEMDEV_AT(nBoxHoldType, 747);
OEMDEV_AT(szVXUserName, 748);
OEMDEV_AT(szVXUserKey, 941);
OEMDEV_AT(bAccountTrack, 1014);
OEMDEV_AT(szVXSectionName, 1015);
OEMDEV_AT(szVXSectionKey, 1024);
OEMDEV_AT(byPad1041, 1041);
OEMDEV_AT(nServerSetting, 1042);
OEMDEV_AT(szTreeDomainName, 1044);
OEMDEV_AT(szExpenseCode, 1125);
OEMDEV_AT(szExpenseCodeKey, 1134);
OEMDEV_AT(byPad1207, 1207);
OEMDEV_AT(wExpenseCodeKeyLen, 1208);
OEMDEV_AT(bNup, 1210);
OEMDEV_AT(nNup, 1211);
OEMDEV_AT(nPageLayout, 1212);
OEMDEV_AT(bNupBorder_ui, 1213);
OEMDEV_AT(bPageBorder, 1214);
OEMDEV_AT(nPosterMarginLine, 1215);
OEMDEV_AT(bRotate180, 1216);
OEMDEV_AT(bStopBlankPaper, 1217);
OEMDEV_AT(bChapterMode, 1218);
OEMDEV_AT(szChapterPage, 1219);
OEMDEV_AT(nDuplex, 1380);
OEMDEV_AT(nBookletOrder, 1381);
OEMDEV_AT(bBookletBorder, 1382);
OEMDEV_AT(bPrintOrder, 1383);
OEMDEV_AT(byNupPages, 1384);
OEMDEV_AT(byNupOrder, 1385);
OEMDEV_AT(bNupBorder, 1386);
OEMDEV_AT(byPosterPages, 1387);
OEMDEV_AT(bPosterBorder, 1388);
OEMDEV_AT(byBookletOrder, 1389);
OEMDEV_AT(wBookletSheets, 1390);
OEMDEV_AT(wBookletMargin, 1392);
OEMDEV_AT(bBinding, 1394);
OEMDEV_AT(nBinding, 1395);
OEMDEV_AT(bBindingSame, 1396);
OEMDEV_AT(byBindingUnit, 1397);
OEMDEV_AT(nBindingUp, 1398);
OEMDEV_AT(nBindingDown, 1400);
OEMDEV_AT(nBindingUp_Inch, 1402);
OEMDEV_AT(nBindingDown_Inch, 1404);
OEMDEV_AT(nBindingMode, 1406);
OEMDEV_AT(bImgShift, 1407);
OEMDEV_AT(byImageShiftUnit, 1408);
OEMDEV_AT(nImgShiftSetting, 1409);
OEMDEV_AT(ImgShiftFronSide, 1410);
OEMDEV_AT(ImgShiftBackSide, 1428);
OEMDEV_AT(bImgShiftBackAuto, 1446);
OEMDEV_AT(byPad1447, 1447);
OEMDEV_AT(nFrontImgShiftGap, 1448);
OEMDEV_AT(nFrontImgShiftOutOfs, 1450);
OEMDEV_AT(nBackImgShiftGap, 1452);
OEMDEV_AT(nBackImgShiftOutOfs, 1454);
OEMDEV_AT(bStaple, 1456);
OEMDEV_AT(nStapleMode, 1457);
OEMDEV_AT(bPunch, 1458);
OEMDEV_AT(nPunchNum, 1459);
OEMDEV_AT(nOutBin, 1460);
OEMDEV_AT(nOutputMode, 1462);
OEMDEV_AT(bCenterStapleFold, 1463);
OEMDEV_AT(bCenterErase, 1464);
OEMDEV_AT(bFolding, 1465);
OEMDEV_AT(nFoldingMode, 1466);
OEMDEV_AT(bMusenToji, 1467);
OEMDEV_AT(bTrim, 1468);
OEMDEV_AT(bLayout, 1469);
OEMDEV_AT(nLayoutMode, 1470);
OEMDEV_AT(bPageLoop, 1471);
OEMDEV_AT(nPageLoopNum, 1472);
OEMDEV_AT(bPileMode, 1474);
OEMDEV_AT(bTandem, 1475);
OEMDEV_AT(bPaperArrangement, 1476);
OEMDEV_AT(bFrontCover, 1477);
OEMDEV_AT(nFrontCoverMode, 1478);
OEMDEV_AT(byPad1479, 1479);
OEMDEV_AT(nFrontCoverTray, 1480);
OEMDEV_AT(bBackCover, 1482);
OEMDEV_AT(nBackCoverMode, 1483);
OEMDEV_AT(nBackCoverTray, 1484);
OEMDEV_AT(bOHP, 1486);
OEMDEV_AT(nOHPMode, 1487);
OEMDEV_AT(nOHPTray, 1488);
OEMDEV_AT(CoverMFP.bPIFCover, 1490);
OEMDEV_AT(CoverMFP.nPIFCoverTray, 1491);
OEMDEV_AT(CoverMFP.bPIBCover, 1493);
OEMDEV_AT(CoverMFP.nPIBCoverTray, 1494);
OEMDEV_AT(CoverMFP.bUsePerPageSet, 1496);
OEMDEV_AT(CoverMFP.nPerPageList, 1497);
OEMDEV_AT(bWmk, 1499);
OEMDEV_AT(wWmkListPos, 1500);
OEMDEV_AT(WmkInfo.szKey, 1502);
OEMDEV_AT(WmkInfo.szWmkTitle, 1534);
OEMDEV_AT(WmkInfo.szWmkStr, 1598);
OEMDEV_AT(WmkInfo.szFontName, 1856);
OEMDEV_AT(WmkInfo.nStyle, 1920);
OEMDEV_AT(WmkInfo.wSize, 1922);
OEMDEV_AT(WmkInfo.crColor, 1924);
OEMDEV_AT(WmkInfo.nAngle, 1928);
OEMDEV_AT(WmkInfo.ptWmkPos.x, 1930);
OEMDEV_AT(WmkInfo.ptWmkPos.y, 1934);
OEMDEV_AT(WmkInfo.ptStrPOS.x, 1938);
OEMDEV_AT(WmkInfo.ptStrPOS.y, 1942);
OEMDEV_AT(WmkInfo.wFrame, 1946);
OEMDEV_AT(WmkInfo.bBkGrnd, 1948);
OEMDEV_AT(WmkInfo.bFstPg, 1949);
OEMDEV_AT(WmkInfo.bMultiStamp, 1950);
OEMDEV_AT(bHeadFooter, 1951);
OEMDEV_AT(bNumbering, 1952);
OEMDEV_AT(nNumberingType, 1953);
OEMDEV_AT(nNumberingDensity, 1954);
OEMDEV_AT(nNumberingColor, 1955);
OEMDEV_AT(nNumberingMode, 1956);
OEMDEV_AT(byPad1957, 1957);
OEMDEV_AT(nNumberingStartNum, 1958);
OEMDEV_AT(bDateStamp, 1960);
OEMDEV_AT(nDateStampType, 1961);
OEMDEV_AT(nDateStampMode, 1962);
OEMDEV_AT(bPageStamp, 1963);
OEMDEV_AT(nPageStampMode, 1964);
OEMDEV_AT(byPad1965, 1965);
OEMDEV_AT(nPageStampStartPage, 1966);
OEMDEV_AT(nPageStampStartNum, 1968);
OEMDEV_AT(nHFE_DevSetting, 1970);
OEMDEV_AT(bHFE_PrintHeader, 1972);
OEMDEV_AT(bHFE_PrintFooter, 1973);
OEMDEV_AT(byPad1974, 1974);
OEMDEV_AT(dwHFE_StartNumber, 1976);
OEMDEV_AT(bHFE_Digit, 1980);
OEMDEV_AT(nHFE_PagetoPrint, 1981);
OEMDEV_AT(nHFE_TextColor, 1982);
OEMDEV_AT(bCopyProtect, 1984);
OEMDEV_AT(bStamp, 1985);
OEMDEV_AT(nStampType, 1986);
OEMDEV_AT(nFixedStamp, 1987);
OEMDEV_AT(nRecordStamp, 1988);
OEMDEV_AT(bTimeDate, 1989);
OEMDEV_AT(nDateFormat, 1990);
OEMDEV_AT(nTimeFormat, 1991);
OEMDEV_AT(nPattern, 1992);
OEMDEV_AT(nPatternSize, 1993);
OEMDEV_AT(nAngle, 1994);
OEMDEV_AT(bSerialNo, 1996);
OEMDEV_AT(bDistributionNumber, 1997);
OEMDEV_AT(bJobNumber, 1998);
OEMDEV_AT(bCompositeMethod, 1999);
OEMDEV_AT(nCPE_CP_Placement, 2000);
OEMDEV_AT(nCPE_SS_Placement, 2001);
OEMDEV_AT(nBackPattern, 2002);
OEMDEV_AT(byPad2003, 2003);
OEMDEV_AT(nCPE_CP_Color, 2004);
OEMDEV_AT(nCPE_CP_Density, 2006);
OEMDEV_AT(nCPE_CP_Contrast, 2008);
OEMDEV_AT(nCPE_SS_Color, 2010);
OEMDEV_AT(nCPE_SS_Density, 2012);
OEMDEV_AT(DateTimePageNo.bDateTime, 2014);
OEMDEV_AT(DateTimePageNo.nDT_PagetoPrint, 2015);
OEMDEV_AT(DateTimePageNo.nDT_Color, 2017);
OEMDEV_AT(DateTimePageNo.nDT_Position, 2019);
OEMDEV_AT(DateTimePageNo.bPageNo, 2021);
OEMDEV_AT(DateTimePageNo.nPN_StartPage, 2022);
OEMDEV_AT(DateTimePageNo.nPN_StartNum, 2026);
OEMDEV_AT(DateTimePageNo.bPN_PrintCoverCK, 2030);
OEMDEV_AT(DateTimePageNo.nPN_PrintCover, 2031);
OEMDEV_AT(DateTimePageNo.nPN_PrintNumColor, 2033);
OEMDEV_AT(DateTimePageNo.nPN_PrintNumPos, 2035);
OEMDEV_AT(CP_DateTime.wDateFormat, 2037);
OEMDEV_AT(CP_DateTime.bTimeFormat, 2039);
OEMDEV_AT(CP_DateTime.wTimeFormat, 2043);
OEMDEV_AT(DPE_DateTime.wDateFormat, 2045);
OEMDEV_AT(DPE_DateTime.bTimeFormat, 2047);
OEMDEV_AT(DPE_DateTime.wTimeFormat, 2051);
OEMDEV_AT(byPad2053, 2053);
OEMDEV_AT(dwStartNumber, 2056);
OEMDEV_AT(bDigit, 2060);
OEMDEV_AT(bOverlay, 2064);
OEMDEV_AT(byPad2065, 2065);
OEMDEV_AT(nFormListPos, 2066);
OEMDEV_AT(bCreateForm, 2068);
OEMDEV_AT(szOvlFname_PS, 2069);
OEMDEV_AT(byPad2085, 2085);
OEMDEV_AT(dwOvlSrcType, 2088);
OEMDEV_AT(nOverlay, 2092);
OEMDEV_AT(nFormLaying, 2093);
OEMDEV_AT(nColorMode, 2094);
OEMDEV_AT(nColorMatch, 2095);
OEMDEV_AT(ColorAdjustMFP.nMatchSettings, 2096);
OEMDEV_AT(ColorAdjustMFP.nMatchType, 2097);
OEMDEV_AT(ColorAdjustMFP.MatchAll.nType, 2098);
OEMDEV_AT(ColorAdjustMFP.MatchAll.nBrightness, 2099);
OEMDEV_AT(ColorAdjustMFP.MatchAll.nContrast, 2100);
OEMDEV_AT(ColorAdjustMFP.MatchAll.nSaturation, 2101);
OEMDEV_AT(ColorAdjustMFP.BalanceAll.nCyan, 2102);
OEMDEV_AT(ColorAdjustMFP.BalanceAll.nMagenta, 2103);
OEMDEV_AT(ColorAdjustMFP.BalanceAll.nYellow, 2104);
OEMDEV_AT(ColorAdjustMFP.BalanceAll.nBlack, 2105);
OEMDEV_AT(ColorAdjustMFP.OthersAll.nPureBlack, 2106);
OEMDEV_AT(ColorAdjustMFP.OthersAll.nScreen, 2107);
OEMDEV_AT(ColorAdjustMFP.OthersAll.nSmoothing, 2108);
OEMDEV_AT(ColorAdjustMFP.EachText.Match.nType, 2109);
OEMDEV_AT(ColorAdjustMFP.EachText.Match.nBrightness, 2110);
OEMDEV_AT(ColorAdjustMFP.EachText.Match.nContrast, 2111);
OEMDEV_AT(ColorAdjustMFP.EachText.Match.nSaturation, 2112);
OEMDEV_AT(ColorAdjustMFP.EachText.Balance.nCyan, 2113);
OEMDEV_AT(ColorAdjustMFP.EachText.Balance.nMagenta, 2114);
OEMDEV_AT(ColorAdjustMFP.EachText.Balance.nYellow, 2115);
OEMDEV_AT(ColorAdjustMFP.EachText.Balance.nBlack, 2116);
OEMDEV_AT(ColorAdjustMFP.EachText.Others.nPureBlack, 2117);
OEMDEV_AT(ColorAdjustMFP.EachText.Others.nScreen, 2118);
OEMDEV_AT(ColorAdjustMFP.EachText.Others.nSmoothing, 2119);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Match.nType, 2120);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Match.nBrightness, 2121);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Match.nContrast, 2122);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Match.nSaturation, 2123);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Balance.nCyan, 2124);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Balance.nMagenta, 2125);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Balance.nYellow, 2126);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Balance.nBlack, 2127);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Others.nPureBlack, 2128);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Others.nScreen, 2129);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Others.nSmoothing, 2130);
OEMDEV_AT(ColorAdjustMFP.EachEtc.nMatchBalance, 2131);
OEMDEV_AT(ColorAdjustMFP.EachEtc.nScreenSmooth, 2132);
OEMDEV_AT(nSelectTwoColors, 2133);
OEMDEV_AT(ColorICM.nMethod, 2134);
OEMDEV_AT(ColorICM.nIntent, 2135);
OEMDEV_AT(byResolution, 2136);
OEMDEV_AT(byPad2137, 2137);
OEMDEV_AT(nResoH, 2138);
OEMDEV_AT(nResoV, 2140);
OEMDEV_AT(nResoHV, 2142);
OEMDEV_AT(nResoBit, 2144);
OEMDEV_AT(nColorPattern, 2146);
OEMDEV_AT(nCompressMode, 2147);
OEMDEV_AT(bGlossyMode, 2148);
OEMDEV_AT(bTonerSave, 2149);
OEMDEV_AT(bPoint4Char, 2150);
OEMDEV_AT(bDiminBarcode, 2151);
OEMDEV_AT(bColorSeparation, 2152);
OEMDEV_AT(ColorImage.nColorChg, 2153);
OEMDEV_AT(ColorImage.nScreen, 2154);
OEMDEV_AT(ColorImage.nMkBlack, 2155);
OEMDEV_AT(ColorImage.nDestProfile, 2156);
OEMDEV_AT(ColorChar.nColorChg, 2157);
OEMDEV_AT(ColorChar.nScreen, 2158);
OEMDEV_AT(ColorChar.nMkBlack, 2159);
OEMDEV_AT(ColorChar.nDestProfile, 2160);
OEMDEV_AT(ColorGraphics.nColorChg, 2161);
OEMDEV_AT(ColorGraphics.nScreen, 2162);
OEMDEV_AT(ColorGraphics.nMkBlack, 2163);
OEMDEV_AT(ColorGraphics.nDestProfile, 2164);
OEMDEV_AT(nColorGraphics, 2165);
OEMDEV_AT(nSimProfileMode, 2166);
OEMDEV_AT(SimProfile, 2168);
OEMDEV_AT(nDestProfileMode, 2336);
OEMDEV_AT(DestProfile, 2338);
OEMDEV_AT(byPad2506, 2506);
OEMDEV_AT(dwProfSrcType, 2508);
OEMDEV_AT(nCommonRGBColor, 2512);
OEMDEV_AT(nImageRGBColor, 2514);
OEMDEV_AT(nCharRGBColor, 2516);
OEMDEV_AT(nGraphicsRGBColor, 2518);
OEMDEV_AT(CharRGBSc, 2520);
OEMDEV_AT(ImageRGBSc, 2688);
OEMDEV_AT(GraphRGBSc, 2856);
OEMDEV_AT(nCharDestColor, 3024);
OEMDEV_AT(nImageDestColor, 3026);
OEMDEV_AT(nGraphDestColor, 3028);
OEMDEV_AT(CharDestSc, 3030);
OEMDEV_AT(ImageDestSc, 3198);
OEMDEV_AT(GraphDestSc, 3366);
OEMDEV_AT(bMatchPaperColor, 3534);
OEMDEV_AT(byPad3535, 3535);
OEMDEV_AT(nSimCMYKGray, 3536);
OEMDEV_AT(nJpegCompressRatio, 3538);
OEMDEV_AT(nJpegSamplingRate, 3539);
OEMDEV_AT(nTTFont, 3540);
OEMDEV_AT(nFontDownLoad, 3541);
OEMDEV_AT(SubTTFontName, 3542);
OEMDEV_AT(bySubPrnFontIndex, 4406);
OEMDEV_AT(SubPrnFontName, 4433);
OEMDEV_AT(byPad5297, 5297);
OEMDEV_AT(SubFontEntryNum, 5298);
OEMDEV_AT(SubTTFontNameNumber, 5300);
OEMDEV_AT(bPPTRmvWhiteBkg, 5408);
OEMDEV_AT(bInitUserAuth, 5412);
OEMDEV_AT(bInitAccountTrack, 5413);
OEMDEV_AT(bEmailNotify, 5414);
OEMDEV_AT(szEmailAddress, 5415);
OEMDEV_AT(byUserType, 5544);
OEMDEV_AT(byPad5545, 5545);
OEMDEV_AT(szUserName, 5546);
OEMDEV_AT(szUserPass, 5708);
OEMDEV_AT(byPad5789, 5789);
OEMDEV_AT(wUserPassLen, 5790);
OEMDEV_AT(szDepartmentName, 5792);
OEMDEV_AT(szDepartmentPass, 5801);
OEMDEV_AT(wDepartmentPassLen, 5874);
OEMDEV_AT(szDepartmentCode, 5876);
OEMDEV_AT(byPad5881, 5881);
OEMDEV_AT(nInterimAuthValue, 5884);
OEMDEV_AT(szInterimAuthText, 5888);
OEMDEV_AT(nInterimCtrlCount, 5920);
OEMDEV_AT(InterimCtrl, 5922);
OEMDEV_AT(szInterimScreenID, 7662);
OEMDEV_AT(byReserved7694, 7694);
OEMDEV_AT(bDraftPrint, 7696);
OEMDEV_AT(nLowDensity, 7697);
OEMDEV_AT(nSmoothing, 7698);
OEMDEV_AT(sizServerPaper.cx, 7699);
OEMDEV_AT(sizServerPaper.cy, 7701);
OEMDEV_AT(bLandscape270, 7703);
OEMDEV_AT(byDevFontCount, 7704);
OEMDEV_AT(byEasySetKind, 7705);
OEMDEV_AT(szEasySetName, 7706);
OEMDEV_AT(szHostExeName, 7770);
OEMDEV_AT(byReserved7802, 7802);
#undef OEMDEV_AT
