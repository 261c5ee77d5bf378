// The constraint engine's feature table: the runtime rows that join the rules' feature keys, the
// pages' controls and the settings fields, and the 15 feature-row shortcuts.
//
// Attach resets the shortcuts; no built-in definition table exists yet, so the build step builds
// no rows and leaves the table empty (null), which every reader tests.
#pragma once

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/settings/oemdev.h"
#include "winplat/windows.h"

constexpr int kFeatureShortcuts = 15;
constexpr int kFeatureListLen = 10;
// The control of the binding-edge feature.
constexpr LONG kBindingEdgeCtrl = 1046;

// One runtime row. The table ends at the first row whose feature key is empty.
struct FEATUREITEM {
    LONG nCtrlId;
    LONG aRelated[kFeatureListLen];  // 0 ends
    LONG nStopIconCtrl;
    LONG aDialogs[kFeatureListLen];  // 0 ends
    LONG nKind;
    WCHAR szFeature[32];
    WCHAR szValue[32];
    LONG bDevOptionRow;
    LONG bDevDependent;
    void* pField;  // bound field, null when unbound
    LONG nWidth;   // how pField is read and written
    LONG nForced;  // pending forced value, -1 for none
    LONG bRestricted;
    LONG bDeviceSheet;
    OPTIONHEAD* pOptions;  // first row of the option list (stepped by cbRow), null for none
};

LONG* GetFeatureShortcuts();
void ResetFeatureShortcuts();

// The runtime feature table (null until built).
FEATUREITEM* GetFeatureItemTbl();
void BuildFeatureItemTbl();
// The binding-edge rows of the feature table, from the model record and the settings template.
void InitBindingEdgeKey(const MODELINFO* mi, const OEMDEV* tmpl);
// Frees a global block when the handle is not null.
void FreeGlobalMem(HGLOBAL h);
// Frees the runtime feature table.
void FreeFeatureItemTbl();
