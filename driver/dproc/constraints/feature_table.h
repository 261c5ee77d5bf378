// The constraint engine's feature table: the runtime rows built from the built-in feature table
// and the device options, and the 15 feature-row shortcuts.
//
// Attach resets the shortcuts; the build steps build no rows and leave the table empty (null),
// which every reader tests.
#pragma once

#include "common/model/model_info.h"
#include "common/settings/oemdev.h"
#include "winplat/windows.h"

constexpr int kFeatureShortcuts = 15;

LONG* GetFeatureShortcuts();
void ResetFeatureShortcuts();

// The runtime feature table (null until built).
HGLOBAL GetFeatureItemTbl();
void BuildFeatureItemTbl();
// The binding-edge rows of the feature table, from the model record and the settings template.
void InitBindingEdgeKey(const MODELINFO* mi, const OEMDEV* tmpl);
// Frees a global block when the handle is not null.
void FreeGlobalMem(HGLOBAL h);
// Frees the runtime feature table.
void FreeFeatureItemTbl();
