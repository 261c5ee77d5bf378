// The header sections and the private settings section of a settings document.
//
// "DriverInfo" (model, version, versionnum, system, language) and "EasySetName" (name, comment)
// carry the descriptive fields of a preset header; "OEMDEV" carries the private settings block, one
// key per field, as the key table gives them (oemdev_keys.h). Neither consults the model.
//
// Both take the direction (kIniWrite, kIniRead), try every key, and return TRUE, or FALSE with the
// last error of the most recent failed key (section_io.h).
#pragma once

#include "common/settings/oemdev.h"
#include "dproc/settings_file/ini_doc.h"
#include "dproc/settings_file/setting_rec.h"
#include "winplat/windows.h"

// Sections "DriverInfo" and "EasySetName" from or into the header. The content flags, the three
// small fields and the text length are never written to a document.
BOOL IniSect_DriverInfo(int direction, INIDOC* doc, EASYSETHDR* hdr);

// Section "OEMDEV" from or into the block. Writing sets every key (a key already in the section
// is replaced in its place, a new one appended, lines the table does not know stay). Reading
// skips the keys whose content flag (eight bytes as a preset header holds them; null: all set) is
// 0: flag CONTENT_Paper the orientation, paper size and margins, CONTENT_Copies the copies,
// CONTENT_TrayMedia the tray media records; then, whatever the flags, an output paper size of 356
// or 357 (the output follows the document paper) takes the document paper's size.
//
// Values are stored as the file has them, without range checks (a u8 key of 300 stores 44):
// whoever uses a field bounds it. Reading writes into `oem` as it goes; the document readers
// (settings_docs.h) read into a copy and keep it only when the whole document read.
BOOL IniSect_OEMDEV(int direction, INIDOC* doc, OEMDEV* oem, const BYTE* flags);
