// The sections of a settings document that carry the lists and blocks of a SETTINGREC:
// - the per-page lists ("InterSheet1" to "InterSheet10"), the overlays ("Overlay"), the personal
//   and the shared watermarks ("Watermark_Private", "Watermark_Public") and their order
//   ("Watermark_Order"), which presets carry too;
// - the device option block ("DeviceOption", "SourceTraySetting", "AcquistionSetting",
//   "InitialSetting", "Marvisto") and the custom papers ("CustomPaper"), which only full settings
//   documents carry.
// No section carries the colour-profile lists.
//
// Each serializer takes the direction (kIniWrite, kIniRead), the document and the record, and
// returns TRUE, or FALSE with the last error of the most recent failed key (section_io.h). Every key
// is tried; a list that cannot be allocated, or whose count is above its limit (setting_rec.h),
// ends its section at once, what was read before staying in the record.
//
// The list sections read only when their content flags (eight bytes as a preset header holds
// them; null: all set) allow: the per-page lists need CONTENT_PerPageLists, the overlays
// CONTENT_Overlays, the watermarks and the order CONTENT_Watermarks, the shared watermarks also
// CONTENT_PublicWMarks. Writing never looks at the flags. Reading allocates the lists into a record
// whose list pointers are null. Values read are stored as the file has them, without range checks:
// whoever uses a list or field bounds what it takes from it.
#pragma once

#include "dproc/settings_file/ini_doc.h"
#include "dproc/settings_file/setting_rec.h"
#include "winplat/windows.h"

// Sections "InterSheet%d": each of the ten lists the record has is written (name, row count,
// seventeen keys a row, nine tab-paper keys); reading gives all ten lists, empty ones for missing
// sections.
BOOL IniSect_InterSheet(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags);

// What the overlay entries of a document are.
enum class OverlayForms {
    Files,   // form files on the computer: "Form%d.szPath"
    Device,  // forms stored on the device: "Form%d.szFname", "Form%d.szFormName", "Form%d.nKind"
};
// Section "Overlay": "FormListNum" and the entries in the form the process's model uses (form
// files for the overlay kind "SoftOverlay", else device forms).
BOOL IniSect_Overlay(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags);
// The same with the form given.
BOOL IniSect_OverlayForms(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags, OverlayForms forms);

// Section "Watermark_Public" (public 1: the shared watermarks) or "Watermark_Private" (the personal
// ones): "WMInfoCnt" and sixteen keys a watermark.
BOOL IniSect_Watermark(int isPublic, int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags);
// Section "Watermark_Order": "WMOrderCnt" and two keys an entry.
BOOL IniSect_WatermarkOrder(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags);
// The colour-profile lists: nothing is written or read; TRUE.
BOOL IniSect_ColorProfile(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags);

// Section "DeviceOption": "OptionCount" and "Option%d" for each value. Reading stores a count of
// at most kDevOptionValues and reads that many values.
BOOL IniSect_DeviceOption(int direction, INIDOC* doc, SETTINGREC* rec);
// Section "SourceTraySetting": the six media keys of each of the ten trays.
BOOL IniSect_SourceTray(int direction, INIDOC* doc, SETTINGREC* rec);
// Section "AcquistionSetting" (so spelled): automatic acquisition, the device address kind and
// address (read to at most 62 characters; a missing address keeps the record's).
BOOL IniSect_Acquisition(int direction, INIDOC* doc, SETTINGREC* rec);
// Section "InitialSetting": five of the printer-setting switches.
BOOL IniSect_InitialSetting(int direction, INIDOC* doc, SETTINGREC* rec);
// Section "Marvisto": the web-utility choice.
BOOL IniSect_Marvisto(int direction, INIDOC* doc, SETTINGREC* rec);
// Section "CustomPaper": "PaperCount" and nine keys a paper. Reading stores a count of 0 to 10 (a
// negative count gives 0) and reads that many papers; a missing name keeps the record's.
BOOL IniSect_CustomPaper(int direction, INIDOC* doc, SETTINGREC* rec);
