// Entry point of ZUNTAR_C.DLL.
#include "duicore/exports.h"
#include "duicore/startup/uicore_startup.h"

BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved) { return UiCoreDllMain(hinst, reason, reserved); }
