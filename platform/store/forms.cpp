// Forms of the print server: the built-in paper sizes and the forms users add. Every user may
// add and delete user forms; built-in forms stay.
#include "store/spooler_core.h"

namespace zstore {
namespace {

// Keeps the paper forms in the forms table and answers the calls that list, read, add and delete
// them. SeedBuiltinForms fills the table from the list below, and AddFormW puts the callers' forms
// beside them through the same InsertForm. The calls check their arguments first, then test the
// handle and do the database work inside Run or RunBool; the readers copy rows into FormRow values
// there and pack them into the caller's buffer afterwards. Single forms are looked up by their
// folded name.
constexpr size_t kMaxFormName = 63;

struct BuiltinForm {
    const char16_t* name;
    LONG cx, cy;  // thousandths of a millimetre
};

// A size is the sheet in millimetres times 1000: Letter is 8.5 by 11 inches, or 215.9 by 279.4 mm.
// Several names share a size, so the name and not the size tells forms apart.
constexpr BuiltinForm kBuiltinForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"A6", 105000, 148000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"B6 (JIS)", 128000, 182000},
    {u"B4 (ISO)", 250000, 353000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"12x18", 304800, 457200},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
    {u"Japanese Postcard", 100000, 148000},
    {u"Double Japan Postcard Rotated", 148000, 200000},
    {u"9x11", 228600, 279400},
    {u"10x11", 254000, 279400},
    {u"15x11", 381000, 279400},
    {u"Envelope Invite", 220000, 220000},
    {u"A3 Extra", 322000, 445000},
    {u"A4 Extra", 235500, 322300},
    {u"SRA3", 320000, 450000},
};

// One row of the table, in the units of BuiltinForm. left, top, right and bottom bound the
// imageable area, measured from the sheet's top left corner.
struct FormRow {
    std::u16string name;
    DWORD flags;
    LONG cx, cy, left, top, right, bottom;
};

// Expects a statement standing on a row whose columns come in the order used here; the SELECTs of
// FindForm and EnumFormsW have to keep to it.
FormRow ReadForm(Stmt& s)
{
    FormRow f;
    s.Columns(f.name, f.flags, f.cx, f.cy, f.left, f.top, f.right, f.bottom);
    return f;
}

std::optional<FormRow> FindForm(const std::u16string& name)
{
    Stmt s("SELECT name, flags, cx, cy, img_left, img_top, img_right, img_bottom FROM forms WHERE fold = ?");
    s.Bind(1, Fold(name));
    return s.Row() ? std::optional<FormRow>(ReadForm(s)) : std::nullopt;
}

// A plain INSERT without a conflict clause: AddFormW looks for the name first, and
// SeedBuiltinForms counts on a table that does not hold its forms yet.
void InsertForm(const FormRow& f)
{
    Stmt s("INSERT INTO forms(fold, name, flags, cx, cy, img_left, img_top, img_right, img_bottom) "
           "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, Fold(f.name)).Bind(2, f.name).Bind(3, f.flags).Bind(4, f.cx).Bind(5, f.cy).Bind(6, f.left);
    s.Bind(7, f.top).Bind(8, f.right).Bind(9, f.bottom).Run();
}

// Forms live on the print server: printer handles and server handles reach them.
void CheckFormHandle(HANDLE h)
{
    PrinterHandle& ph = HandleOf(h);
    if (ph.kind == HandleKind::Printer) {
        PrinterOf(h);
    } else if (ph.kind != HandleKind::Server) {
        Fail(ERROR_INVALID_HANDLE);
    }
}

void Fill(Packer& k, BYTE* rec, const FormRow& f)
{
    auto* r = reinterpret_cast<FORM_INFO_1W*>(rec);
    r->Flags = f.flags;
    r->pName = k.Str(f.name);
    r->Size = SIZEL{f.cx, f.cy};
    r->ImageableArea = RECTL{f.left, f.top, f.right, f.bottom};
}

}  // namespace

void SeedBuiltinForms()
{
    for (const BuiltinForm& b : kBuiltinForms) {
        // The imageable area is the full sheet: for A4 it runs from 0, 0 to 210000, 297000.
        InsertForm(FormRow{b.name, FORM_BUILTIN, b.cx, b.cy, 0, 0, b.cx, b.cy});
    }
}

}  // namespace zstore

using namespace zstore;

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned)
{
    if (!ValidBufferArgs(pForm, cbBuf, pcbNeeded, pcReturned != nullptr)) {
        return FALSE;
    }
    *pcReturned = 0;
    // The count is set to 0 before this test, so a refused level or a failed query reports no
    // forms.
    if (!KnownLevel(Level == 1)) {
        return FALSE;
    }
    std::vector<FormRow> forms;
    DWORD err = Run(false, [&] {
        CheckFormHandle(hPrinter);
        Stmt s("SELECT name, flags, cx, cy, img_left, img_top, img_right, img_bottom FROM forms ORDER BY id");
        while (s.Row()) {
            forms.push_back(ReadForm(s));
        }
    });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return PackArray(pForm, cbBuf, pcbNeeded, pcReturned, forms.size(), sizeof(FORM_INFO_1W),
                     [&](Packer& k, BYTE* rec, size_t i) { Fill(k, rec, forms[i]); });
}

BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded)
{
    if (!ValidBufferArgs(pForm, cbBuf, pcbNeeded, pFormName != nullptr) || !KnownLevel(Level == 1)) {
        return FALSE;
    }
    std::optional<FormRow> form;
    DWORD err = Run(false, [&] {
        CheckFormHandle(hPrinter);
        form = FindForm(WideArg(pFormName, 1024));
        if (!form) {
            Fail(ERROR_INVALID_FORM_NAME);
        }
    });
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    return PackInto(pForm, cbBuf, pcbNeeded, sizeof(FORM_INFO_1W), [&](Packer& k, BYTE* rec) { Fill(k, rec, *form); });
}

BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm)
{
    if (!KnownLevel(Level == 1) || !ValidArgs(pForm != nullptr)) {
        return FALSE;
    }
    const auto& info = *reinterpret_cast<const FORM_INFO_1W*>(pForm);
    return RunBool(true, [&] {
        CheckFormHandle(hPrinter);
        std::u16string name = WideArg(info.pName, kMaxFormName + 1);
        if (name.empty() || name.size() > kMaxFormName || !IsValidUtf16(name) || info.Flags != FORM_USER) {
            // Wrong flags win over a bad name when both apply. FORM_USER is the one value taken,
            // so a caller cannot add a form that DeleteFormW would refuse to remove.
            Fail(info.Flags != FORM_USER ? ERROR_INVALID_PARAMETER : ERROR_INVALID_FORM_NAME);
        }
        const RECTL& a = info.ImageableArea;
        // The area must not be empty and must lie on the sheet: 0 <= left < right <= cx, and
        // likewise for the height. On a sheet 100000 wide, 5000 to 95000 passes, 0 to 100000 does
        // too, and 0 to 100001 fails.
        if (info.Size.cx <= 0 || info.Size.cy <= 0 || a.left < 0 || a.top < 0 || a.left >= a.right ||
            a.top >= a.bottom || a.right > info.Size.cx || a.bottom > info.Size.cy) {
            Fail(ERROR_INVALID_FORM_SIZE);
        }
        // Built-in forms are in the same table and the folded name is compared, so a user form
        // cannot take the name of one of them.
        if (FindForm(name)) {
            Fail(ERROR_FILE_EXISTS);
        }
        InsertForm(FormRow{name, FORM_USER, info.Size.cx, info.Size.cy, a.left, a.top, a.right, a.bottom});
    });
}

BOOL DeleteFormW(HANDLE hPrinter, LPWSTR pFormName)
{
    if (!pFormName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return RunBool(true, [&] {
        CheckFormHandle(hPrinter);
        auto form = FindForm(WideArg(pFormName, 1024));
        if (!form) {
            Fail(ERROR_INVALID_FORM_NAME);
        }
        // Built-in forms are ordinary rows, so this flag is what keeps the DELETE below from
        // removing them.
        if (form->flags & FORM_BUILTIN) {
            Fail(ERROR_INVALID_PARAMETER);
        }
        Stmt d("DELETE FROM forms WHERE fold = ?");
        d.Bind(1, Fold(form->name)).Run();
    });
}
