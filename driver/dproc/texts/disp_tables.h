// The built-in display-string tables of the pages and dialogs, and the texts that some of them
// hand on to captions, column headers and labels.
//
// Every page or dialog has one table here (DispTableId), with the rows that name its controls. The
// rows live with their page or dialog (pages/<page>/, dialogs/<family>/, sheet/ for the common
// table), which defines them together with what the table hands on (DispTableDef, below); the list
// here names each table once and points at its rows. The model loader fills the texts of every
// table from the section of the same name.
#pragma once

#include <span>

#include "common/model/vpd_reader.h"
#include "dproc/texts/disp_strings.h"
#include "winplat/windows.h"

// The tables, one line each, in the order the model loader fills them (the model file's order).
// ROWS(name, section): a table whose page or dialog defines its rows, as
// `const DispTableDef kDispTable_<name>` in its own folder; NO_ROWS(name, section): a table without
// rows yet (only its end row). `section` gives the texts; null for a table the model does not fill.
#define ZUNTAR_DISP_TABLES(ROWS, NO_ROWS)                                                                              \
    ROWS(Property_0, "Property_0") /* the common table of every page */                                                \
    ROWS(Dlg_SaveEasySet, "Dlg_SaveEasySet")                                                                           \
    ROWS(Dlg_EditEasySet, "Dlg_EditEasySet")                                                                           \
    ROWS(Dlg_EasySetOpt, "Dlg_EasySetOpt")                                                                             \
    ROWS(Dlg_ImportEasySet, "Dlg_ImportEasySet")                                                                       \
    ROWS(Dlg_ExportEasySet, "Dlg_ExportEasySet")                                                                       \
    ROWS(Property_1, "Property_1")                                                                                     \
    ROWS(Dlg_UserPaper, "Dlg_UserPaper")                                                                               \
    ROWS(Dlg_MediaTypeAuto, "Dlg_MediaTypeAuto")                                                                       \
    ROWS(Dlg_MediaType, "Dlg_MediaType")                                                                               \
    ROWS(Dlg_UserSetting, "Dlg_UserSetting")                                                                           \
    ROWS(Dlg_AuthenticationSetting, "Dlg_AuthenticationSetting")                                                       \
    ROWS(Dlg_AuthenticationSVSetting, "Dlg_AuthenticationSVSetting")                                                   \
    ROWS(Dlg_InterimAuthenticSetting, "Dlg_InterimAuthenticSetting")                                                   \
    ROWS(Property_2, "Property_2")                                                                                     \
    ROWS(Dlg_SetNupStyle, "Dlg_SetNupStyle")                                                                           \
    ROWS(Dlg_SetBookletStyle, "Dlg_SetBookletStyle")                                                                   \
    ROWS(Dlg_SetBindShift, "Dlg_SetBindShift")                                                                         \
    ROWS(Dlg_SetImgShiftMFP, "Dlg_SetImgShiftMFP")                                                                     \
    ROWS(Dlg_PrintPosition, "Dlg_PrintPosition")                                                                       \
    ROWS(Property_12, "Property_12")                                                                                   \
    ROWS(Property_3, "Property_3")                                                                                     \
    ROWS(Dlg_PerPageSetting, "Dlg_PerPageSetting")                                                                     \
    ROWS(Dlg_PerPageEditListName, "Dlg_PerPageEditListName")                                                           \
    ROWS(Dlg_PerPagePunch, "Dlg_PerPagePunch")                                                                         \
    ROWS(Dlg_PerPageStaple, "Dlg_PerPageStaple")                                                                       \
    ROWS(Dlg_TabPaperSettings, "Dlg_TabPaperSettings")                                                                 \
    ROWS(Dlg_TabTextDetails, "Dlg_TabTextDetails")                                                                     \
    ROWS(Property_4, "Property_4")                                                                                     \
    NO_ROWS(Dlg_HeaderFooter, "Dlg_HeaderFooter")                                                                      \
    NO_ROWS(Dlg_HeaderFooterDevice, "Dlg_HeaderFooter") /* the second table of section Dlg_HeaderFooter */             \
    ROWS(Dlg_HeaderFooterEdit, "Dlg_HeaderFooterEdit")                                                                 \
    NO_ROWS(Dlg_CopyProtect, "Dlg_CopyProtect")                                                                        \
    ROWS(Dlg_CopyProtectEdit, "Dlg_CopyProtectEdit")                                                                \
    ROWS(Dlg_CreateOvlForm, "Dlg_CreateOvlForm")                                                                       \
    ROWS(Dlg_ImportOvlForm, "Dlg_ImportOvlForm")                                                                       \
    ROWS(Dlg_ManageOvlForm, "Dlg_ManageOvlForm")                                                                       \
    ROWS(Dlg_OverlayInfo, "Dlg_OverlayInfo")                                                                           \
    ROWS(Dlg_Watermark, "Dlg_Watermark")                                                                               \
    ROWS(Dlg_DateTimeFormat, "Dlg_DateTimeFormat")                                                                     \
    ROWS(Dlg_DateTimePageEdit, "Dlg_DateTimePageEdit")                                                                 \
    ROWS(Dlg_CPE_CP_ColorSetting, "Dlg_CPE_CP_ColorSetting")                                                        \
    ROWS(Dlg_CPE_SS_ColorSetting, "Dlg_CPE_SS_ColorSetting")                                                        \
    ROWS(Dlg_DistributionNumEdit, "Dlg_DistributionNumEdit")                                                           \
    ROWS(Property_6, "Property_6")                                                                                     \
    ROWS(Dlg_ColorAdjust, "Dlg_ColorAdjust") /* the dialog; the five tables after it are its pages */                  \
    ROWS(Dlg_ColorAdjust_Matching, "Dlg_ColorAdjust")                                                                  \
    ROWS(Dlg_ColorAdjust_Balance, "Dlg_ColorAdjust")                                                                   \
    ROWS(Dlg_ColorAdjust_Other, "Dlg_ColorAdjust")                                                                     \
    ROWS(Dlg_ColorAdjust_Figure, "Dlg_ColorAdjust")                                                                    \
    ROWS(Dlg_ColorAdjust_IccProf, "Dlg_ColorAdjust")                                                                   \
    ROWS(Dlg_ICM, "Dlg_ICM")                                                                                           \
    NO_ROWS(Dlg_ColorSetting, "Dlg_ColorSetting")                                                                      \
    ROWS(Dlg_ManageProfile, "Dlg_ManageProfile")                                                                       \
    ROWS(Dlg_FontSetting, "Dlg_FontSetting")                                                                           \
    ROWS(Property_Other, "Property_Other")                                                                             \
    ROWS(Dlg_VersionInfo, "Dlg_VersionInfo")                                                                           \
    ROWS(Property_13, "Property_13")                                                                                   \
    ROWS(Dlg_UserAuthenticationSetting, "Dlg_UserAuthenticationSetting")                                               \
    ROWS(Dlg_AccountTrackSetting, "Dlg_AccountTrackSetting")                                                           \
    ROWS(Dlg_EmailAddressSetting, "Dlg_EmailAddressSetting")                                                           \
    ROWS(Property_10, "Property_10")                                                                                   \
    ROWS(Dlg_PaperSourceTraySetting, "Dlg_PaperSourceTraySetting")                                                     \
    ROWS(Dlg_AcquisitionSetting, "Dlg_AcquisitionSetting")                                                             \
    ROWS(Property_11, "Property_11")                                                                                   \
    ROWS(Dlg_CustomPaper, "Dlg_CustomPaper")                                                                           \
    ROWS(Dlg_Consumables, "Dlg_Consumables")                                                                           \
    ROWS(Prop_Version, "Dlg_VersionInfo") /* the Version page: the version dialog's texts */

enum DispTableId {
#define ZUNTAR_DISP_TABLE_ID(name, section) DT_##name,
    ZUNTAR_DISP_TABLES(ZUNTAR_DISP_TABLE_ID, ZUNTAR_DISP_TABLE_ID)
#undef ZUNTAR_DISP_TABLE_ID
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
    UT_EasySetDefaults,  // name of the built-in default preset, 31 characters ("Default")
    UT_EasySetUntitled,  // name of an unnamed preset, 31 characters ("Untitled")
    UT_PPList_PrintTypeStart,
    UT_PPList_PrintTypeEnd,
    UT_PPView_PrintType,
    UT_PPView_TabPosition,
    UT_PPView_PageNumber,
    UT_PPView_TabPositionNUM,
    UT_CreateOvlFormTitle,  // title of the file dialog that creates an overlay form file
    UT_ImportOvlFormTitle,  // title of the overlay import file dialog
    UT_PrinterFontNotUse,   // shown for no printer font ("<Not use>")
    UT_VersionDriver,       // the word before the driver version ("Version")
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

// ---------------------------------------------------------------- what a page or dialog defines

// Which rows of a loaded table hand their texts on: every row with a text, or only the text-only
// rows (first control id kDispTextOnly) with a text.
enum class HandOnRows { AllWithText, TextOnly };

// A single text that a table hands on: the row key that gives it, its built-in text and its
// capacity with the terminator (at most 64).
struct UiTextDef {
    UiText id;
    LPCSTR key;
    LPCWSTR builtin;
    DWORD cch;
};

// A caption table that a table hands on: the keys of its rows and their built-in texts (at most 15
// rows).
struct CaptionDef {
    LPCSTR key;
    LPCWSTR builtin;
};
struct CaptionTableDef {
    CaptionTableId id;
    std::span<const CaptionDef> rows;
};

// What a table hands on once loaded: the single texts whose key (with regard to case) a handed-on
// row has, the first caption row of the same key in each caption table, and every handed-on row to
// `onText` when set.
struct DispHandOn {
    HandOnRows rows;
    std::span<const UiTextDef> uiTexts;
    std::span<const CaptionTableDef> captions;
    void (*onText)(LPCSTR key, LPCWSTR text);
};

// A display table as its page or dialog defines it: its rows, ended by an empty row (the texts
// empty; the loader fills them), and what it hands on (null: nothing).
struct DispTableDef {
    DISPSTRING* rows;
    const DispHandOn* handOn;
};

#define ZUNTAR_DISP_TABLE_ROWS(name, section) extern const DispTableDef kDispTable_##name;
#define ZUNTAR_DISP_TABLE_NONE(name, section)
ZUNTAR_DISP_TABLES(ZUNTAR_DISP_TABLE_ROWS, ZUNTAR_DISP_TABLE_NONE)
#undef ZUNTAR_DISP_TABLE_ROWS
#undef ZUNTAR_DISP_TABLE_NONE
