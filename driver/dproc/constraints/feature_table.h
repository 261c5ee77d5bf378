// The constraint engine's feature table: the built-in feature definitions (FEATUREDEF), the
// runtime rows built from them at attach (FEATUREITEM), which join the rules' feature keys, the
// pages' controls and the settings fields, the remembered row indexes, the binding-edge keys and
// the binding of every row to its field for one DoConstraints call.
#pragma once

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "winplat/windows.h"

struct CUSTOMPAPER;

constexpr int kFeatureShortcuts = 15;
constexpr int kFeatureListLen = 10;
constexpr int kFeatureKeyChars = 32;
// Rows of the built-in definition table (the end row not counted).
constexpr int kFeatureDefRows = 355;
// The control of the binding-edge feature.
constexpr LONG kBindingEdgeCtrl = 1046;

// One built-in feature definition. The table ends at the first row whose feature key is empty.
struct FEATUREDEF {
    DWORD aDialogs[kFeatureListLen];  // pages and dialogs that show the feature (0 ends)
    DWORD nCtrlId;
    DWORD nKind;  // control kind (kFeatureCombo ...)
    CHAR szFeature[kFeatureKeyChars];
    CHAR szValue[kFeatureKeyChars];   // radio rows: the option this button stands for
    DWORD nStopIconCtrl;              // 0 for none
    DWORD aRelated[kFeatureListLen];  // controls enabled and disabled with the feature (0 ends)
    DWORD bDevDependent;              // list and field come from the device-dependent library
};

// One runtime row. The table ends at the first row whose feature key is empty.
struct FEATUREITEM {
    LONG nCtrlId;
    LONG aRelated[kFeatureListLen];  // 0 ends
    LONG nStopIconCtrl;
    LONG aDialogs[kFeatureListLen];  // 0 ends
    LONG nKind;
    WCHAR szFeature[kFeatureKeyChars];
    WCHAR szValue[kFeatureKeyChars];
    LONG bDevOptionRow;
    LONG bDevDependent;
    void* pField;  // bound field, null when unbound
    LONG nWidth;   // how pField is read and written
    LONG nForced;  // pending forced value, -1 for none
    LONG bRestricted;
    LONG bDeviceSheet;
    OPTIONHEAD* pOptions;  // first row of the option list (stepped by cbRow), null for none
};

// The remembered row indexes (slots of GetFeatureShortcuts): the index of the row with that key,
// 0 when absent; the binding-edge row is found on first use.
enum FeatureShortcut {
    FS_PaperSize,
    FS_OutPaperSize,
    FS_Resolution,
    FS_Staple_op,
    FS_HolePunch_op,
    FS_UserPaper_Width,
    FS_UserPaper_Length,
    FS_OutUserPaper_Width,
    FS_OutUserPaper_Length,
    FS_PerPageListStaple,
    FS_PerPageListHolePunch,
    FS_ColAdj_Smoothing,
    FS_HeaderFooter,
    FS_BindingEdge,
};

LONG* GetFeatureShortcuts();
void ResetFeatureShortcuts();

// The built-in definition table (kFeatureDefRows rows and the end row). Its binding-edge row's key
// is changed by SetBindingEdgeKey; ResetFeatureDefs puts the built-in keys back.
FEATUREDEF* GetFeatureDefTbl();
void ResetFeatureDefs();

// The runtime feature table (null until built).
FEATUREITEM* GetFeatureItemTbl();

// Builds the runtime table from the definitions, expanding "OptionSetting" into one row per device
// option, and keeps it as the process's table (freeing an earlier one). A device-dependent row takes
// its option list from the device-dependent library (none when the library or its export is
// missing). Null when memory runs out.
FEATUREITEM* BuildFeatureItemTbl(const FEATUREDEF* defs, const DEVOPTIONDEF* options, const MODELINFO* mi);
// Frees the runtime feature table.
void FreeFeatureItemTbl();
// Counts the builds and frees of runtime tables (what is worked out per table is worked out again
// when it changes).
LONG GetFeatureTableBuild();
// Frees a global block when the handle is not null.
void FreeGlobalMem(HGLOBAL h);

// Sets the binding-edge row's key (definition and runtime row) and its option list. 1 when the key
// is one of the four binding-edge keys (without regard to case), else 0 and nothing changes.
BOOL SetBindingEdgeKey(FEATUREITEM* table, LPCSTR key);
// Chooses the binding-edge key for the model and settings and sets it (on the process's runtime
// table when it exists). 0 without settings, else 1.
BOOL InitBindingEdgeKey(const MODELINFO* mi, const OEMDEV* settings);

// The stop-icon control of a definition row after the model's feature gating.
DWORD GetFeatureStopIconCtrl(const FEATUREDEF* def, const MODELINFO* mi);
// Index of the first row with that control id, 0 when none.
LONG FindFeatureRowByCtrl(const FEATUREITEM* table, LONG ctrlId);
// The option with that key in the list of the first row with that feature key, or null.
OPTIONHEAD* FindFeatureOption(const FEATUREITEM* table, LPCWSTR feature, LPCSTR optionKey);

// What BindFeatureValues needs besides the table.
struct FeatureBindArgs {
    OEMDEV* settings = nullptr;  // null: the settings stay unbound
    DEVOPTION* devOption = nullptr;
    const DEVOPTIONDEF* options = nullptr;
    const MODELINFO* model = nullptr;
    LONG listIndex = -1;  // not -1: the settings stay unbound for this call
    // What the window that asks selects (its caller reads them): the custom paper of the custom
    // paper list, which the custom paper rows bind (null: unbound); the SOURCETRAY row of the tray
    // dialog's list, whose media the tray rows bind (-1: none).
    CUSTOMPAPER* customPaper = nullptr;
    LONG sourceTray = -1;
};
// Binds every row to its field in the given settings and device-option block. Device-dependent rows
// take the field and width the device-dependent library reports for their key (unbound when the
// library or its export is missing, or it reports none).
void BindFeatureValues(FEATUREITEM* table, const FeatureBindArgs& args);

// The mode the tray media dialogs set while they are open: 1 the automatic-tray media dialog,
// 2 the per-tray dialog, 0 otherwise.
void SetTrayMediaDlgMode(LONG mode);
LONG GetTrayMediaDlgMode();

// What the per-tray media dialog edits: the tray and the media type chosen for it there. The
// forced-value phase of DoConstraints judges that media type in that dialog.
struct TrayMediaEditState {
    WORD trayId = 0;
    WORD mediaType = 0;
};
TrayMediaEditState& GetTrayMediaEditState();
