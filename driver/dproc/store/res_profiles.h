// The user's printer-resident colour profiles: per printer, three lists of profiles stored in the
// device (RGB source, simulation, destination, always in that order) that the colour dialogs offer.
//
// An entry is a RESPROFILE (168 bytes: profile name wchar[41] at 0, download name wchar[41] at 82,
// location u32 at 164, the option id of a "Prof_Location" row); the same bytes lie in the registry
// and in OEMDEV (SimProfile, DestProfile, CharRGBSc ..). The lists lie under the user's printer key
// "Software\<vendor>\<driver>\<printer>\Printer Resident\":
//
//   "RGB Source Profiles"   count "RGBScNum" (REG_DWORD), entries "RGBSc0" ..  (REG_BINARY, 168 bytes)
//   "Simulation Profiles"   count "ICCSmNum", entries "ICCSm0" ..
//   "Destination Profiles"  count "DESTiNum", entries "DESTi0" ..
//
// Stored lists are outside input: a reader never places more than 12 entries in its block (a
// larger stored count is cut to 12), and a missing or unreadable entry stays zero-filled; the
// names of a read entry are not terminated for the caller (the block holds the stored bytes), so
// whoever shows them reads them bounded to their fields (GetFieldTextW).
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

using RESPROFILE = PROFREF;
static_assert(sizeof(RESPROFILE) == 168 && offsetof(RESPROFILE, szDownloadName) == 82 &&
              offsetof(RESPROFILE, dwSrcType) == 164);

constexpr int kProfListEntries = 12;                                     // entries of a list block
constexpr DWORD kProfListBytes = kProfListEntries * sizeof(RESPROFILE);  // 2,016
constexpr int kProfListMaxUser = 10;                                     // entries the profile manager lets a user keep
static_assert(kProfListBytes == 2016);

enum ProfKind { ProfKindRGBSrc, ProfKindSim, ProfKindDest, ProfKindCount };

// The readers: *out receives a new zero-filled block of 2,016 bytes (LocalAlloc; the caller frees
// it, also when the count stays as it was), or null when none can be had. *count is written only
// when the stored count was read (at most 12); the caller sets it to 0 first.
void GetRGBSrcProfList(HANDLE printer, RESPROFILE** out, DWORD* count);
void GetSimProfList(HANDLE printer, RESPROFILE** out, DWORD* count);
void GetDestProfList(HANDLE printer, RESPROFILE** out, DWORD* count);
void GetProfList(HANDLE printer, ProfKind kind, RESPROFILE** out, DWORD* count);

// The writers: the count first, then the entries (at most 12); entries past the new count stay in
// the registry and are never read. A list is written whole or not at all: FALSE when the key cannot
// be had or a write failed, and then every value written so far has been put back as it was.
BOOL SetRGBSrcProfList(HANDLE printer, const RESPROFILE* entries, DWORD count);
BOOL SetSimProfList(HANDLE printer, const RESPROFILE* entries, DWORD count);
BOOL SetDestProfList(HANDLE printer, const RESPROFILE* entries, DWORD count);
BOOL SetProfList(HANDLE printer, ProfKind kind, const RESPROFILE* entries, DWORD count);
// The three lists (RGB source, simulation, destination, in that order; a list without a block is
// written empty), all or none: FALSE when a key cannot be had or a write failed, and then every
// value of the three written so far has been put back as it was.
BOOL SetProfLists(HANDLE printer, const RESPROFLIST (&lists)[ProfKindCount]);

// The sheet's list of a kind (SHEETWORK pRGBSrcProfList/nRGBSrcProfCount ..), read and written by
// value (the work area's members are not aligned).
RESPROFLIST GetSheetProfList(const SHEETWORK* work, ProfKind kind);
void SetSheetProfList(SHEETWORK* work, ProfKind kind, RESPROFLIST list);

// Reads each of the sheet's three lists that has no block yet (LoadSheetLists).
void LoadSheetProfLists(SHEETWORK* work, HANDLE printer);
// Writes each of the sheet's three lists that has a block and differs from the store
// (SaveSheetLists, at apply: a sheet that only opened never rewrites the store nor makes its keys),
// each whole or not at all: FALSE when one of them could not be written (the others are written).
BOOL SaveSheetProfLists(const SHEETWORK* work, HANDLE printer);
// Frees the sheet's three lists and clears their counts.
void FreeSheetProfLists(SHEETWORK* work);

// The display text of the model's "Prof_Location" row whose id is `id` into `out` (cchOut
// characters, terminated); empty when no row has it.
void GetProfLocationText(DWORD id, LPWSTR out, size_t cchOut);

// Two entries name the same stored profile: download names equal without regard to case (each
// read bounded to its field) and the same location.
bool SameStoredProfile(const RESPROFILE& a, const RESPROFILE& b);
