/*
 * Merges the model's paper rows, the usable custom papers and the printer's forms into two row
 * blocks, and points the process's feature table at them. The page hook drives this: at
 * WM_INITDIALOG it collects the sheet's settings, has the lists built, then redirects the table.
 * The paper list is built before the output list, which takes its form rows from it instead of
 * asking the printer again. At WM_DESTROY the table goes back to the model's rows before the
 * blocks are freed, so the table is not left pointing into freed memory.
 */
#include "dproc/sheet/paper_opt_lists.h"

#include <cstring>
#include <iterator>
#include <new>

#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "common/system/printer_info.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/devmode/paper_list.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/sheet_context.h"

namespace {

constexpr CHAR kCustomKey[] = "CustomPaper";
constexpr CHAR kOutCustomKey[] = "OutCustomPaper";
constexpr CHAR kServerFormKey[] = "OutServerPaper";

// The head of a row the lists add themselves: key, option id = code, flag 0, the warning icon.
void SetOwnHead(PAPEROPT* row, const CHAR* key, LONG code)
{
    row->hd.cbRow = sizeof(PAPEROPT);
    SetFieldTextA(row->hd.szKey, sizeof row->hd.szKey, key);
    row->hd.nId = code;
    row->hd.nFlag = 0;
    row->hd.dwIconId = kOptionIconId;
    row->nPaperCode = code;
}

// The head of a model row, with the row size of a PAPEROPT, its display text and its code.
void SetModelHead(PAPEROPT* row, const OPTIONHEAD& head, const WCHAR* text, size_t cchText)
{
    row->hd = head;
    TerminateFieldTextA(row->hd.szKey, sizeof row->hd.szKey);
    // Has to follow the head copy, which brings in the row size of the model's own table; rows
    // here lie sizeof(PAPEROPT) apart.
    row->hd.cbRow = sizeof(PAPEROPT);
    CopyWideTextCut(row->szText, std::size(row->szText), text, cchText);
    row->nPaperCode = head.nId;
}

// A custom paper record as a row: sizes and margins in tenths of a millimetre.
void SetCustomRow(PAPEROPT* row, const CUSTOMPAPER& paper, const CHAR* key)
{
    // The fields are copied out by offset, so the record need not be aligned. The last copy takes
    // six LONGs in one go and relies on the width, length and four image edges being adjacent in
    // CUSTOMPAPER.
    const BYTE* at = reinterpret_cast<const BYTE*>(&paper);
    SHORT code = 0;
    SHORT unit = 0;
    LONG v[6];  // width, length, image left, top, right, bottom
    std::memcpy(&code, at + offsetof(CUSTOMPAPER, nPaperCode), sizeof code);
    std::memcpy(&unit, at + offsetof(CUSTOMPAPER, nUnit), sizeof unit);
    std::memcpy(v, at + offsetof(CUSTOMPAPER, nWidth), sizeof v);
    SetOwnHead(row, key, code);
    GetFieldTextW(at + offsetof(CUSTOMPAPER, szName), sizeof(CUSTOMPAPER::szName), row->szText, std::size(row->szText));
    row->nWidth = v[0] / 100;
    row->nLength = v[1] / 100;
    row->aMargin[0] = v[2] / 100;
    row->aMargin[1] = v[3] / 100;
    // Right and bottom are stored as edge positions, so the margin is the paper size minus the
    // edge: width 210000 and right edge 205000 give 50, which is 5 mm. Subtracting before dividing
    // matters for rounding: 215900 and 211650 give 42, while dividing each first would give 43.
    row->aMargin[2] = (v[0] - v[4]) / 100;
    row->aMargin[3] = (v[1] - v[5]) / 100;
    row->nUnit = unit;
}

// Opens the printer by name (default access); null when it cannot be.
HANDLE OpenByName(LPCWSTR printerName)
{
    HANDLE printer = nullptr;
    return OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr) ? printer : nullptr;
}

// The server-form rows of the paper list into `rows` (room for `room`): the number filled.
DWORD AddServerForms(LPCWSTR printerName, const CUSTOMPAPERDATA* data, PAPEROPT* rows, DWORD room)
{
    HANDLE printer = OpenByName(printerName);
    if (!printer) {
        return 0;
    }
    BYTE* buffer = nullptr;
    DWORD forms = 0;
    DWORD filled = 0;
    if (EnumeratePrinterForms(printer, &buffer, &forms)) {
        LONG margins[4] = {};
        GetDefaultPaperMargins(GetModelInfo(), margins);
        const auto* form = reinterpret_cast<const FORM_INFO_1W*>(buffer);
        // This is a second enumeration, made after the one that sized the block. The bound on
        // filled keeps the rows inside the block even if the printer reports more forms this time.
        for (DWORD j = 0; j < forms && filled < room; ++j) {
            if (!IsValidCustomPaper(data, &form[j])) {
                continue;  // a refused form still takes its position
            }
            PAPEROPT* row = &rows[filled++];
            // The code comes from the position in the enumeration, not from the row's place in the
            // list: with three forms and the second refused, the two rows get 0x1001 and 0x1003.
            SetOwnHead(row, kServerFormKey, static_cast<LONG>(kServerFormBit | (j + 1)));
            CopyWideCut(row->szText, std::size(row->szText), form[j].pName);
            row->nWidth = form[j].Size.cx / 100;
            row->nLength = form[j].Size.cy / 100;
            // The form's own imageable area is not consulted; each form row gets the same model
            // margins. The unit is not written and stays 0, millimetres, from the zeroed block.
            std::memcpy(row->aMargin, margins, sizeof margins);
        }
    }
    FreeLocalBlock(buffer);
    ClosePrinter(printer);
    return filled;
}

// The code alone decides, whichever part of the list the row came from. A model or custom code
// with this bit set would be copied into the output list as a form as well.
bool IsServerFormRow(const PAPEROPT& row) { return (row.nPaperCode & kServerFormBit) != 0; }

}  // namespace

DWORD BuildPaperOptList(LPCWSTR printerName, const CUSTOMPAPERDATA* data, BOOL withForms, PAPEROPT** out)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    const MODELINFO* mi = GetModelInfo();
    const DWORD modelRows = CountPaperRows(mi);
    CUSTOMPAPERDATA usable{};
    // Filtering works on a local copy, so the caller's records stay unchanged. Redirecting data to
    // the copy makes the count, the custom rows and the form check below all use the same filtered
    // set.
    if (data) {
        usable = *data;
        KeepUsableCustomPapers(&usable, nullptr, printerName);
        data = &usable;
    }
    const int customs = CustomPaperCount(data);
    DWORD room = modelRows + static_cast<DWORD>(customs);
    DWORD formRoom = 0;
    if (printerName && withForms) {
        // Room for every form of the enumeration; those refused leave their rows empty.
        HANDLE printer = OpenByName(printerName);
        BYTE* buffer = nullptr;
        if (printer && EnumeratePrinterForms(printer, &buffer, &formRoom)) {
            room += formRoom;
        }
        FreeLocalBlock(buffer);
        if (printer) {
            ClosePrinter(printer);
        }
    }
    LocalBlock<PAPEROPT> list;
    // The extra row is the all-zero end row. With 20 model rows, 2 custom papers and 5 forms of
    // which 3 are accepted, 28 rows are allocated and 25 returned; the 3 left over stay zero.
    if (!list.Allocate(room + 1)) {
        return 0;
    }
    PAPEROPT* rows = list.Get();
    DWORD n = 0;
    for (DWORD i = 0; i < modelRows; ++i, ++n) {
        const PAPERSIZEROW& model = mi->pPaperSize[i];
        SetModelHead(&rows[n], model.hd, model.szText, std::size(model.szText));
        rows[n].nWidth = model.nWidth;
        rows[n].nLength = model.nLength;
        std::memcpy(rows[n].aMargin, model.aMargin, sizeof rows[n].aMargin);
    }
    for (int k = 0; k < customs; ++k, ++n) {
        SetCustomRow(&rows[n], data->Papers[k], kCustomKey);
    }
    if (formRoom) {
        n += AddServerForms(printerName, data, rows + n, formRoom);
    }
    *out = list.Release();
    return n;
}

DWORD BuildOutPaperOptList(LPCWSTR printerName, const CUSTOMPAPERDATA* data, BOOL, const PAPEROPT* paperList,
                           PAPEROPT** out)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    CUSTOMPAPERDATA usable{};
    if (data) {
        usable = *data;
        KeepUsableCustomPapers(&usable, nullptr, printerName);
        data = &usable;
    }
    const MODELINFO* mi = GetModelInfo();
    const OUTPAPERROW* model = mi ? mi->pOutPaperSize : nullptr;
    const DWORD modelRows = CountOptionRows(model);
    const int customs = CustomPaperCount(data);
    const DWORD paperRows = CountOptionRows(paperList);
    DWORD forms = 0;
    // Refused forms never reached the paper list, so this count is exact and the block has just
    // one spare row, the end row.
    for (DWORD i = 0; i < paperRows; ++i) {
        forms += IsServerFormRow(paperList[i]) ? 1 : 0;
    }
    LocalBlock<PAPEROPT> list;
    if (!list.Allocate(modelRows + static_cast<DWORD>(customs) + forms + 1)) {
        return 0;
    }
    PAPEROPT* rows = list.Get();
    DWORD n = 0;
    for (DWORD i = 0; i < modelRows; ++i, ++n) {
        // Size and margins stay zero in these rows, since only the head, text and code are taken
        // from the output table.
        SetModelHead(&rows[n], model[i].hd, model[i].szText, std::size(model[i].szText));
    }
    for (int k = 0; k < customs; ++k, ++n) {
        SetCustomRow(&rows[n], data->Papers[k], kOutCustomKey);
    }
    for (DWORD i = 0; i < paperRows; ++i) {
        if (IsServerFormRow(paperList[i])) {
            // The whole row is copied unchanged, key included: the paper list already gives form
            // rows the key "OutServerPaper".
            rows[n++] = paperList[i];
        }
    }
    *out = list.Release();
    return n;
}

BOOL InitPaperOptLists(PaperOptLists* lists, const PaperOptSheet& sheet)
{
    if (!lists || lists->built) {
        return FALSE;
    }
    const CUSTOMPAPERDATA* data = nullptr;
    // For any other sheet data stays null, so neither list gets custom rows.
    if (sheet.uiCoreInstance) {
        // Reloaded at every build; a printer without custom papers leaves the copy empty.
        GetCustomPaperData(sheet.printer, &lists->custom);
        data = &lists->custom;
    }
    SHORT useServerForm = 0;
    if (sheet.devOption) {
        std::memcpy(&useServerForm, reinterpret_cast<const BYTE*>(sheet.devOption) + offsetof(DEVOPTION, UseServerForm),
                    sizeof useServerForm);
    }
    const BOOL withForms = !sheet.hostFlag && useServerForm != 0;
    WCHAR name[MAX_PATH];
    // Without a name the printer cannot be opened for its forms, so the list then holds model and
    // custom rows only, even with withForms set.
    const LPCWSTR printerName = GetPrinterNameByHandle(sheet.printer, name, MAX_PATH) ? name : nullptr;
    if (!lists->paperList) {
        lists->paperCount = BuildPaperOptList(printerName, data, withForms, &lists->paperList);
    }
    // Must come after the paper list: if that one failed, its pointer is null and this list is
    // built without form rows.
    if (!lists->outPaperList) {
        lists->outPaperCount =
            BuildOutPaperOptList(printerName, data, withForms, lists->paperList, &lists->outPaperList);
    }
    lists->built = TRUE;
    return TRUE;
}

void FreePaperOptLists(PaperOptLists* lists)
{
    if (!lists) {
        return;
    }
    FreeLocalBlock(lists->paperList);
    FreeLocalBlock(lists->outPaperList);
    // Clearing the pointers is what allows a rebuild, because InitPaperOptLists skips a list whose
    // pointer is set. The PaperOptLists object itself still belongs to the caller.
    lists->paperList = nullptr;
    lists->outPaperList = nullptr;
    lists->paperCount = 0;
    lists->outPaperCount = 0;
    lists->built = FALSE;
}

const PAPEROPT* GetPaperOptList(const PaperOptLists* lists) { return lists ? lists->paperList : nullptr; }
const PAPEROPT* GetOutPaperOptList(const PaperOptLists* lists) { return lists ? lists->outPaperList : nullptr; }
DWORD GetPaperOptCount(const PaperOptLists* lists) { return lists ? lists->paperCount : 0; }
DWORD GetOutPaperOptCount(const PaperOptLists* lists) { return lists ? lists->outPaperCount : 0; }

void PaperListPageHook(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG && message != WM_DESTROY) {
        return;
    }
    // The page context arrives in lParam only with WM_INITDIALOG; at WM_DESTROY it has to be
    // looked up from the window.
    const UICONTEXT* ctx =
        message == WM_INITDIALOG ? reinterpret_cast<const UICONTEXT*>(lParam) : GetDlgUIContext(page);
    SHEETWORK* work = ctx ? GetSheetWork(ctx) : nullptr;
    if (!work) {
        return;
    }
    if (message == WM_DESTROY) {
        RedirectPaperFeatureRows(nullptr);
        if (work->pPaperLists) {
            FreePaperOptLists(work->pPaperLists);
            delete work->pPaperLists;
            work->pPaperLists = nullptr;
        }
        work->bPaperListsBuilt = 0;
        return;
    }
    if (!work->pPaperLists) {
        // If this allocation fails, the feature rows are left as they are, and the next page to
        // initialise tries again.
        work->pPaperLists = new (std::nothrow) PaperOptLists{};
    }
    if (work->pPaperLists && !work->pPaperLists->built) {
        const PaperOptSheet sheet{GetSheetPrinter(ctx), IsUICoreInstance(ctx), GetSheetHostFlag(ctx) != 0,
                                  GetSheetDevOption(ctx)};
        InitPaperOptLists(work->pPaperLists, sheet);
        // Reads the list pointers, so it has to follow the build. It runs even if a list came back
        // null; that feature then keeps the model's rows.
        RedirectPaperFeatureRows(work->pPaperLists);
        work->bPaperListsBuilt = 1;
    }
}

void RedirectPaperFeatureRows(const PaperOptLists* lists)
{
    FEATUREITEM* table = GetFeatureItemTbl();
    const MODELINFO* mi = GetModelInfo();
    // The table ends at the first row with an empty feature name. The loop does not stop at a
    // match, so each row bearing one of the two names is redirected.
    for (size_t i = 0; table && table[i].szFeature[0]; ++i) {
        FEATUREITEM& row = table[i];
        if (lstrcmpW(row.szFeature, u"PaperSize") == 0) {
            OPTIONHEAD* model = mi && mi->pPaperSize ? &mi->pPaperSize[0].hd : nullptr;
            row.pOptions = lists && lists->paperList ? &lists->paperList[0].hd : model;
        } else if (lstrcmpW(row.szFeature, u"OutPaperSize") == 0) {
            OPTIONHEAD* model = mi && mi->pOutPaperSize ? &mi->pOutPaperSize[0].hd : nullptr;
            row.pOptions = lists && lists->outPaperList ? &lists->outPaperList[0].hd : model;
        }
    }
}

// The pointer is borrowed from the work area and becomes invalid once a page of the sheet handles
// WM_DESTROY, so callers should fetch it anew instead of keeping it.
const PaperOptLists* GetSheetPaperOptLists(const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    return work ? work->pPaperLists : nullptr;
}
