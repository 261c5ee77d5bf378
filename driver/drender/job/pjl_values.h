// The values that the placeholders of the PJL command templates name: a table of value names, each
// answered by a provider that reads the job's settings, the PDEV or the model record. Names are
// looked up exactly (case matters). A name answers in one form only: "UserName" and "JobName" in
// the API form (the placeholder's word begins with "API"), every other name in the plain form;
// asked in the other form it fails and the line is dropped. A name the table does not list gives
// an empty value.
#pragma once

#include "common/model/model_info.h"
#include "drender/job/pjl_expand.h"

// Produces the value of `name` into request.out (at most request.capacity bytes, terminated).
// FALSE when the value cannot be given.
BOOL Pjl_ProvideValue(const char* name, const PjlValueRequest& request);

// The page edge the job names for its binding and staples (the "Binding" value, the per-page
// sets): "RIGHT", "TOP" or "LEFT", as GetFinishingEdge gives it for the job's settings, so that the
// job and the sheets' staple positions agree; "LEFT" for the bindings that name no page edge.
const char* Pjl_BindingEdgeName(const PDEV* pdev);

// The index of the job's media in the model's media-type list: the media of the job's tray with
// detailed media types (false when the tray has no media record), else `nMediaType`; false when
// the list has no such row.
bool GetJobMediaTypeIndex(const MODELINFO* mi, const OEMDEV* settings, SHORT* index);
// The pre-punched flag of the job tray's media.
bool Pjl_JobMediaPrePunched(const OEMDEV* settings);
// Whether a tray media's pre-punched value names paper with holes: not 0 and not the first row of
// the model's pre-punched list (the paper without holes).
bool Pjl_IsPrePunched(BYTE value);
// The media chosen for a tray (0x7FFF: the job's tray): the automatic tray's record, the first
// record of that tray id, or null when the tray has none.
const PTINFO* Pjl_TrayMedia(const OEMDEV& settings, LONG tray);
// Whether the job's output paper takes a print position: a custom, user-defined or server-form
// paper, a paper without a row, or a row whose print-position value is set.
bool IsOutPaperRowFlagged(const MODELINFO* mi, LONG paperCode, LONG outCode);
