// The process's model record, device-option list and per-tray media lists: built by the model
// loader (startup/model_loader.h) at attach, read by every part of the library, freed at detach.
#pragma once

#include "common/model/dev_options.h"
#include "common/model/model_info.h"
#include "common/model/option_lists.h"

// Each null when not built.
MODELINFO* GetModelInfo();
DEVOPTIONDEF* GetDevOptionDefs();
MEDIALISTSET* GetMediaListSet();

// The loader's: what it built (each replaces the pointer held, without freeing it).
void SetModelInfo(MODELINFO* model);
void SetDevOptionDefs(DEVOPTIONDEF* defs);
void SetMediaListSet(MEDIALISTSET* lists);

// Frees the model record with its lists and the device-option list, clearing both.
void FreeModelRecord();
// Frees the per-tray media lists.
void FreeMediaLists();
