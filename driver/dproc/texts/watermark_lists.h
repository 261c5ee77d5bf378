// The watermark page's lists that the model file gives: the font faces, the template of a new
// watermark, the default watermarks, and the texts shown for no watermark and no overlay form.
#pragma once

#include "common/model/model_info.h"
#include "common/model/vpd_reader.h"
#include "common/settings/wminfo.h"
#include "winplat/windows.h"

constexpr int kWmFontSlots = 32;
constexpr int kWmFontChars = 32;  // 31 characters and the terminator
constexpr int kDefaultWatermarks = 20;
constexpr int kNoneTextChars = 48;

// The face slots (an empty slot ends the list).
const WCHAR (*GetWatermarkFaces())[kWmFontChars];
// The watermark a new one starts from.
const WMINFO& GetNewWatermarkTemplate();
// The default watermarks; the list ends at the first record whose title is empty.
const WMINFO* GetDefaultWatermarks();
LPCWSTR GetNoWatermarkText();
LPCWSTR GetNoOverlayText();

// Section WM_Font: the faces (at most 32, each cut to 31 characters) and, for the section's
// default item, the template's face. Nothing changes without the section.
void LoadWatermarkFonts(VPDFILE* vf);
// Section Watermark: the default watermarks (80-byte records, at most 20 examined; WM_None gives
// the no-watermark text instead of a record); on a model without colour every record and the
// template are grey (0x808080), also without the section.
void LoadDefaultWatermarks(VPDFILE* vf, const MODELINFO* mi);
// Section Overlay: the no-overlay text (the last item with a value decides).
void LoadNoOverlayText(VPDFILE* vf);

// Puts every list and text back to its built-in.
void ResetWatermarkLists();
