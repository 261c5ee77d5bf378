// Overlay form files: a form-creation job's first page kept in a file, and the selected form's
// data loaded for the replay. What each does today is said at its declaration.
#pragma once

#include "drender/ddi/pdev.h"

// Registers the form created by a form-creation job (called at the end of a spooled job with
// bCreateForm on): forms are not registered today, the job's bytes are dropped; returns FALSE.
BOOL Ovl_RegisterCreatedForm(PDEV* pdev);
// Loads the data of the form that the settings select (nFormListPos) into store, replacing what
// it held; FALSE when there is no such form or it cannot be read. Today no form is ever found.
BOOL Ovl_LoadSelectedForm(PDEV* pdev, SPOOLSTORE* store);
