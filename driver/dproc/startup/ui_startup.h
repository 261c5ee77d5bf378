// Start-up and shutdown of the user-interface library: what every caller needs (the model record,
// the default settings, the device options, the keys) is built at process attach; what only the
// pages, dialogs and the constraint check need is built at its first use (library/lazy_tables.h), so that a command
// that shows no page never builds it. Everything is freed at process detach.
//
// Attach never fails: each step goes on with what the steps before it produced, so a missing or
// damaged file or library leaves its tables empty (or built-in) and its handles null, and every
// reader falls back.
#pragma once

#include "winplat/windows.h"

// Process attach (reason 1) runs the attach steps, process detach (reason 0) the detach steps;
// thread notifications do nothing. Always TRUE.
BOOL UiProcDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

// Attach registers the builders of the tables left to their first reader (library/lazy_tables.h)
// and arms them; the module handles it loads are held in library/module_handles.h.
