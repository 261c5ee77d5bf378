#include "dproc/texts/hint_list.h"

#include "common/system/heap_block.h"
#include "dproc/dialogs/auth/account_track_setting_ids.h"
#include "dproc/dialogs/auth/authentication_setting_ids.h"
#include "dproc/dialogs/auth/email_address_setting_ids.h"
#include "dproc/dialogs/auth/user_authentication_setting_ids.h"
#include "dproc/dialogs/auth/user_setting_ids.h"
#include "dproc/dialogs/layout/print_position_ids.h"
#include "dproc/dialogs/overlay/manage_ovl_form_ids.h"
#include "dproc/dialogs/paper/custom_paper_ids.h"
#include "dproc/dialogs/per_page/per_page_punch_ids.h"
#include "dproc/dialogs/per_page/per_page_setting_ids.h"
#include "dproc/dialogs/per_page/per_page_staple_ids.h"
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/pages/finishing/finishing_ids.h"
#include "dproc/pages/initialize/initialize_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/pages/printer_settings/printer_settings_ids.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"

namespace {

HINTLIST g_hints[] = {
    {IDD_BASIC_PAGE},
    {IDD_LAYOUT_PAGE},
    {IDD_FINISHING_PAGE},
    {IDD_COVER_PAGE},
    {IDD_WATERMARKS_FORMS_PAGE},
    {IDD_QUALITY_PAGE},
    {IDD_INITIALIZE_PAGE},
    {IDD_DEVICE_OPTIONS_PAGE},
    {IDD_PRINTER_SETTINGS_PAGE},
    {IDD_USER_SETTING},
    {IDD_AUTHENTICATION_SETTING},
    {IDD_PRINT_POSITION},
    {IDD_PER_PAGE_SETTING},
    {IDD_PER_PAGE_PUNCH},
    {IDD_PER_PAGE_STAPLE},
    {IDD_MANAGE_OVL_FORM},
    {IDD_USER_AUTHENTICATION_SETTING},
    {IDD_ACCOUNT_TRACK_SETTING},
    {IDD_EMAIL_ADDRESS_SETTING},
    {IDD_CUSTOM_PAPER},
    {IDD_EDIT_EASYSET},
    {IDD_OTHER_PAGE},
    {0},
};

}  // namespace

HINTLIST* GetHintList() { return g_hints; }

HINTLIST* FindHintRow(LONG dialogId)
{
    for (HINTLIST* row = g_hints; row->nDialogId != 0; ++row) {
        if (row->nDialogId == dialogId) {
            return row;
        }
    }
    return nullptr;
}

void AllocHintBlocks()
{
    for (HINTLIST* row = g_hints; row->nDialogId != 0; ++row) {
        if (!row->hNumbers) {
            row->hNumbers = GlobalAlloc(GHND, kHintNumberBytes);  // the row's until FreeHintBlocks
        }
        if (!row->hLayout) {
            row->hLayout = GlobalAlloc(GHND, kHintLayoutBytes);
        }
    }
}

void FreeHintBlocks()
{
    for (HINTLIST* row = g_hints; row->nDialogId != 0; ++row) {
        FreeGlobalBlock(row->hNumbers);
        FreeGlobalBlock(row->hLayout);
        row->hNumbers = nullptr;
        row->hLayout = nullptr;
        row->bHasHints = 0;
        row->nCount = 0;
    }
}
