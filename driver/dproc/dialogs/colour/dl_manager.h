// The profile download manager: a separately installed program with which the user loads colour
// profiles into the device. The driver only finds it and starts it.
//
// Where it is: its file name is the model's "DLFileName" (section "DLManagerSetting"; "VEPROFDL.EXE"
// when empty), its folder the value "Path" of the per-machine key
// "Software\Microsoft\Windows\CurrentVersion\App Paths\<file name>". Neither may change what runs
// beyond naming that one file: the file name must be a bare name (no separator, no "..", no quote
// or control character), the folder an absolute path without ".." steps, quotes or control
// characters; an empty or missing "Path" means not installed (never the current or root folder).
// The program is started only when a regular file with an .exe or .com name is found there, by
// its full path, without a shell, without arguments and without inherited handles.
//
// IsInstalledDLManager, exported by ZUNTAR_U for ZUNTAR_D, is declared in dproc/exports.h.
#pragma once

#include "winplat/windows.h"

// Characters of the path buffer the callers use.
constexpr int kDLManagerPathChars = 520;

// The full path of the download manager into `out` (`chars` characters with the terminator), or
// an empty `out` when there is none that may be started: no key, no or an empty "Path", a refused
// file name or folder, or a path longer than the buffer.
void GetDLManagerPath(LPWSTR out, int chars);

// Starts the download manager (does not wait for it): nonzero when it was started; 0, with
// nothing started, when GetDLManagerPath gives no path, no regular file with a program's name is
// there, or the start failed.
BOOL RunDLManager();
