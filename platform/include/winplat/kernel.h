// Kernel services of the platform: errors, memory, modules, files, text, time, locale,
// synchronisation, resources and version information.
#pragma once

#include <cstddef>
#include <type_traits>

#include "winplat/errors.h"
#include "winplat/types.h"

// ---------------------------------------------------------------- errors

WINBASEAPI DWORD GetLastError();
WINBASEAPI void SetLastError(DWORD code);

// One message for the platform's log: a problem that has no caller to report it to (a damaged
// model file at start-up, say). Where the log goes is the program's setting (platctl/control.h).
WINBASEAPI void OutputDebugStringW(LPCWSTR lpOutputString);

// ---------------------------------------------------------------- memory

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_INVALID_HANDLE 0x8000
#define GMEM_LOCKCOUNT 0x00ff

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010

WINBASEAPI HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
WINBASEAPI HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
WINBASEAPI LPVOID GlobalLock(HGLOBAL hMem);
WINBASEAPI BOOL GlobalUnlock(HGLOBAL hMem);
WINBASEAPI HGLOBAL GlobalFree(HGLOBAL hMem);
WINBASEAPI SIZE_T GlobalSize(HGLOBAL hMem);
WINBASEAPI UINT GlobalFlags(HGLOBAL hMem);
WINBASEAPI HGLOBAL GlobalHandle(LPCVOID pMem);

WINBASEAPI HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes);
WINBASEAPI HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags);
WINBASEAPI LPVOID LocalLock(HLOCAL hMem);
WINBASEAPI BOOL LocalUnlock(HLOCAL hMem);
WINBASEAPI HLOCAL LocalFree(HLOCAL hMem);
WINBASEAPI SIZE_T LocalSize(HLOCAL hMem);

WINBASEAPI HANDLE HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize);
WINBASEAPI BOOL HeapDestroy(HANDLE hHeap);
WINBASEAPI LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
WINBASEAPI LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes);
WINBASEAPI BOOL HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);
WINBASEAPI SIZE_T HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem);
WINBASEAPI HANDLE GetProcessHeap();

// ---------------------------------------------------------------- modules

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020

// The entry point every module defines:
//   DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);
typedef BOOL(WINAPI* PDLL_ENTRY)(HINSTANCE, DWORD, LPVOID);

WINBASEAPI HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
WINBASEAPI HMODULE LoadLibraryA(LPCSTR lpLibFileName);
WINBASEAPI HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
WINBASEAPI BOOL FreeLibrary(HMODULE hLibModule);
WINBASEAPI FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
WINBASEAPI HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
WINBASEAPI DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
WINBASEAPI DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// ---------------------------------------------------------------- files

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define DELETE 0x00010000u
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_APPEND_DATA 0x0004u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

typedef struct _WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
static_assert(sizeof(WIN32_FIND_DATAW) == 592);

// What GetFileAttributesExW gives at its only level, GetFileExInfoStandard.
typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel } GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;  // the size means nothing for a folder (0)
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);

WINBASEAPI HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                              LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                              DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
WINBASEAPI HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                              LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                              DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
WINBASEAPI BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                         LPOVERLAPPED lpOverlapped);
WINBASEAPI BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                          LPOVERLAPPED lpOverlapped);
WINBASEAPI DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
WINBASEAPI BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                                 DWORD dwMoveMethod);
WINBASEAPI DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
WINBASEAPI BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
WINBASEAPI BOOL SetEndOfFile(HANDLE hFile);
WINBASEAPI BOOL FlushFileBuffers(HANDLE hFile);
WINBASEAPI BOOL CloseHandle(HANDLE hObject);
WINBASEAPI BOOL DeleteFileW(LPCWSTR lpFileName);
WINBASEAPI BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
WINBASEAPI DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
// The process's current directory in Windows form: its length without the terminator, or, when the
// buffer is too small, the size needed with the terminator (nothing written).
WINBASEAPI DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
WINBASEAPI DWORD GetFileAttributesW(LPCWSTR lpFileName);
// The attributes, times and size of a file or folder, without opening it: TRUE, the record filled.
// FALSE with the last error set (the record untouched) when the name is missing or does not exist,
// and with ERROR_INVALID_PARAMETER for a level other than GetFileExInfoStandard or a null record.
// Here the creation time is the time of the last change of the entry's status (a file written,
// renamed or given another mode; a folder whose entries were added or removed).
WINBASEAPI BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);
WINBASEAPI HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
WINBASEAPI BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
WINBASEAPI BOOL FindClose(HANDLE hFindFile);
WINBASEAPI BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
WINBASEAPI BOOL RemoveDirectoryW(LPCWSTR lpPathName);

// File contents that the modules of one process share (the platform's own, for the driver's
// readers of files that it installs and never changes): data that a module made of a file's bytes,
// kept once per process under the file's identity (volume and file number) and a tag, so that the
// next module that opens the same file takes it instead of reading the file again. The data is
// given only while the file keeps the size, write time and status-change time it had when the
// data was stored; a file whose write time is less than 2 seconds old is never stored (a write
// within the same clock tick could leave those unchanged).
//
// The data stored for the file open as `hFile` under `tag`, with a reference the caller gives back
// with ZPlat_ReleaseSharedFileData, and its size in *cbData; null when none is stored or the file
// changed since.
WINBASEAPI LPCVOID ZPlat_GetSharedFileData(HANDLE hFile, LPCSTR tag, DWORD* cbData);
// Stores a copy of `cbData` bytes of `data` for the file open as `hFile` under `tag`, in place of
// what was stored for it before (which lives on while references to it are held). FALSE, nothing
// stored, when the file's write time is less than 2 seconds old, its status cannot be had, or memory
// runs out.
WINBASEAPI BOOL ZPlat_PutSharedFileData(HANDLE hFile, LPCSTR tag, LPCVOID data, DWORD cbData);
// A fresh block of `cbData` bytes (not zeroed) for the caller to fill and then store without a copy
// (ZPlat_ShareFileData): the caller holds a reference to it, given back with
// ZPlat_ReleaseSharedFileData, which frees a block that was never stored. Null when memory runs
// out.
WINBASEAPI LPVOID ZPlat_AllocSharedFileData(DWORD cbData);
// Stores the first `cbData` bytes of a block from ZPlat_AllocSharedFileData for the file open as
// `hFile` under `tag`, as ZPlat_PutSharedFileData stores its copy; the caller keeps its reference
// and never writes the block again. FALSE, nothing stored, as for ZPlat_PutSharedFileData, and with
// ERROR_INVALID_PARAMETER when `data` is not such a block held by the caller, is stored already or
// is shorter than `cbData`.
WINBASEAPI BOOL ZPlat_ShareFileData(HANDLE hFile, LPCSTR tag, LPVOID data, DWORD cbData);
// Gives back a reference of ZPlat_GetSharedFileData; null is ignored.
WINBASEAPI void ZPlat_ReleaseSharedFileData(LPCVOID data);

// ---------------------------------------------------------------- settings files

WINBASEAPI DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                          LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
WINBASEAPI BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);

// ---------------------------------------------------------------- processes

typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;
static_assert(sizeof(STARTUPINFOW) == 104 && offsetof(STARTUPINFOW, wShowWindow) == 64);

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *PPROCESS_INFORMATION, *LPPROCESS_INFORMATION;
static_assert(sizeof(PROCESS_INFORMATION) == 24);

#define STARTF_USESHOWWINDOW 0x00000001
#define CREATE_NO_WINDOW 0x08000000
#define DETACHED_PROCESS 0x00000008

WINBASEAPI BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                               LPSECURITY_ATTRIBUTES lpProcessAttributes, LPSECURITY_ATTRIBUTES lpThreadAttributes,
                               BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                               LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                               LPPROCESS_INFORMATION lpProcessInformation);

// ---------------------------------------------------------------- text

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DEFAULTCHAR 0x00000040
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

WINBASEAPI int lstrlenW(LPCWSTR lpString);
WINBASEAPI int lstrlenA(LPCSTR lpString);
WINBASEAPI LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
WINBASEAPI LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
WINBASEAPI LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
WINBASEAPI LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
WINBASEAPI LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);
WINBASEAPI LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2);
WINBASEAPI int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
WINBASEAPI int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);
WINBASEAPI int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
WINBASEAPI int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);
// A pointer whose high bits are zero converts the one character in its low word.
WINBASEAPI LPWSTR CharUpperW(LPWSTR lpsz);
WINBASEAPI LPWSTR CharLowerW(LPWSTR lpsz);
WINBASEAPI DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength);
WINBASEAPI DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength);

WINBASEAPI UINT GetACP();
WINBASEAPI UINT GetOEMCP();
WINBASEAPI BOOL IsDBCSLeadByte(BYTE TestChar);
WINBASEAPI BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);
WINBASEAPI int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                   LPWSTR lpWideCharStr, int cchWideChar);
WINBASEAPI int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                   LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                   LPBOOL lpUsedDefaultChar);

// Checked formatting.
//
// wsprintfW/wsprintfA take their arguments with their types, so a format text that does not
// match its arguments (format texts come from model files) never reads past them: a conversion
// with no argument left, or with an argument of the wrong kind (a number for %s, a text for %d),
// produces no output. Output never exceeds the buffer: the size of an array buffer is known,
// a plain pointer is taken to hold 1,024 characters as the Windows function documents.
//
// Conversions: %[-][#][0][width][.precision][h|l|ll|I32|I64]type, type one of d i u x X c C s S,
// and %% for a percent sign. %s is a text of the function's own width (UTF-16 for wsprintfW,
// 8-bit for wsprintfA), %S the other one; h forces 8-bit and l UTF-16. A null text prints
// "(null)". An unknown type character is copied as it stands.
struct ZFMTARG {
    enum Kind : uint32_t { NONE = 0, SIGNED, UNSIGNED, WSTR, ASTR, PTR } kind;
    union {
        int64_t i;
        uint64_t u;
        const WCHAR* ws;
        const char* as;
        const void* p;
    };
};

WINBASEAPI int ZPlatFormatW(LPWSTR out, size_t cchOut, LPCWSTR fmt, const ZFMTARG* args, size_t nargs);
WINBASEAPI int ZPlatFormatA(LPSTR out, size_t cchOut, LPCSTR fmt, const ZFMTARG* args, size_t nargs);

#define WSPRINTF_MAX_CHARS 1024

namespace zplat_fmt {
template <class T>
inline ZFMTARG MakeArg(const T& v)
{
    using U = std::remove_cv_t<std::decay_t<T>>;
    ZFMTARG a{};
    if constexpr (std::is_same_v<U, bool>) {
        a.kind = ZFMTARG::SIGNED;
        a.i = v ? 1 : 0;
    } else if constexpr (std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t>) {
        a.kind = ZFMTARG::UNSIGNED;
        a.u = static_cast<uint64_t>(v);
    } else if constexpr (std::is_enum_v<U>) {
        a.kind = ZFMTARG::SIGNED;
        a.i = static_cast<int64_t>(v);
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        a.kind = ZFMTARG::SIGNED;
        a.i = static_cast<int64_t>(v);
    } else if constexpr (std::is_integral_v<U>) {
        a.kind = ZFMTARG::UNSIGNED;
        a.u = static_cast<uint64_t>(v);
    } else if constexpr (std::is_same_v<U, WCHAR*> || std::is_same_v<U, const WCHAR*>) {
        a.kind = ZFMTARG::WSTR;
        a.ws = v;
    } else if constexpr (std::is_same_v<U, char*> || std::is_same_v<U, const char*> ||
                         std::is_same_v<U, unsigned char*> || std::is_same_v<U, const unsigned char*>) {
        a.kind = ZFMTARG::ASTR;
        a.as = reinterpret_cast<const char*>(v);
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        a.kind = ZFMTARG::PTR;
        a.p = nullptr;
    } else if constexpr (std::is_pointer_v<U>) {
        a.kind = ZFMTARG::PTR;
        a.p = reinterpret_cast<const void*>(v);
    } else {
        static_assert(sizeof(T) == 0, "wsprintf: unsupported argument type");
    }
    return a;
}

template <class B>
constexpr size_t BufferChars()
{
    using R = std::remove_reference_t<B>;
    if constexpr (std::is_array_v<R>) {
        return std::extent_v<R> < WSPRINTF_MAX_CHARS ? std::extent_v<R> : WSPRINTF_MAX_CHARS;
    } else {
        return WSPRINTF_MAX_CHARS;
    }
}
}  // namespace zplat_fmt

template <class B, class... A>
inline int wsprintfW(B&& buf, LPCWSTR fmt, const A&... args)
{
    const ZFMTARG list[] = {zplat_fmt::MakeArg(args)..., ZFMTARG{}};
    return ZPlatFormatW(buf, zplat_fmt::BufferChars<B>(), fmt, list, sizeof...(A));
}

template <class B, class... A>
inline int wsprintfA(B&& buf, LPCSTR fmt, const A&... args)
{
    const ZFMTARG list[] = {zplat_fmt::MakeArg(args)..., ZFMTARG{}};
    return ZPlatFormatA(buf, zplat_fmt::BufferChars<B>(), fmt, list, sizeof...(A));
}

// The argument-list form: the arguments are an array captured by the caller (see MakeArg).
inline int wvsprintfW(LPWSTR buf, LPCWSTR fmt, const ZFMTARG* args, size_t nargs)
{
    return ZPlatFormatW(buf, WSPRINTF_MAX_CHARS, fmt, args, nargs);
}

// A bounded form with an explicit buffer size in characters.
template <class... A>
inline int wnsprintfW(LPWSTR buf, int cchBuf, LPCWSTR fmt, const A&... args)
{
    const ZFMTARG list[] = {zplat_fmt::MakeArg(args)..., ZFMTARG{}};
    return cchBuf <= 0 ? 0 : ZPlatFormatW(buf, static_cast<size_t>(cchBuf), fmt, list, sizeof...(A));
}

// ---------------------------------------------------------------- system, time and locale

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001

typedef struct _OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW;

typedef struct _OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
} OSVERSIONINFOEXW, *POSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;
static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_NEUTRAL 0x0000
#define LOCALE_INVARIANT 0x007f
#define LOCALE_NOUSEROVERRIDE 0x80000000u
#define LOCALE_RETURN_NUMBER 0x20000000u

#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SLANGUAGE 0x00000002
#define LOCALE_SABBREVLANGNAME 0x00000003
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_SCOUNTRY 0x00000006
#define LOCALE_IDEFAULTLANGUAGE 0x00000009
#define LOCALE_IDEFAULTCOUNTRY 0x0000000A
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SDATE 0x0000001D
#define LOCALE_STIME 0x0000001E
#define LOCALE_SSHORTDATE 0x0000001F
#define LOCALE_SLONGDATE 0x00000020
#define LOCALE_STIMEFORMAT 0x00001003
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_SENGCOUNTRY 0x00001002
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_IPAPERSIZE 0x0000100A
#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A

WINBASEAPI BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);
// The system directory, "C:\\Windows\\System32": its length without the terminator, or, when uSize
// is too small, the size needed with the terminator (nothing written).
WINBASEAPI UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
// "C:\Windows": its length, or the size needed (terminator included) when uSize is too small.
WINBASEAPI UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
WINBASEAPI int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
WINBASEAPI LCID GetUserDefaultLCID();
WINBASEAPI LCID GetSystemDefaultLCID();
WINBASEAPI LANGID GetUserDefaultLangID();
WINBASEAPI LANGID GetSystemDefaultLangID();
WINBASEAPI LANGID GetUserDefaultUILanguage();

// a * b / c in 64-bit precision, rounded to the nearest integer (halves away from zero);
// -1 when c is 0 or the result does not fit in 32 bits.
WINBASEAPI int MulDiv(int nNumber, int nNumerator, int nDenominator);

WINBASEAPI void GetSystemTime(LPSYSTEMTIME lpSystemTime);
WINBASEAPI void GetLocalTime(LPSYSTEMTIME lpSystemTime);
WINBASEAPI void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
WINBASEAPI BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
WINBASEAPI BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
WINBASEAPI DWORD GetTickCount();
WINBASEAPI ULONGLONG GetTickCount64();
WINBASEAPI void Sleep(DWORD dwMilliseconds);
WINBASEAPI DWORD GetCurrentProcessId();
WINBASEAPI DWORD GetCurrentThreadId();

WINBASEAPI HRESULT CoCreateGuid(GUID* pguid);

// ---------------------------------------------------------------- synchronisation

typedef struct _RTL_CRITICAL_SECTION {
    PVOID DebugInfo;
    LONG LockCount;
    LONG RecursionCount;
    HANDLE OwningThread;
    HANDLE LockSemaphore;
    ULONG_PTR SpinCount;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;
static_assert(sizeof(CRITICAL_SECTION) == 40);

WINBASEAPI void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
WINBASEAPI void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

WINBASEAPI LONG InterlockedIncrement(LONG volatile* Addend);
WINBASEAPI LONG InterlockedDecrement(LONG volatile* Addend);

// ---------------------------------------------------------------- resources

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

WINBASEAPI HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
WINBASEAPI HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
WINBASEAPI HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI LPVOID LockResource(HGLOBAL hResData);
WINBASEAPI DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI BOOL FreeResource(HGLOBAL hResData);
// With cchBufferMax 0, *(LPCWSTR*)lpBuffer receives a read-only pointer to the text in the
// resource (not terminated) and the result is its length.
WINBASEAPI int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
WINBASEAPI int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

// ---------------------------------------------------------------- version information

typedef struct tagVS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

WINBASEAPI DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
WINBASEAPI BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
WINBASEAPI BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);

// ---------------------------------------------------------------- event log

// Reports that programs leave for the administrator. On this platform each report goes to the
// system log (syslog, facility user, tagged with the source name) and is kept in the process's
// event record, which tests read (platctl/control.h). The server name must be NULL.
#define EVENTLOG_SUCCESS 0x0000
#define EVENTLOG_ERROR_TYPE 0x0001
#define EVENTLOG_WARNING_TYPE 0x0002
#define EVENTLOG_INFORMATION_TYPE 0x0004

WINBASEAPI HANDLE RegisterEventSourceW(LPCWSTR lpUNCServerName, LPCWSTR lpSourceName);
WINBASEAPI BOOL DeregisterEventSource(HANDLE hEventLog);
// The report's text is its strings joined by spaces; raw data is not kept.
WINBASEAPI BOOL ReportEventW(HANDLE hEventLog, WORD wType, WORD wCategory, DWORD dwEventID, PVOID lpUserSid,
                             WORD wNumStrings, DWORD dwDataSize, LPCWSTR* lpStrings, LPVOID lpRawData);
