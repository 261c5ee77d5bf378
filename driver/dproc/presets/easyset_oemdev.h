// What a preset may change of the private settings it is read into.
//
// The OEMDEV section carries the seven legacy user and account fields (bUserAuth to
// szVXSectionKey) as text. A preset never takes them from the settings it is made of, and reading a
// preset never sets them: whoever applies a shared preset or a file must not be able to plant an
// identity in another user's settings.
#pragma once

#include <string>
#include <vector>

#include "common/settings/oemdev.h"
#include "dproc/presets/easyset_list.h"
#include "dproc/settings_file/ini_doc.h"
#include "winplat/windows.h"

// Zeroes the carried-only user and account fields.
void ClearCarriedOnlyFields(OEMDEV* oem);
// Copies the carried-only user and account fields of `from` over those of `to`.
void KeepCarriedOnlyFields(const OEMDEV& from, OEMDEV* to);
// Zeroes every credential field: the carried-only fields and the job's stored passwords with their
// lengths (user, department, secure print, expense code). What every user of a printer may read
// (its printer data) holds none of them.
void ClearCredentialFields(OEMDEV* oem);
// Empties the carried-only keys that a document's section "OEMDEV" holds ("" for the texts, 0 for
// the numbers), so that a preset file or a stored document never hands them on. FALSE when a value
// cannot be set.
BOOL BlankCarriedOnlyKeys(INIDOC* doc);

// The values of a preset's text that its settings cannot take, read whole over `base` (all its
// sections, whatever its content flags say), one line each as a settings file's are named: a
// number that is not a decimal integer of its field's type, a text its field does not hold, a value
// no page or dialog could have set (FindOutOfRangeSettings, the per-page lists and watermarks of
// the preset), a resolution whose numbers and id disagree. Empty when the preset is taken. Needs
// the model; a text that does not parse gives one line saying so.
std::vector<std::string> JudgeEasySetText(const EASYSETNODE* node, const OEMDEV& base);
// Whether JudgeEasySetText takes the preset over `base`; otherwise each refused value goes to the
// log, named with the preset, and FALSE comes with ERROR_INVALID_DATA.
BOOL TakesEasySetValues(const EASYSETNODE* node, const OEMDEV& base);

// Whether the preset's text parses, holds the section "OEMDEV" (a text without it would read as
// settings all zero) and holds nothing JudgeEasySetText refuses (each refused value goes to the
// log, named with the preset). FALSE with ERROR_INVALID_DATA otherwise.
BOOL HasEasySetOEMDev(const EASYSETNODE* node);
// Reads the preset's OEMDEV section into `oem` under the preset's content flags: the carried-only
// fields stay as `oem` had them. `oem` changes only when the whole section read and the preset's
// values are taken (JudgeEasySetText over `oem`, each refused value logged); FALSE, with the last
// error, when the text does not parse, lacks the section, the section does not read or a value is
// refused (ERROR_INVALID_DATA).
BOOL ReadEasySetOEMDev(const EASYSETNODE* node, OEMDEV* oem);
