// The master loader: opens ZUNTAR_D.VPD beside this library at attach, builds the model record and
// gives every built-in table of the library the values of this model, and their texts when they are
// first read (ui_startup.h). What it builds is held in library/model_record.h.
#pragma once

#include "common/model/vpd_reader.h"
#include "dproc/library/model_record.h"
#include "winplat/windows.h"

// Runs every loading step in order but the texts of the pages and dialogs (LoadModelTexts), which
// LoadModelDescriptionTexts loads when they are first read. Nothing is loaded when the file cannot
// be opened or its model record cannot be built (the tables keep their built-in contents).
void LoadModelDescription(HMODULE self);
// Opens the file again and loads the texts of the pages and dialogs; nothing without a model record.
void LoadModelDescriptionTexts(HMODULE self);
// Every loading step, texts included, on a model description that is open already (the steps after
// opening it); `self` is where the resident-font library is looked for. The file stays open.
void LoadModelFile(VPDFILE* vf, HMODULE self);
// Its two parts: the model record with everything but the texts, and the texts (display, option and
// message tables, tab hints, settings-file and authentication messages), which need the model record.
void LoadModelRecord(VPDFILE* vf, HMODULE self);
void LoadModelTexts(VPDFILE* vf);

// Puts every table that the loader fills back to its built-in contents.
void ResetModelTables();
// The same at attach, before the load, and after detach, but for the option tables, which are
// put back by their first user (ResetOptionTablesAtFirstUse).
void ResetModelTablesForAttach();
