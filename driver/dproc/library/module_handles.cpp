/*
 * Keeps three module handles in plain globals, null until set; the setters only store, so no
 * library is loaded or freed here.
 */
#include "dproc/library/module_handles.h"

#include "dproc/exports.h"

namespace {

HINSTANCE g_self = nullptr;
HINSTANCE g_imgRes = nullptr;
HINSTANCE g_dlgRes = nullptr;

}  // namespace

HINSTANCE WINAPI GetImgResInst() { return g_imgRes; }
HINSTANCE GetDlgResInst() { return g_dlgRes; }
HINSTANCE GetPrcModuleInst() { return g_self; }
void SetPrcModuleInst(HINSTANCE module) { g_self = module; }
void SetDlgResInst(HINSTANCE module) { g_dlgRes = module; }
void SetImgResInst(HINSTANCE module) { g_imgRes = module; }
