// The ICC profile page (template 189): until it is built, a page that accepts every save and
// shows nothing.
#include "dproc/dialogs/colour/icc_prof_page.h"

#include "dproc/dialogs/colour/col_adj_protocol.h"

INT_PTR CALLBACK Prc_DlgColAdjIccProfProc(HWND page, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COLADJ_SAVE:
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
        return 1;
    case WM_COLADJ_REFRESH:
        return TRUE;
    default:
        return FALSE;
    }
}
