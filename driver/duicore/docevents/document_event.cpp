#include "duicore/docevents/document_event.h"

#include "common/system/render_escapes.h"
#include "duicore/docevents/job_handoff.h"
#include "duicore/docevents/tab_text.h"
#include "duicore/docevents/watermark.h"
#include "duicore/exports.h"
#include "winplat/winddi.h"

int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG, PVOID)
{
    switch (iEsc) {
    case DOCUMENTEVENT_STARTDOCPRE:
        HandleStartDocPre(hPrinter, hdc);
        break;
    case DOCUMENTEVENT_STARTPAGE:
        DrawTabText(hPrinter, hdc, DOCUMENTEVENT_STARTPAGE);
        break;
    case DOCUMENTEVENT_ENDPAGE:
        if (EndPageWatermark(hdc) == 0) {
            DrawTabText(hPrinter, hdc, DOCUMENTEVENT_ENDPAGE);
        }
        break;
    case DOCUMENTEVENT_ENDDOCPRE:
        DrawTabText(hPrinter, hdc, DOCUMENTEVENT_ENDDOCPRE);
        break;
    case DOCUMENTEVENT_ENDDOCPOST:
        ExtEscape(hdc, static_cast<int>(ESC_FREEINTERSHEETLIST), 0, nullptr, 0, nullptr);
        break;
    case DOCUMENTEVENT_STARTDOCPOST:
        HandleStartDocPost(hPrinter, hdc, cbIn, pvIn);
        break;
    default:
        break;
    }
    return DOCUMENTEVENT_SUCCESS;
}
