// Settings of the platform itself, which a real system takes from the machine: the state
// folder, the ANSI code page, the locales, the reported OS version, the host program's name and
// the clock. Applications (the zuntar command) and the test kit use these; driver code never does.
//
// At start-up the platform reads the environment:
//   ZUNTAR_STATE_DIR   state folder (default $XDG_STATE_HOME/zuntar, or ~/.local/state/zuntar)
//   ZUNTAR_ACP         ANSI code page, 1252 (default) or 932
//   ZUNTAR_LOCALE      user and system locale, as a name ("en-US", "ja-JP", ...) or a hex LCID
#pragma once

#include "winplat/types.h"

// State folder: a POSIX path. Created owner-only (0700) when first used; an existing folder is used
// only when it belongs to the current user and nobody else can write to it (its mode is never
// changed), otherwise the store says why (ZPlat_StoreCheck).
WINBASEAPI BOOL ZPlat_SetStateDir(const char* posixPath);
// The state folder in use (POSIX path); empty when none could be determined.
WINBASEAPI const char* ZPlat_GetStateDir();

// ANSI code page (CP_ACP): 1252 or 932. FALSE for any other value.
WINBASEAPI BOOL ZPlat_SetAnsiCodePage(UINT codePage);
// User and system default locale. FALSE for a locale the platform does not know.
WINBASEAPI BOOL ZPlat_SetUserLocale(LCID lcid);
WINBASEAPI BOOL ZPlat_SetSystemLocale(LCID lcid);
// Locale by name ("en-US"); 0 when unknown.
WINBASEAPI LCID ZPlat_LocaleFromName(const char* name);
// What GetVersionExW reports.
WINBASEAPI void ZPlat_SetOsVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId);
// What GetModuleFileNameW(NULL) reports (a Windows-form path); NULL restores the real program.
WINBASEAPI void ZPlat_SetHostProgramPath(LPCWSTR windowsPath);

// Clock. In manual mode time stands still except when advanced (Sleep advances it too);
// in real mode it follows the machine.
WINBASEAPI void ZPlat_ClockSetManual(ULONGLONG unixMillisUtc);
WINBASEAPI void ZPlat_ClockAdvance(ULONGLONG millis);
WINBASEAPI void ZPlat_ClockSetReal();
WINBASEAPI BOOL ZPlat_ClockIsManual();
// Offset of local time from UTC in minutes, used in manual mode.
WINBASEAPI void ZPlat_ClockSetLocalOffset(LONG minutes);

// Memory for tests of out-of-memory paths: every Global/Local block of at least `bytes` bytes is
// refused (ERROR_NOT_ENOUGH_MEMORY) until the limit is set back to 0 (no limit, the default).
WINBASEAPI void ZPlat_SetAllocLimit(SIZE_T bytes);

// System libraries that the platform provides itself ("compstui.dll", "shlwapi.dll"), for tests of
// code that copes without them. With exportName NULL the whole library is absent (LoadLibraryW of
// it fails with ERROR_MOD_NOT_FOUND); with an export name only that export is (GetProcAddress
// fails with ERROR_PROC_NOT_FOUND). FALSE for a name the platform does not provide.
WINBASEAPI BOOL ZPlat_SetSystemModuleAbsent(LPCWSTR fileName, LPCSTR exportName, BOOL absent);

// Test stand-ins for system libraries that the platform does not provide (the SNMP management
// libraries): registers `fileName` as a system library whose exports are the given functions, so
// that LoadLibraryW of its bare name or its name in the system directory finds it (the names and
// functions must stay valid while it is registered). Registering a
// name again replaces its exports; ZPlat_SetSystemModuleAbsent makes it absent or present like any
// other system library. FALSE for a name the platform provides itself, or a null name.
typedef struct ZPLAT_SYSTEM_EXPORT {
    const char* name;
    FARPROC proc;
} ZPLAT_SYSTEM_EXPORT;
WINBASEAPI BOOL ZPlat_AddSystemModule(LPCWSTR fileName, const ZPLAT_SYSTEM_EXPORT* exports, DWORD count);
// Forgets a stand-in of ZPlat_AddSystemModule: LoadLibraryW no longer finds it (modules loaded from
// it keep working until freed). FALSE for a name that is no such stand-in.
WINBASEAPI BOOL ZPlat_RemoveSystemModule(LPCWSTR fileName);

// Sockets, for tests that need no privileges: a connect to port `port` of any IPv4 address goes
// to port `mappedPort` of that address instead (mappedPort 0 ends the mapping). The environment's
// ZUNTAR_TEST_PORT_MAP ("161=16161", pairs joined by commas) sets the mappings at start-up, for
// programs that tests run; ZPlat_ResetSettings goes back to them.
WINBASEAPI void ZPlat_SetPortMap(WORD port, WORD mappedPort);

// Processes: CreateProcessW runs nothing. It records each call and asks the handler (when one is
// set) what to answer: ERROR_SUCCESS for a started process, else the error it fails with.
typedef struct ZPLAT_PROCESS_CALL {
    WCHAR applicationName[MAX_PATH];
    WCHAR commandLine[1024];  // cut to fit
    WCHAR currentDirectory[MAX_PATH];
    DWORD creationFlags;
    BOOL inheritHandles;
} ZPLAT_PROCESS_CALL;
typedef DWORD (*ZPLAT_PROCESS_HANDLER)(void* context, const ZPLAT_PROCESS_CALL* call);
WINBASEAPI void ZPlat_SetProcessHandler(ZPLAT_PROCESS_HANDLER handler, void* context);
WINBASEAPI int ZPlat_ProcessCallCount();
WINBASEAPI BOOL ZPlat_GetProcessCall(int index, ZPLAT_PROCESS_CALL* out);
WINBASEAPI void ZPlat_ClearProcessCalls();

// The log. Each message of OutputDebugStringW (driver and platform alike) becomes one line of
// UTF-8, control characters escaped, "YYYY-MM-DDTHH:MM:SSZ PID PROGRAM: message", appended to
// "zuntar.log" in the state folder (owner-only; not when there is no state folder or the file is
// off) and handed, as the message alone, to the program's sink. The sink is called on the thread
// that logs and must not log itself.
typedef void (*ZPLAT_LOG_SINK)(const char* message, void* context);
// The sink for the messages from now on; NULL for none (the default).
WINBASEAPI void ZPlat_SetLogSink(ZPLAT_LOG_SINK sink, void* context);
// Whether messages are appended to zuntar.log of the state folder (TRUE by default).
WINBASEAPI void ZPlat_SetLogFile(BOOL on);

// Files: how many ReadFile calls of this process have read from a file, for tests that a file is
// read once.
WINBASEAPI ULONGLONG ZPlat_FileReadCount();

// Property-sheet pages, for tests of code that copes when one cannot be made:
// CreatePropertySheetPageW makes `pages` more pages and then fails with ERROR_NOT_ENOUGH_MEMORY
// until the limit is set again; -1 (the default) sets no limit.
WINBASEAPI void ZPlat_SetPropertySheetPageLimit(LONG pages);

// The directory record of the spooler: the dwAction of every SetPrinterW level 7 call that it
// accepted since start-up or the last clear, oldest first. Entry `index` gives the action and the
// printer's name (cut to the buffer, terminated); FALSE beyond the record.
WINBASEAPI DWORD ZPlat_DirectoryActionCount();
WINBASEAPI BOOL ZPlat_GetDirectoryAction(DWORD index, DWORD* action, LPWSTR printerName, DWORD cchName);
WINBASEAPI void ZPlat_ClearDirectoryActions();

// Back to the settings read from the environment at start-up (state folder excepted; every
// system library present again; no process handler, no process records, the port mappings of the environment, no page limit, no
// directory actions).
WINBASEAPI void ZPlat_ResetSettings();

// Path forms. The platform shows Windows-form paths (drive C: is the POSIX root).
// Both return the length written without the terminator, or 0 when the path cannot be
// converted or does not fit.
WINBASEAPI DWORD ZPlat_ToPosixPath(LPCWSTR windowsPath, char* out, DWORD outSize);
WINBASEAPI DWORD ZPlat_ToWindowsPath(const char* posixPath, LPWSTR out, DWORD outChars);

// The event record of the process: every ReportEventW since start-up or the last clear, oldest
// first (at most the last 256). Entry `index` gives its source, type, event id and text (cut to
// the buffers, terminated); FALSE beyond the record.
WINBASEAPI DWORD ZPlat_EventCount();
WINBASEAPI BOOL ZPlat_GetEvent(DWORD index, LPWSTR source, DWORD cchSource, WORD* type, DWORD* eventId, LPWSTR text,
                               DWORD cchText);
WINBASEAPI void ZPlat_ClearEvents();
