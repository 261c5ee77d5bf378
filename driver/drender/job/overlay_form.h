// Overlay form files: the first page of a form-creation job kept in a file (a 96-byte header, then
// the page's PCL XL drawing without BeginPage and EndPage) and listed in the user's registry, and
// the selected form's data loaded for the replay of a later job.
//
// The user's form list lies under HKEY_CURRENT_USER "Software\<vendor>\<driver name>\<printer
// name>": "FormCount" (REG_DWORD) and "Form1", "Form2", ... (REG_SZ, the file's full path, stored
// without a terminator). Form files are read once, whole, through the reader of files users name
// and checked before anything of them joins a job (common/settings/form_file.h): a regular file of
// at most 64 MiB with a version-1 header and a drawing that a page may hold. A form file that has
// gone leaves the job without the overlay; one that is there but refused fails the job, with one
// line in the log saying why.
#pragma once

#include "common/settings/form_records.h"
#include "drender/ddi/pdev.h"
#include "drender/out/spool_store.h"

// At the end of a spooled form-creation job (bCreateForm on): asks the user for the form file and
// form name through ZUNTAR_U's GetFormFileName (loaded from this module's folder for the call),
// writes the job's first page record into that file and adds the file to the user's form list. 1
// when both were done; 0 when the job has no page, ZUNTAR_U or its export is missing, the user
// cancelled (nothing is written then; the log says so), or the file or the list could not be
// written (the log says why). The job itself prints nothing either way (Job_DocumentEnd cancels the
// spooler's job).
BOOL Ovl_RegisterCreatedForm(PDEV* pdev);

// Writes a form file through the writer of files users name (common/system/whole_file.h): the
// header, then the record's bytes copied from its store in steps of at most 65,536 bytes, whole or
// not at all, owner-only. An existing file of the user's is replaced (the file chooser asked first);
// a link, FIFO, device or another user's file in its place is refused and left as it is. A form
// larger than 64 MiB is not written. On any failure nothing is written, one line in the log says
// why, and the result is 0.
BOOL Ovl_WriteFormFile(LPCWSTR path, const VFOHEADER* header, const PAGEREC* record);

// Appends a path of `pathChars` characters to the user's form list of the printer: "Form<n>" with
// n = "FormCount" + 1 (1 when there is no count yet), then "FormCount" = n. 1 when both values were
// written.
BOOL Ovl_AddFormToList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR path, DWORD pathChars);

// Formats `format` with three texts: the vendor name, the printer's driver name (empty when the
// printer cannot be opened) and the printer name without its leading backslashes. 0, with `out`
// empty, when a name is null or the result does not fit in `capacity` characters.
BOOL FormatUserKeyPath(LPCWSTR format, LPCWSTR vendor, LPCWSTR printerName, LPWSTR out, DWORD capacity);

// Loads the data of the form that the settings select ("Form<nFormListPos + 1>") into `store`,
// replacing what it held: the file read once and checked (its header and its drawing), then those
// very bytes stored. 0, with the store empty, when there is no such list entry, its path is longer
// than 260 characters, or the file is missing (the job prints without the overlay), or the file is
// refused (not a regular file, too large, not a form, a drawing a form may not hold): then the job
// is also marked failed (kJobWriteFailed), so that it is not printed.
BOOL Ovl_LoadSelectedForm(PDEV* pdev, SPOOLSTORE* store);

// Reads a form file's 96-byte header. 1 only for a form file that is taken whole (ReadFormFile):
// magic "VFO1", version 1 and header size 96, and a drawing a form may hold.
BOOL Ovl_ReadFormHeader(LPCWSTR path, VFOHEADER* header);

// Appends the drawing of a form file that is taken whole (from `dataOffset`, which must be the
// header size 96, to its end) to the store (from the store's offset 0), in blocks of 65,536
// bytes. 0 when the file is refused or a store write fails.
BOOL Ovl_LoadFormData(LPCWSTR path, DWORD dataOffset, SPOOLSTORE* store);
