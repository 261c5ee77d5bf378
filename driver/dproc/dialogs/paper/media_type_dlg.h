// The media dialogs of the Basic page.
//
// The paper source by tray dialog (template 130): the media the document expects in each input
// tray of the model (PTInfoEach, row n for the n-th tray that is not the automatic one), chosen
// per tray with the media type, weight, colour and pre-punched combos, beside the media the printer
// reports (the tray media list). While it is open the selected tray is the document's paper source
// and the media dialog mode is 2, so that the constraint rules judge the media of that tray; when
// it closes (OK, Cancel or otherwise) the paper source, the document's media type and the mode are
// put back, and only the per-tray media stay as edited on OK.
//
// The media for automatic tray selection dialog (template 164): the same four choices for
// PTInfoAuto, with the media dialog mode 1 while it is open.
//
// Both keep the sheet's settings backup of the sub-dialog service: Cancel puts every byte back.
#pragma once

#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgMediaTypeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Prc_DlgMediaTypeAutoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Copies the media the printer reports in its trays (`trays`, `count` rows of the device option
// block) into the document's per-tray media (`oem->PTInfoEach`), by tray key, for the attributes
// `selectable` marks (type, weight, colour, pre-punched). A row's key is read inside its field; a
// value that is not an option id of its model list (the printer's "unknown": colour -1,
// pre-punched 255) leaves the document's value as it was. The number of trays touched.
int CopyDeviceTrayMedia(OEMDEV* oem, const SOURCETRAY* trays, int count, const bool selectable[4]);
