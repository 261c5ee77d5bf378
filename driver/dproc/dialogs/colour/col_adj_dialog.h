// The colour adjustment dialog (template 146, opened from the Quality page): the object choice
// (all objects, or text, photo and figure each) and a tab control of modeless pages that edit the
// colour-adjustment block of the sheet's settings in place (ColorAdjustMFP). Cancel puts the whole
// settings record back as it was at opening.
//
// The page set depends on the sheet (the printer interface's own sheet or a hosted one), on the
// model (ICC profile adjustment or not) and on the state (each object with the figure object or
// not): see ColAdjPageSet. On models without ICC the figure page (162) is made once, outside the
// tab control, and shown alone under placeholder 1878 while the figure object is chosen.
//
// A mode or object change is checked by the constraint engine before the page set is torn down
// and rebuilt: a refused change leaves the page set and the settings as they were.
//
// One colour adjustment dialog exists per process at a time: the page table and the page windows
// below are process-wide.
#pragma once

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/dialogs/colour/col_adj_protocol.h"
#include "winplat/windows.h"

// The enabling step of a page, sent by RefreshColorAdjustState to the current page: wParam is the
// show flag (show and enable the page's stop icons, or hide and disable them). A page without an
// enabling step ignores it.
constexpr UINT WM_COLADJ_ENABLE = WM_APP + 1004;

// One row of the page table: a page template, its procedure and its window (null when absent).
struct COLADJPAGE {
    LONG templateId;
    DLGPROC proc;
    HWND page;
};
constexpr int kColAdjPageRows = 5;
// The page table in tab order: 147 matching, 189 ICC profiles, 148 balance, 149 other, 162 figure.
COLADJPAGE* GetColAdjPageTbl();

// The dialog's window and its page windows (null when absent), the selected tab index and the
// template of the shown page (0 when none is recorded).
struct COLADJWORK {
    HWND hColAdjDlg;
    HWND hColAdjMatchPage;
    HWND hColAdjIccPage;
    HWND hColAdjBalancePage;
    HWND hColAdjOtherPage;
    HWND hColAdjEachPage;
    LONG nColAdjCurTab;
    LONG nColAdjCurPageId;
};
COLADJWORK& GetColAdjWork();

// The objects of the object list (ColAdjObjectTbl, "ColAdj_EachObject"): ids 0 text, 1 photo,
// 2 figure.
enum : BYTE { kColAdjText = 0, kColAdjPhoto = 1, kColAdjFigure = 2 };

// What decides the page set.
struct ColAdjKind {
    bool uiCore;  // the printer interface's own sheet (not a hosted one)
    bool icc;     // the model has ICC profile adjustment ("ColorAdjustIccProf")
};
// Each object (mode 1) with the figure object.
bool IsColAdjFigureEach(BYTE mode, BYTE object);
// The figure page shown alone: a model without ICC in figure-each.
bool IsColAdjStandAloneFigure(ColAdjKind kind, BYTE mode, BYTE object);
// The templates made as tabs, in tab order, into `out` (3 at most): the count.
int ColAdjPageSet(ColAdjKind kind, bool figureEach, LONG out[3]);
// The template of tab `tab` (any other index counts as tab 0); 0 when the set has no such tab.
LONG ColAdjTabTemplate(ColAdjKind kind, bool figureEach, LONG tab);
// The template of the page that gets the dialog's Default command (1032): `objectRow` is the
// object id of the selected list row (-1: none), `tabTemplate` the current tab's template (0: no
// tab selected). 0: nothing is forwarded.
LONG ColAdjDefaultTarget(bool icc, BYTE mode, LONG objectRow, LONG tabTemplate);

// The fields of the current mode and object: the all-object fields in mode 0, the text or photo
// object's in mode 1; null for the figure object and for any other mode.
COLORMATCHADJ* ColAdjMatchFields(OEMDEV& oem);
COLORBALANCEADJ* ColAdjBalanceFields(OEMDEV& oem);
COLOROTHERSADJ* ColAdjOthersFields(OEMDEV& oem);

// The object id of the row selected in the dialog's object list; -1 when nothing is selected or
// the dialog is not open.
LONG ColAdjSelectedObject();
// Re-checks the dialog's radio buttons and reselects its object from the settings (the pages'
// Default commands).
void ResyncColorAdjustObject(const OEMDEV& oem);

// The dialog procedure (template 146, init parameter the page's context).
INT_PTR CALLBACK Prc_DlgColorAdjustProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the pages of the current page set as tabs of `dialog`, refreshes them, and selects the
// tab of the page recorded in nColAdjCurPageId (mapping the other page to the figure page and
// back, and the matching page to the ICC profile page, when the figure object comes or goes).
void BuildColorAdjustPages(HWND dialog, const UICONTEXT* ctx);
// Enables and shows the dialog's controls and the current page for the settings; run after every
// change. `window` is the dialog or a page (the controls are always the dialog's).
void RefreshColorAdjustState(HWND window, const UICONTEXT* ctx);
// After a change on `page`: inside the colour adjustment dialog its refresh (which sends the current
// page WM_COLADJ_ENABLE); a page hosted without the dialog runs its own enabling step `enable`.
void RefreshColAdjPageState(HWND page, const UICONTEXT* ctx, void (*enable)(HWND page, BOOL show));
