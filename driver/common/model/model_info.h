// The model record: what the printer model offers and how the driver realises it, built once from
// the model description ZUNTAR_D.VPD.
//
// The record is allocated zero-filled, so a field whose section or key the file lacks reads 0 and a
// list whose section is absent stays null: every reader tests the record pointer and each list
// pointer before use. The record owns its lists; FreeModelInfo frees them all.
#pragma once

#include <array>
#include <cstddef>

#include "common/model/option_rows.h"
#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

// Feature flags of section "FeatureSetting", in record order. Each is 1 when the key holds the
// value that enables it; MF_ColorSetting and MF_Dlg_MediaType hold numbers ("TYPE2" gives 2).
// The key "UserAuthentication" fills both MF_UserAuthentication and MF_UserAuthentication2.
// clang-format off
enum ModelFeature {
    MF_SeparatePagePrint, MF_OHP_Interleave, MF_ColorAdjustment, MF_ColorSeparation, MF_TonerSave,
    MF_Point4Character, MF_DiminBarcode, MF_ImageCompression, MF_QualityOption, MF_ColorProfileSource,
    MF_ColorAdjustIccProf, MF_ColorSetting, MF_PaperOption1, MF_PaperOption2, MF_Poster, MF_PerPageSetting,
    MF_PICover, MF_MediaTypeDetail, MF_MediaWeight, MF_MediaColor, MF_MediaPrePunched, MF_JobOffset,
    MF_BoxSave, MF_Engine2in1, MF_Chapter, MF_BookletPrint, MF_BindingEdge, MF_ImageShift,
    MF_ImageShift_SwitchSetup, MF_Staple, MF_HolePunch, MF_CenterStaple, MF_CenterErase, MF_Folding,
    MF_AdhesiveBind, MF_Trim, MF_DivideOutput, MF_OutputTray, MF_OutputOrder, MF_PileMode, MF_Tandem,
    MF_PaperArrangement, MF_PPS_PaperSrc, MF_PPS_MediaType, MF_PPS_Staple, MF_PPS_FinishStapling,
    MF_PPS_HolePunch, MF_PPS_TabPaper, MF_PPS_TabPosition, MF_PPS_TabPaperSetting, MF_PPS_PunchSetting,
    MF_PPS_StapleSetting, MF_Overlay, MF_HeaderFooter, MF_NumberingType, MF_NumberingColor, MF_CopyProtect,
    MF_2Color, MF_GlossyMode, MF_EMFSpool, MF_UserAuthentication, MF_AccountTrack, MF_PaperSourceTraySetting,
    MF_PrintPosition, MF_MVistoWebConnect, MF_MVistoDataAdmin, MF_MVistoPrnComplete, MF_FirstSheetAll,
    MF_HardSecurityMode, MF_UserData, MF_ExcelJobCtrl, MF_EncryptionKey, MF_ImageShiftPrint, MF_FCoverPrint,
    MF_BCoverPrint, MF_OHPPrint, MF_UserAuthentication2, MF_AccountTrackSetting, MF_MultiDepartmentMng,
    MF_EmailNotify, MF_TreeDomainName, MF_ExpenseCode, MF_ExpenseCodePassword, MF_Dlg_MediaType,
    MF_InterimAuthenticSetting,
    MF_Count
};
// clang-format on
static_assert(MF_UserAuthentication == 60 && MF_UserAuthentication2 == 76 && MF_Dlg_MediaType == 83 && MF_Count == 85);

// Print-rate units of the device facts.
constexpr BYTE kPrintRateOther = 1;  // pages a minute and anything the driver does not know
constexpr BYTE kPrintRateCPS = 2;
constexpr BYTE kPrintRateLPM = 3;
constexpr BYTE kPrintRateIPM = 4;

// Machine encryption of the device facts.
constexpr BYTE kMachineEncryptionAES = 1;
constexpr BYTE kMachineEncryptionOther = 2;

#pragma pack(push, 1)

// The model record (818 bytes).
struct MODELINFO {
    LONG aFeature[MF_Count];  // FeatureSetting, indexed by ModelFeature

    // Ranges: Copies, UserPaper_Width, UserPaper_Length.
    SHORT nCopiesMax;
    SHORT nCopiesMin;
    SHORT nUserWidthMin;
    SHORT nUserWidthMax;
    SHORT nUserLengthMin;
    SHORT nUserLengthMax;

    // Device facts: DevInfo.
    LONG nPrintRatePPM;
    LONG nPrintRate;
    BYTE byPrintRateUnit;  // kPrintRate*, 0 when the key is absent
    LONG bStaple;
    LONG bColorDevice;
    SHORT nPdlMajor;
    SHORT nPdlMinor;
    BYTE byMachineEncryption;  // kMachineEncryption*, 0 when the key is absent

    // Machine variants: MachineInfo, rows including the zero row. The rows and all their pairs are
    // one block, freed with the rows.
    LONG nMachineRows;
    MACHINEROW* pMachineInfo;

    LONG nPaperFigure;  // 1 when PaperSizeFigure's FigureType is "MFP"

    PAPERSIZEROW* pPaperSize;

    // Custom paper limits from the paper-size row "UserPaper" (0.1 mm; margins per resolution in dots).
    LONG nCustomWidthMin;
    LONG nCustomWidthMax;
    LONG nCustomLengthMin;
    LONG nCustomLengthMax;
    LONG aCustomMargin[4];
    PAPERRESMARGIN aCustomResMargin[6];
    LONG aCustomExtra[4];

    OUTPAPERROW* pOutPaperSize;
    MEDIAROW* pMediaType;
    INTRAYROW* pInTray;
    OUTTRAYROW* pOutputTray;
    MEDIAROW* pMediaWeight;
    MEDIAROW* pMediaColor;
    RESOLUTIONROW* pResolution;
    LONG nReserved;      // always 0
    LONG nUILanguage;    // Windows language identifier from section Country
    LONG nExcelJobCtrl;  // the default loader's Excel job-control default
    MEDIAROW* pCombination;
    MEDIAROW* pFolding;
    FINISHROW* pHolePunch;
    MEDIAROW* pOutputOrder;
    MEDIAROW* pPerPagePrintType;
    MEDIAROW* pMediaPrePunched;
    FINISHROW* pStaple;
    MEDIAROW* pPerPageStaple;
    OUTTRAYROW* pOutputMethod;
    OUTTRAYROW* pOvlFormLocation;
    OUTTRAYROW* pProfLocation;
    OPTIONROW* pFCoverTray;
    OPTIONROW* pBCoverTray;
    OPTIONROW* pSeparatePageTray;
    OPTIONROW* pOHPIntTray;
    OPTIONROW* pPIFrontCover;
    OPTIONROW* pPIBackCover;
    OPTIONROW* pPerPagePaperSrc;
    TABPAPERROW* pTabPaperSize;
    COLLATEROW* pCollate;
    OUTTRAYROW* pOHPInterleave;
    OUTTRAYROW* pPaperArrangement;
    MEDIATRAYROW* pMediaPerTray;
};

#pragma pack(pop)

static_assert(sizeof(MODELINFO) == 818);
static_assert(offsetof(MODELINFO, nCopiesMax) == 340 && offsetof(MODELINFO, nUserWidthMin) == 344);
static_assert(offsetof(MODELINFO, nPrintRatePPM) == 352 && offsetof(MODELINFO, byPrintRateUnit) == 360);
static_assert(offsetof(MODELINFO, bStaple) == 361 && offsetof(MODELINFO, nPdlMajor) == 369);
static_assert(offsetof(MODELINFO, byMachineEncryption) == 373 && offsetof(MODELINFO, nMachineRows) == 374);
static_assert(offsetof(MODELINFO, pMachineInfo) == 378 && offsetof(MODELINFO, nPaperFigure) == 386);
static_assert(offsetof(MODELINFO, pPaperSize) == 390 && offsetof(MODELINFO, nCustomWidthMin) == 398);
static_assert(offsetof(MODELINFO, aCustomMargin) == 414 && offsetof(MODELINFO, aCustomResMargin) == 430);
static_assert(offsetof(MODELINFO, aCustomExtra) == 550 && offsetof(MODELINFO, pOutPaperSize) == 566);
static_assert(offsetof(MODELINFO, nReserved) == 622 && offsetof(MODELINFO, nUILanguage) == 626);
static_assert(offsetof(MODELINFO, pCombination) == 634 && offsetof(MODELINFO, pMediaPerTray) == 810);

// Builds the record from an open model file: null when `vf` is null or the record cannot be
// allocated. Each list that is absent or cannot be allocated stays null; the rest is still built.
MODELINFO* BuildModelInfo(VPDFILE* vf);
// Frees every list, the machine variants and the record; null is ignored.
void FreeModelInfo(MODELINFO* mi);

// The record's row lists (every list pointer but the machine variants), in record order.
constexpr size_t kModelInfoListCount = 31;
std::array<void*, kModelInfoListCount> ModelInfoLists(const MODELINFO& mi);

// Section readers, in the order BuildModelInfo runs them (the option lists: option_lists.h).
void LoadFeatureSettings(VPDFILE* vf, MODELINFO* mi);
void LoadCopiesRange(VPDFILE* vf, MODELINFO* mi);
void LoadUserPaperRange(VPDFILE* vf, MODELINFO* mi);
void LoadDevInfo(VPDFILE* vf, MODELINFO* mi);
void LoadMachineInfo(VPDFILE* vf, MODELINFO* mi);
void LoadPaperSizeFigure(VPDFILE* vf, MODELINFO* mi);
void LoadCountry(VPDFILE* vf, MODELINFO* mi);

// Media dialogs: whether the weight, colour and pre-punched choices apply to this model. 0 for a
// null record.
BOOL IsMediaWeightEnabled(const MODELINFO* mi);
BOOL IsMediaColorEnabled(const MODELINFO* mi);
BOOL IsMediaPrePunchedEnabled(const MODELINFO* mi);
