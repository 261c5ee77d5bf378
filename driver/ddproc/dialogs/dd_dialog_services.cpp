/*
 * Keeps one handle to ZUNTAR_U in a file-wide variable, through which exports are looked up and
 * dialogs opened. A function pointer fetched from it must not be used after FreeDialogUiLibrary.
 */
#include "ddproc/dialogs/dd_dialog_services.h"

#include "common/system/module_path.h"
#include "ddproc/startup/dd_startup.h"

namespace {

HMODULE g_uiLibrary = nullptr;

}  // namespace

BOOL LoadDialogUiLibrary()
{
    FreeDialogUiLibrary();
    WCHAR path[MAX_PATH];
    if (!GetSiblingLibraryPath(path, u"ZUNTAR_D.DLL", u"ZUNTAR_U.DLL")) {
        return FALSE;
    }
    g_uiLibrary = LoadLibraryW(path);
    return g_uiLibrary ? TRUE : FALSE;
}

void FreeDialogUiLibrary()
{
    if (g_uiLibrary) {
        FreeLibrary(g_uiLibrary);
        g_uiLibrary = nullptr;
    }
}

HMODULE GetDialogUiLibrary() { return g_uiLibrary; }

FARPROC GetDialogUiExport(LPCSTR name) { return g_uiLibrary && name ? GetProcAddress(g_uiLibrary, name) : nullptr; }

INT_PTR OpenDialogThroughUi(HINSTANCE templates, HWND owner, UINT templateId, DLGPROC proc, LPARAM param)
{
    if (!g_uiLibrary) {
        // The result needs no test: without a library the lookup below gives null and the function
        // returns IDCANCEL. A library loaded here stays kept after the dialog closes, until
        // FreeDialogUiLibrary runs.
        LoadDialogUiLibrary();
    }
    auto open = GetDialogUiFn<PfnMyDialogBox>("MyDialogBox");
    return open ? open(templates, owner, templateId, proc, param) : IDCANCEL;
}

BOOL ShowDriverHelp(HWND window, UINT command, ULONG_PTR data)
{
    return ShowHelpBesideModule(GetDDProcInstance(), window, command, data);
}
