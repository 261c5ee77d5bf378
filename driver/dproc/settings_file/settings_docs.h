// Settings documents: the fixed sequences of sections that make a preset's text and a settings
// file, run in one direction over a SETTINGREC.
//
// A preset document: "DriverInfo", "EasySetName", "OEMDEV", "InterSheet1" to "InterSheet10",
// "Overlay", "Watermark_Private", "Watermark_Public", "Watermark_Order" (nothing for the colour
// profiles), read with the content flags of the record's own header. A full settings document (the
// setting export, import and default settings) is a preset document followed by "DeviceOption",
// "SourceTraySetting", "AcquistionSetting", "InitialSetting", "Marvisto" and "CustomPaper", written
// and read with all eight content flags set, whatever the header holds.
//
// A failing section does not stop the run: the others still go through, and the run returns FALSE
// with the last error of the last section that failed. A run that reads takes the private settings
// into a copy and writes them into the record's block only when every section read: a damaged
// document leaves the caller's settings as they were.
#pragma once

#include "common/settings/oemdev.h"
#include "dproc/settings_file/ini_doc.h"
#include "dproc/settings_file/setting_rec.h"
#include "winplat/windows.h"

// The preset document's sections, writing (kIniWrite) or reading (kIniRead). The record's private
// settings pointer must be set.
BOOL SerializePresetDoc(int direction, INIDOC* doc, SETTINGREC* rec);
// SerializePresetDoc writing.
BOOL WritePresetDoc(INIDOC* doc, SETTINGREC* rec);
// The full settings document's sections. Reading fills the lists, the device option block and the
// custom papers of a record prepared with the values to start from (list pointers null).
BOOL SerializeFullSettingDoc(int direction, INIDOC* doc, SETTINGREC* rec);

// Reads a stored preset: its header and its settings text (UTF-16, `hdr->dwTextLen` bytes, which
// the text must hold; any alignment). A new record (free it with FreeSettingRec) holding a copy of
// the header, `oem` as its private settings (read as far as the content flags let it) and the lists
// the flags let it read; null, with the last error of the failing step, when memory runs out, the
// text does not parse or a section fails; `oem` is then unchanged and nothing stays allocated.
SETTINGREC* ReadPresetDoc(const EASYSETHDR* hdr, const void* text, OEMDEV* oem);
// The same of a text the caller has parsed into `doc` (which stays the caller's).
SETTINGREC* ReadPresetDocFrom(const EASYSETHDR* hdr, INIDOC* doc, OEMDEV* oem);

// The header of a preset document: reading sets the magic "VXES" and reads "DriverInfo" and
// "EasySetName" into `hdr`; writing writes those two sections. Both arguments must be set
// (ERROR_INVALID_PARAMETER).
BOOL ReadPresetDocHeader(INIDOC* doc, EASYSETHDR* hdr);
BOOL WritePresetDocHeader(INIDOC* doc, const EASYSETHDR* hdr);
// Reads only the "OEMDEV" section into `oem`, with the given content flags; `oem` changes only when
// every key read. All three arguments must be set (ERROR_INVALID_PARAMETER).
BOOL ReadPresetDocOEMDev(INIDOC* doc, OEMDEV* oem, const BYTE* flags);
