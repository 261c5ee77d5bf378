// Entry point of ZUNTAR_U.DLL.
#include "dproc/exports.h"
#include "dproc/startup/ui_startup.h"

BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved) { return UiProcDllMain(hinst, reason, reserved); }
