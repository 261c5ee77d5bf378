// The built-in display-string tables of the pages and dialogs, and the texts that some of them
// hand on to captions, column headers and labels.
//
// Every page or dialog has one table here (DispTableId), with the rows that name its controls;
// a page's code adds its rows to its table in disp_tables.cpp and applies the table when the page
// opens. The model loader fills the texts of every table from the section of the same name.
#pragma once

#include "dproc/texts/disp_strings.h"
#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

enum DispTableId {
    DT_Property_0,  // the common table of every page
    DT_Dlg_SaveEasySet,
    DT_Dlg_EditEasySet,
    DT_Dlg_EasySetOpt,
    DT_Dlg_ImportEasySet,
    DT_Dlg_ExportEasySet,
    DT_Property_1,
    DT_Dlg_UserPaper,
    DT_Dlg_MediaTypeAuto,
    DT_Dlg_MediaType,
    DT_Dlg_UserSetting,
    DT_Dlg_AuthenticationSetting,
    DT_Dlg_AuthenticationSVSetting,
    DT_Dlg_InterimAuthenticSetting,
    DT_Property_2,
    DT_Dlg_SetNupStyle,
    DT_Dlg_SetBookletStyle,
    DT_Dlg_SetBindShift,
    DT_Dlg_SetImgShiftMFP,
    DT_Dlg_PrintPosition,
    DT_Property_12,
    DT_Property_3,
    DT_Dlg_PerPageSetting,
    DT_Dlg_PerPageEditListName,
    DT_Dlg_PerPagePunch,
    DT_Dlg_PerPageStaple,
    DT_Dlg_TabPaperSettings,
    DT_Dlg_TabTextDetails,
    DT_Property_4,
    DT_Dlg_HeaderFooter,
    DT_Dlg_HeaderFooterDevice,  // the second table of section Dlg_HeaderFooter
    DT_Dlg_HeaderFooterEdit,
    DT_Dlg_CopyProtect,
    DT_Dlg_CopyProtectEdit,
    DT_Dlg_CreateOvlForm,
    DT_Dlg_ImportOvlForm,
    DT_Dlg_ManageOvlForm,
    DT_Dlg_OverlayInfo,
    DT_Dlg_Watermark,
    DT_Dlg_DateTimeFormat,
    DT_Dlg_DateTimePageEdit,
    DT_Dlg_CPE_CP_ColorSetting,
    DT_Dlg_CPE_SS_ColorSetting,
    DT_Dlg_DistributionNumEdit,
    DT_Property_6,
    DT_Dlg_ColorAdjust,  // the dialog; the five tables after it are its pages (same section)
    DT_Dlg_ColorAdjust_Matching,
    DT_Dlg_ColorAdjust_Balance,
    DT_Dlg_ColorAdjust_Other,
    DT_Dlg_ColorAdjust_Figure,
    DT_Dlg_ColorAdjust_IccProf,
    DT_Dlg_ICM,
    DT_Dlg_ColorSetting,
    DT_Dlg_ManageProfile,
    DT_Dlg_FontSetting,
    DT_Property_Other,
    DT_Dlg_VersionInfo,
    DT_Property_13,
    DT_Dlg_UserAuthenticationSetting,
    DT_Dlg_AccountTrackSetting,
    DT_Dlg_EmailAddressSetting,
    DT_Property_10,
    DT_Dlg_PaperSourceTraySetting,
    DT_Dlg_AcquisitionSetting,
    DT_Property_11,
    DT_Dlg_CustomPaper,
    DT_Dlg_Consumables,  // not filled from the model: its texts stay empty
    DT_Prop_Version,     // not filled from the model
    DT_Count
};

struct DISPTABLEINFO {
    LPCSTR name;     // the table's name ("Property_0", "Dlg_ColorAdjust_Balance", ...)
    LPCSTR section;  // the model-file section that fills it, null for a table the model does not fill
    DISPSTRING* rows;
};

const DISPTABLEINFO& DispTableInfo(DispTableId id);
DISPSTRING* GetDispTable(DispTableId id);
// The table of the given name (exact), or null.
DISPSTRING* FindDispTable(LPCSTR name);
// The text of the first row of `table` whose key equals `key` (with regard to case), or null when
// no row has it; the text may be empty.
LPCWSTR FindDispText(const DISPSTRING* table, LPCSTR key);

// ---------------------------------------------------------------- texts handed on

// Single texts that display tables hand on (built-in value in brackets).
enum UiText {
    UT_EasySetDefaults,      // name of the built-in default preset, 31 characters ("Default")
    UT_EasySetUntitled,      // name of an unnamed preset, 31 characters ("Untitled")
    UT_PPList_PrintTypeStart,
    UT_PPList_PrintTypeEnd,
    UT_PPView_PrintType,
    UT_PPView_TabPosition,
    UT_PPView_PageNumber,
    UT_PPView_TabPositionNUM,
    UT_CreateOvlFormTitle,   // title of the file dialog that creates an overlay form file
    UT_ImportOvlFormTitle,   // title of the overlay import file dialog
    UT_PrinterFontNotUse,    // shown for no printer font ("<Not use>")
    UT_VersionDriver,        // the word before the driver version ("Version")
    UT_Copyright1,
    UT_Copyright2,
    UT_Copyright3,
    UT_Count
};
LPCWSTR GetUiText(UiText t);

// Caption rows: a text and its key (a built-in table of labels or column headers, ended by a row
// with an empty key); the first row with a key receives the text handed on.
struct CAPTIONROW {
    WCHAR szText[kDispTextChars];
    CHAR szKey[32];
    LONG nValue;
};

enum CaptionTableId {
    CT_PerPageListHeaders,  // per-page list columns
    CT_TabPaperView,        // tab-paper view labels
    CT_OvlFormList,         // overlay list columns
    CT_OvlInfo,             // overlay information labels
    CT_ProfKinds,           // profile kind captions
    CT_ProfList,            // profile list columns
    CT_TrayMediaList,       // tray media list columns
    CT_Count
};
CAPTIONROW* GetCaptionTable(CaptionTableId id);
LPCWSTR FindCaptionText(CaptionTableId id, LPCSTR key);

// Hands on the texts of a table that was just loaded (nothing for a table that hands on none).
void HandOnDispTexts(DispTableId id);

// Puts every display table, single text and caption table back to its built-in texts.
void ResetDispTables();
