// Entry points of ZUNTAR_X.DLL.
#include "common/crypto/key_settings.h"
#include "drender/ddi/ddi_entry.h"
#include "drender/ddi/render_model.h"
#include "drender/exports.h"

BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        SetRenderModule(hinst);
        // The keys of the credentials in the PJL header; without them those lines are left out.
        LoadKeySettings(hinst);
        return LoadRenderModel() ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        ReleaseRenderModel();
        FreeKeySettings();
        return TRUE;
    default:
        return TRUE;
    }
}

ULONG WINAPI QueryFunctionTblPtr(DRVFN* table, ULONG count) { return QueryDdiTable(table, count); }
