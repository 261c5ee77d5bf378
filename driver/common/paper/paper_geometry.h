// Paper sizes and orientation: pure functions over the model record, its paper-size list and a
// private settings block that answer what size and printable area a paper code stands for, which
// paper the device finally prints on, how N-up and booklet settings turn the physical sheet, and on
// which edge the job is bound. None of them keeps state or writes anything but its outs.
//
// The model record is an argument of every function, so that each library reads its own record
// (the user-interface library the process-wide one, the renderer its reference-counted one); a null
// record behaves as a model without lists.
//
// Paper codes (nPaperSize, nOutPaperSize): a code of the model's paper-size list; 256 the
// user-defined size held in the block (sizInUserDefPaperMM, sizOutUserDefPaperMM); 512-522 the
// printer's custom papers and any code with bit 0x1000 a server form, whose sizes the block holds
// too (sizServerPaper, sizOutPaper). Output-size codes: 356 and 357 print on the document's paper,
// 358 on the paper whose row names the document's paper as its mapped paper, any other value is
// itself the output paper. Lengths in 0.1 mm.
#pragma once

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/settings/oemdev.h"
#include "winplat/windows.h"

constexpr LONG kPaperUserDefined = 256;
constexpr LONG kCustomPaperFirst = 512;
constexpr LONG kCustomPaperLast = 522;
constexpr LONG kServerFormBit = 0x1000;
constexpr LONG kOutPaperSameAsPaper = 356;
constexpr LONG kOutPaperSameAsPaper2 = 357;
constexpr LONG kOutPaperSpread = 358;

// Orientation values and print types (nDuplex).
constexpr BYTE kPortrait = 1;
constexpr BYTE kLandscape = 2;
constexpr BYTE kPrintOneSided = 1;
constexpr BYTE kPrintTwoSided = 2;
constexpr BYTE kPrintBooklet = 3;

// Binding positions (nBinding) of models without the binding-edge variant flag.
constexpr BYTE kBindingAuto = 14;
constexpr BYTE kBindingLeft = 15;
constexpr BYTE kBindingRight = 16;
constexpr BYTE kBindingTop = 17;

// The tray id that means "the job's tray" (nDefaultSource) in tray lookups.
constexpr LONG kTrayOfJob = 0x7FFF;

// ---------------------------------------------------------------- the paper-size list

// Rows of the list up to the first row whose key is empty or whose option id is 0.
DWORD CountPaperRows(const MODELINFO* mi);
// The first of those rows whose option id is `code`, or null.
const PAPERSIZEROW* FindPaperRow(const MODELINFO* mi, LONG code);
// Codes whose size the settings block holds: custom papers (512-522) and server forms (bit 0x1000).
bool IsCustomOrServerPaper(LONG code);

// ---------------------------------------------------------------- orientation and binding

// The N-up code of the block: nNup while bNup is set, else 0; the poster codes 7-9 count as 0.
BYTE GetNupCode(const OEMDEV* oem);
// Orientation of the physical sheet: swapped for a booklet imposed by the driver (print type 3 and
// the model's booklet flag), else swapped by 2-up and 6-up, kept by no N-up, 4-, 9- and 16-up;
// `orientation` as given for any other N-up code.
BYTE GetPhysicalOrientation(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
// 15 or 17: the automatic binding edge of a paper on a sheet of that orientation.
BYTE GetAutoBindingEdgeCode(const MODELINFO* mi, LONG paperCode, BYTE sheetOrientation, const OEMDEV* oem);
// nBinding, or for 14 the automatic code of the effective output paper on the physical sheet.
BYTE GetBindingEdgeCode(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
// 1 when the binding lies on the physical sheet's long edge.
BOOL IsLongEdgeBinding(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
BOOL IsDuplexShortEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
BOOL IsDuplexLongEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
BOOL IsBookletShortEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
BOOL IsBookletLongEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
// The public DEVMODE's dmDuplex for the block: DMDUP_VERTICAL (2) for two-sided or booklet printing
// bound on the sheet's long edge, DMDUP_HORIZONTAL (3) bound on its short edge, DMDUP_SIMPLEX (1)
// otherwise; the sheet's own rule, so that a DEVMODE read back gives the same edge.
SHORT GetPublicDuplex(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
// Whether a long-edge binding lies on the long edge that a landscape sheet's page turns away from
// the paper's left: a landscape page is the portrait page turned a quarter counter-clockwise
// (DC_ORIENTATION 90), so its top lies on the paper's left edge and its bottom on the right.
// Portrait sheets: the right edge (1, 16); landscape sheets: the bottom edge (3). False for a
// binding on a short edge.
BOOL IsFarLongEdgeBinding(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
// The page edge the staple and punch positions follow (15 left, 16 right, 17 top; the edges of
// the staple and punch options' per-edge blocks), as the job names it to the device (STAPLEEDGE):
// the four-edge positions by the page edge they lie on, 1 and 5 right, 2 and 6 top, the others
// left; 15-17 as they are, 14 resolved. 0 for the hosted sheets' long and short edges (10-13),
// which name no page edge.
BYTE GetFinishingEdge(const MODELINFO* mi, BYTE orientation, const OEMDEV* oem);
// 1 landscape sheet, 0 portrait sheet, -1 for an N-up code it does not know (by the page's own
// orientation and the N-up code only).
int IsNupSheetLandscape(const OEMDEV* oem);
// 0 2-up on a portrait page, 1 2-up on a landscape page, 2 four- to sixteen-up, -1 none or poster.
int ClassifyNupLayout(const OEMDEV* oem);
// 2, 3, 4 for nNup 7, 8, 9; 1 otherwise.
int GetPosterTilesPerSide(const OEMDEV* oem);

// ---------------------------------------------------------------- trays

// The tray id of the automatic tray (the all-tray table's "InTrayAuto" row, 7 unless the model
// gives another).
LONG GetAutoTrayId();
// Media type of tray `trayId` (kTrayOfJob: nDefaultSource): for the automatic tray
// PTInfoAuto.nPaperType2 when the model has detailed media types, else nMediaType; for another tray
// nPaperType2 of the first PTInfoEach entry with that id; 0 when none has it.
LONG GetTrayMediaType(const MODELINFO* mi, LONG trayId, const OEMDEV* oem);
// 0-9: the first PTInfoEach entry of that tray id; 10 for the automatic tray and a tray without entry.
int FindTrayInfoIndex(LONG trayId, const OEMDEV* oem);

// ---------------------------------------------------------------- sizes

// The model's default printable-area margins (left, top, right, bottom; those of its user-paper
// row), used for every size the settings block holds. Zero without a record.
void GetDefaultPaperMargins(const MODELINFO* mi, LONG margins[4]);
// Size and margins of a paper code: 256 the user size (output one with `output`), custom and server
// codes sizOutPaper (output) or sizServerPaper, both with the default margins; any other code its
// row's. 0 (outs untouched) when no row has the code. Either out may be null.
BOOL GetPaperSizeInfo(const MODELINFO* mi, const OEMDEV* oem, LONG code, BOOL output, LONG size[2], LONG margins[4]);

// The code of the first row whose mapped paper is the row of `code` (a spread of two such papers);
// user, custom and server codes give themselves; 0 when none.
LONG FindMappedPaperSize(const MODELINFO* mi, LONG code);
// The effective output paper of a document paper and an output-size code.
LONG ResolveOutPaperSize(const MODELINFO* mi, LONG paperCode, LONG outCode);
LONG GetOutPaperSizeOfOEMDev(const MODELINFO* mi, const OEMDEV* oem);
// Width and length of the effective output paper (for sizes the block holds and output code 358,
// a spread: length and twice the width); 0 for a code no row has.
BOOL GetOutPaperDimensions(const MODELINFO* mi, const OEMDEV* oem, LONG out[2]);

// The paper a spread is printed on: its size and printable-area margins.
struct OUTPAPERLAYOUT {
    LONG nWidth;
    LONG nLength;
    LONG aMargin[4];
};
// For user, custom and server codes the user-paper row (code 256), its layout half the paper's
// length wide and the paper's width long, with that row's margins; for a table code whose row has
// a mapped paper, that paper's key, id, size and text with the row's margins. Every out is cleared
// first and may be null; `text` holds 128 characters. 0 when the row is missing or not mapped.
BOOL GetOutPaperLayoutInfo(const MODELINFO* mi, LONG code, BOOL output, const OEMDEV* oem, CHAR key[32], LONG* id,
                           OUTPAPERLAYOUT* layout, WCHAR text[128]);
// GetOutPaperLayoutInfo of the effective output paper, for a booklet made by the device or with
// bLayout or bMusenToji set; 0 otherwise.
BOOL GetMappedOutPaperInfo(const MODELINFO* mi, const OEMDEV* oem, CHAR key[32], LONG* id, OUTPAPERLAYOUT* layout,
                           WCHAR text[128]);
// The zoom percent that fits the document paper's printable area onto the output paper's: the
// smaller of the two ratios by MulDiv, 100 when either area is unknown, when the output is a spread
// (358), and when the zoom falls outside 25..400 (so also when either printable area is zero:
// MulDiv gives -1 for a zero divisor).
LONG CalcOutputZoomPercent(const MODELINFO* mi, const OEMDEV* oem);

// A length in 0.1 mm in 1/perInch of an inch, rounded to nearest: (value x perInch + 127) / 254.
LONG TenthsMmToInch(LONG tenthsMm, LONG perInch);
// The same in the unit of the block's user-paper inch fields: thousandths of an inch on models
// whose paper figures are of the device kind, hundredths otherwise.
LONG UserPaperInchUnits(const MODELINFO* mi, LONG tenthsMm);
