// N-up layout and page placement: where and how large each application page lands on the sheet.
// A plain page gets its origin (the printable offset, or the fitted offset on another output paper)
// and its scale (fit, zoom, binding shrink); N-up and booklet pages are placed in the cells of a
// grid laid over the sheet face, in the order that the page layout chooses, scaled into the cell and
// turned where the page's orientation differs from the sheet's. Everything is written through the
// page set-up operators (SetPageDefaultCTM, SetPageOrigin, SetPageRotation, SetPageScale).
#pragma once

#include <cstddef>

#include "drender/ddi/pdev.h"
#include "winplat/windows.h"

// The layout rows: 0 no N-up, 1 2-up, 2 4-up, 3 6-up, 4 9-up, 5 16-up, 6 booklet.
constexpr int kLayoutRows = 7;
constexpr int kMaxCells = 16;

// The cell grid of the sheet face being filled (kept in the PDEV's nupState bytes).
struct NupState {
    LONG nCellWidth;
    LONG nCellHeight;
    LONG nScaleX;  // millionths
    LONG nScaleY;
    LONG nScaledWidth;  // the page's printable area at the cell scale
    LONG nScaledHeight;
    LONG nCenterX;  // centring of the scaled page in its cell
    LONG nCenterY;
    LONG aCell[kMaxCells][2];  // cell origins, row by row from the top left
    SHORT nOrder;              // row of the cell-order table
    BYTE nColumns;
    BYTE nRows;
    BYTE nSheetOrientation;  // 1 portrait, 2 landscape
    BYTE nLayoutRow;
    BYTE byReserved[2];
};
static_assert(sizeof(NupState) == 168);

// What the first cell of a sheet face keeps for the later cells (the PDEV's sheetLayout bytes).
struct SheetLayout {
    BYTE nOrientation;
    BYTE bRotate180;
    BYTE nBinding;
    BYTE bBinding;
    SHORT nBindingUp;
    SHORT nBindingDown;
    BYTE bImgShift;
    BYTE nBindingMode;
    BYTE byReserved[10];
};
static_assert(sizeof(SheetLayout) == 20);

NupState LoadNupState(const PDEV* pdev);
void StoreNupState(PDEV* pdev, const NupState& state);
SheetLayout LoadSheetLayout(const PDEV* pdev);
void StoreSheetLayout(PDEV* pdev, const SheetLayout& layout);

// The layout row of the settings (booklet printing by the driver: 6; else the N-up code; a code
// without a row: 0) and its entries: cells per face, sheet orientation for a page of orientation
// 1 or 2, columns and rows of the grid on a sheet of orientation 1 or 2.
int NupLayoutRow(const PDEV* pdev);
int NupCellsPerFace(const PDEV* pdev);
BYTE NupSheetOrientation(int row, BYTE pageOrientation);
void NupGrid(int row, BYTE sheetOrientation, int* columns, int* rows);
// Whether the row turns the sheet (2-up, 6-up, booklet).
bool NupTurnsSheet(int row);
// The cell order of the N-up code, the sheet orientation and nPageLayout: `count` cell numbers.
const BYTE* NupCellOrder(int row, BYTE sheetOrientation, BYTE pageLayout, int* count);

// Selects the cell order, lays out the grid and places the page of `counter` in its cell.
void Nup_PlacePage(PDEV* pdev, OEMDEV* settings, LONG counter);
// The grid for the settings: cells, their origins, the cell scale and the centring. Returns 1.
int Nup_ComputeLayout(PDEV* pdev, const OEMDEV* settings, LONG counter);
// Starts the cell of `counter`: the sheet-open flag and the kept sheet values at a face's first
// cell, else the previous cell's placement undone; then origin, turn, scale and the cell's clip.
int Nup_BeginCell(PDEV* pdev, OEMDEV* settings, LONG counter);
// Origin and turn of the cell of `counter`.
void Nup_PlaceCell(PDEV* pdev, LONG counter);
// The border of the cell of the page just placed (counter - 1), when the settings ask for it.
void Nup_DrawCellBorder(PDEV* pdev, const OEMDEV* settings, LONG counter);

// A page without N-up: origin, scale and page clip.
void PlacePage(PDEV* pdev, LONG counter = 0);
// The origin of a page without N-up, with its binding and image shifts. Returns 1.
int CalcPageOrigin(PDEV* pdev, LONG counter, LONG* x, LONG* y);
// The binding and image shifts of the page of `counter` (later cells of a face use the binding
// values kept at its first cell). 1 when any shift is not 0.
int CalcPageShifts(PDEV* pdev, LONG counter, LONG* bindX, LONG* bindY, LONG* imageX, LONG* imageY);
int CalcBindingShift(PDEV* pdev, const OEMDEV* settings, LONG* x, LONG* y);
LONG CalcBindingShrinkPercent(PDEV* pdev);
int CalcBindingShrinkShift(PDEV* pdev, LONG* x, LONG* y);
