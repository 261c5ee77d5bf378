/*
 * Answers FALSE for whatever list and number it is given and touches neither.
 */
#include "dproc/dialogs/per_page/per_page_lists.h"

BOOL SetDefInterSheetList(INTERSHEETLIST*, int) { return FALSE; }
