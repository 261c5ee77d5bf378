// Start-up and shutdown of the user-interface library: everything is built at process attach and
// freed at process detach, nothing lazily.
//
// Attach never fails: each step goes on with what the steps before it produced, so a missing or
// damaged file or library leaves its tables empty (or built-in) and its handles null, and every
// reader falls back.
#pragma once

#include "winplat/windows.h"

// Process attach (reason 1) runs the attach steps, process detach (reason 0) the detach steps;
// thread notifications do nothing. Always TRUE.
BOOL UiProcDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// The image-and-string library ZUNTAR_R (GetImgResInst, exports.h), the dialog-template library
// ZUNTAR_S and this library's own module, each null when not loaded.
HINSTANCE GetDlgResInst();
HINSTANCE GetPrcModuleInst();
void SetPrcModuleInst(HINSTANCE module);
void SetDlgResInst(HINSTANCE module);
void SetImgResInst(HINSTANCE module);
