#include "drender/job/overlay_form.h"

BOOL Ovl_RegisterCreatedForm(PDEV*) { return FALSE; }

BOOL Ovl_LoadSelectedForm(PDEV*, SPOOLSTORE*) { return FALSE; }
