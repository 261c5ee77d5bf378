// Entry point of ZUNTAR_D.DLL.
#include "ddproc/exports.h"
#include "ddproc/startup/dd_startup.h"

BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved) { return DDProcDllMain(hinst, reason, reserved); }
