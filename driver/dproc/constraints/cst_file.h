// The constraint rule file ZUNTAR_C.VPD beside this library: its 240-byte header (rule counts and
// the version text) is read at attach. No rule table, pools or cross-reference are built: the
// engine's tables are empty.
#pragma once

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

constexpr DWORD kCstHeaderBytes = 240;
constexpr DWORD kCstRuleBytes = 292;

// The process's copy of the header (zero when the file is missing).
BYTE* GetCstHeaderCopy();
// The header's rule count, cut to what the file can hold (0 without a file).
LONG GetCstRuleCount();

// Null when a constraint file is whole (its header, and no more rules counted than the file can
// hold); otherwise what is wrong, as for Vpd_CheckSections.
const char* CheckCstFile(VPDFILE* vf);
// The opened ZUNTAR_C.VPD in the directory of `module`, or null; a missing or damaged file is
// reported in the log (Vpd_OpenBeside).
VPDFILE* OpenCstFile(HMODULE module);
// Clears the header copy and reads the file's header into it.
void LoadCstFile(HMODULE module);
// The rule cross-reference and the rule groups: builds nothing (there are no rules loaded).
void BuildCstXref();
// Frees the rule table, its pools and the engine's working lists: holds nothing, frees nothing.
void FreeCstTables();
