// The TrueType-to-resident-font substitution list of the settings template: the pairs the model
// proposes in section "XLFontSubList", kept when the resident-font library ZUNTAR_F lists the
// resident font, with that font's number.
#pragma once

#include "common/model/vpd_reader.h"
#include "common/settings/oemdev.h"
#include "rindfnt/exports.h"
#include "winplat/windows.h"

// An entry of section "XLFontSubList" (64 bytes): TrueType name, resident font name.
constexpr DWORD kXLFontSubEntrySize = 64;

// Loads `fontLibName` from the directory of module `self`, and when it loads, has its four
// exports and builds its font list, replaces the substitution list of `tmpl` (SubTTFontName,
// SubPrnFontName, bySubPrnFontIndex, SubFontEntryNum, SubTTFontNameNumber) by the section's entries
// whose resident font the library lists, in section order, at most 27. Without the library (or
// its list) the template is left as it is; without the section the list ends empty. The library is
// freed before returning. A library that could not be loaded (missing, not a library, without one
// of the exports) is not tried again until it or its folder changes (their times, size or
// attributes), so that model loads without it do not pay for the failed load each time.
void BuildXLFontSubList(HMODULE self, VPDFILE* vf, LPCWSTR fontLibName, OEMDEV* tmpl);

// Test hook: how many loads of a font library BuildXLFontSubList has tried in this process.
DWORD XLFontTest_LoadTries();
