// The master loader: opens ZUNTAR_D.VPD beside this library once at attach, builds the model
// record and gives every built-in table of the library the texts and values of this model.
#pragma once

#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "winplat/windows.h"

// Runs every loading step in order. Nothing is loaded when the file cannot be opened or its model
// record cannot be built (the tables keep their built-in contents).
void LoadModelDescription(HMODULE self);
// The same on a model description that is open already (the steps after opening it); `self` is
// where the resident-font library is looked for. The file stays open.
void LoadModelFile(VPDFILE* vf, HMODULE self);

// The process's model record, device-option list and per-tray media lists (null when not built).
MODELINFO* GetModelInfo();
DEVOPTIONDEF* GetDevOptionDefs();
MEDIALISTSET* GetMediaListSet();

// Frees the model record with its lists and the device-option list, clearing both.
void FreeModelRecord();
// Frees the per-tray media lists.
void FreeMediaLists();

// Puts every table that the loader fills back to its built-in contents (at attach, before the
// load, and after detach).
void ResetModelTables();
