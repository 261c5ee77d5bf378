// Making presets: from settings, from a preset file, from the printer's stored Default text; and
// a sheet's preset list, built when its first document page opens.
//
// A new preset's header: magic "VXES", version 1, the printer's driver name, driver version
// "1.2.6", "Windows NT x64", the model's user-interface language tag, the content flags and the
// three small fields given, dwTextLen the length of the rendered text. The text is the preset
// document (settings_file/settings_docs.h) rendered as UTF-16 with CR LF line ends.
#pragma once

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/presets/easyset_list.h"
#include "winplat/windows.h"

// The driver version a preset made here names.
constexpr WCHAR kEasySetDriverVersion[] = u"1.2.6";

// A new unlinked preset (bBuiltIn 0, bPersonal 0) of `oem` (its carried-only user and account
// fields left out) and, with a sheet context, the sheet's per-page lists, overlay list (the form
// files' paths, or the device's overlays the user took) and watermark lists and order; without one (the built-in Default) the model's default watermarks as the shared ones and
// ten fresh per-page lists. `flags` are the eight content flags (null: all off). Null, with
// nothing left allocated, on any failure.
EASYSETNODE* BuildEasySetFromSettings(LPCWSTR name, LPCWSTR comment, const BYTE* flags, WORD protectedFlag,
                                      WORD showIcon, WORD iconIndex, HANDLE printer, const OEMDEV* oem,
                                      const UICONTEXT* ctx);

// A new preset of a preset file (read through the bounded settings-file reader): the file's header
// sections, with `name` (31 characters) and `comment` (255) put in when given, content flags and
// small fields 0; the text is the whole file with the header sections rewritten to agree. The
// file's version, model, system and language are kept as read; checking them is the caller's.
// Null when the file does not load (settings_file/ini_doc.h: a regular file of at most 1 MiB, read
// once) or is not a whole preset document (HasPresetDocSections: a file cut short).
EASYSETNODE* LoadEasySetFile(LPCWSTR path, LPCWSTR name, LPCWSTR comment);
// 1 when the file loads as a whole preset document; `hdr` (when given) is zeroed and gets the magic
// and what "DriverInfo" and "EasySetName" hold (a missing "versionnum" reads 0). A reader that goes
// on to make the preset calls LoadEasySetFile alone and judges the node's header, which holds the
// same fields, so that what is judged and what is made are one read of the file.
LONG ReadEasySetFileHeader(LPCWSTR path, EASYSETHDR* hdr);
// `node` under a new name (31 characters) and comment (255): a new node whose text carries them
// (RebuildEasySetText); `node` is freed. Null on failure, `node` then freed too.
EASYSETNODE* RenameEasySet(EASYSETNODE* node, LPCWSTR name, LPCWSTR comment);
// The built-in Default made of printer data "DefaultEasySet" (at most kIniFileMaxBytes * 2 bytes of
// UTF-16 text): named as the model names the Default, protected. Null when the value is absent,
// too large or does not parse.
EASYSETNODE* LoadDefaultEasySet(HANDLE printer);
// The node again with its text carrying its current header ("DriverInfo", "EasySetName"): a new
// node with the old one's flags, header and neighbours (whose links are moved to it); the old one
// is freed. Head, tail and selection of a list that names the old node are the caller's to update.
// Null on failure, the old node then untouched.
EASYSETNODE* RebuildEasySetText(EASYSETNODE* node);

// The sheet's preset list: the built-in Default (the printer's "DefaultEasySet", else made of the
// sheet's default settings), the printer's shared presets, the user's personal ones, in the user's
// order, with the remembered preset selected when the settings still match it. Null when no
// Default can be made or memory runs out.
EASYSETLIST* LoadEasySetList(const UICONTEXT* ctx, LPCWSTR vendor);
