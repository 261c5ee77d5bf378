#include "dproc/dialogs/overlay/ovl_form_list.h"

OvlFormNode* GetOvlFormListHead(const OvlFormList* list) { return list ? list->pHead : nullptr; }
