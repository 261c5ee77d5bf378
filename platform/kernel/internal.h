// Internal interfaces shared by the platform's kernel files. Not seen by driver code.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platctl/control.h"
#include "winplat/kernel.h"

namespace infile {
struct ReadResult;
}

namespace zplat {

// ---- settings (settings.cpp)
struct PlatformSettings {
    UINT ansiCodePage = 1252;
    LCID userLocale = 0x0409;
    LCID systemLocale = 0x0409;
    DWORD osMajor = 10, osMinor = 0, osBuild = 19045, osPlatform = VER_PLATFORM_WIN32_NT;
    std::u16string hostProgramPath;  // empty: the real program
    std::string stateDir;
};
// A snapshot-free accessor: callers read single fields under the settings lock.
UINT AnsiCodePage();
LCID UserLocale();
LCID SystemLocale();
void OsVersion(DWORD& major, DWORD& minor, DWORD& build, DWORD& platform);
std::u16string HostProgramPathSetting();
// The state folder, created 0700 on first use; empty when none can be had: not set, not a folder,
// not the current user's or writable by others (StateDirProblem says which, in one line).
std::string StateDir();
std::string StateDirProblem();
// The name of the current user's private folders, from the function that the area keeping the
// users registered (the store, at load time); empty, with the last error set, when it cannot say
// (ERROR_NOT_SUPPORTED when no function is registered).
using UserFolderNameFn = std::string (*)();
void RegisterUserFolderName(UserFolderNameFn fn);
std::string CurrentUserFolderName();

// ---- files users name (user_files.cpp)
// The last error of a refusal of the reader of files users name (outfile/input_file.h):
// ERROR_FILE_NOT_FOUND, ERROR_BAD_FILE_TYPE, ERROR_FILE_TOO_LARGE, ... (ERROR_SUCCESS when read).
DWORD UserFileReadError(const infile::ReadResult& r);

// ---- log (log.cpp)
// One message for the log (UTF-8), as OutputDebugStringW writes it.
void Log(const std::string& message);

// ---- locales (system.cpp)
// True when the platform knows the locale (GetLocaleInfoW can answer for it).
bool IsKnownLocale(LCID lcid);

// ---- UTF conversions (paths.cpp)
std::string Utf16ToUtf8(std::u16string_view s);
std::u16string Utf8ToUtf16(std::string_view s);
std::u16string WideFromPtr(LPCWSTR s, size_t maxChars = SIZE_MAX);
// An ANSI name argument of an ...A call in UTF-16 (ANSI code page, up to MAX_PATH * 4 units);
// none, with ERROR_INVALID_PARAMETER for a missing name or tooLong for one that does not convert.
std::optional<std::u16string> AnsiNameArg(LPCSTR name, DWORD tooLong);
// A character with ASCII letters in upper case (others as they are).
char16_t UpperAscii(char16_t c);
// Whether two texts are the same once each of their characters is folded by fold.
bool SameFolded(std::u16string_view a, std::u16string_view b, char16_t (*fold)(char16_t));
// Whether two texts are the same but for the case of ASCII letters (file, face and device names).
inline bool SameAsciiNoCase(std::u16string_view a, std::u16string_view b) { return SameFolded(a, b, UpperAscii); }

// ---- paths (paths.cpp)
// Windows form ("C:\dir\file", "C:/dir/file", "\dir\file", "/dir/file", "dir\file") to a POSIX
// path. With resolveCase, a component that does not exist as written is matched without regard
// to case when exactly one entry of its folder matches. Empty optional: not a path the platform
// can map (another drive letter, a UNC path, an empty text); error set accordingly.
std::optional<std::string> ToPosix(std::u16string_view winPath, bool resolveCase = true);
// POSIX path to Windows form ("/a/b" -> "C:\a\b"); relative paths are made absolute first.
std::u16string ToWindows(const std::string& posixPath);
// Maps errno to a Windows error code.
DWORD ErrnoToWin(int err);
// A POSIX time as the system's file time (100 ns units since 1601).
FILETIME ToFileTime(const struct timespec& ts);

// ---- handle values
// Objects of one kind named by handle values (H, a handle type): multiples of 4 from a first
// value, never reused within a process, so that a stale handle can never name a newer object.
// Callers guard it with their own lock.
template <class H, class T>
class HandleMap {
public:
    explicit HandleMap(uintptr_t first) : next_(first) {}
    // A value no object had before (for an object that is added later with Put).
    H NewValue()
    {
        uintptr_t v = next_;
        next_ += 4;
        return reinterpret_cast<H>(v);
    }
    H Add(T obj)
    {
        H h = NewValue();
        Put(h, std::move(obj));
        return h;
    }
    void Put(H h, T obj) { objects_.emplace(reinterpret_cast<uintptr_t>(h), std::move(obj)); }
    // The object of a handle; null for a value that names none.
    T* Find(H h)
    {
        auto it = objects_.find(reinterpret_cast<uintptr_t>(h));
        return it == objects_.end() ? nullptr : &it->second;
    }
    // Forgets a handle; false when it named nothing.
    bool Erase(H h) { return objects_.erase(reinterpret_cast<uintptr_t>(h)) != 0; }
    void Clear() { objects_.clear(); }
    size_t Size() const { return objects_.size(); }
    auto begin() { return objects_.begin(); }
    auto end() { return objects_.end(); }

private:
    std::unordered_map<uintptr_t, T> objects_;
    uintptr_t next_;
};

// ---- kernel object handles (handles.cpp)
// Every HANDLE the kernel gives out (files, find handles, heaps, module-less objects) names an
// entry of one table; a stale or foreign value is refused with ERROR_INVALID_HANDLE.
struct KObject {
    enum class Type { File, Find, Heap, Other };
    explicit KObject(Type t) : type(t) {}
    virtual ~KObject() = default;
    Type type;
};
HANDLE InsertHandle(std::shared_ptr<KObject> obj);
std::shared_ptr<KObject> LookupHandle(HANDLE h, KObject::Type type);
// Removes the entry; the object lives on while other holders keep it.
std::shared_ptr<KObject> RemoveHandle(HANDLE h, KObject::Type type);

// ---- resources (resources.cpp)
// One parsed resource of a module.
struct ResEntry {
    bool typeIsId = true;
    WORD typeId = 0;
    std::u16string typeName;  // upper case
    bool nameIsId = true;
    WORD nameId = 0;
    std::u16string nameName;  // upper case
    WORD language = 0;
    size_t offset = 0;  // of the data in the module's resource bytes
    DWORD size = 0;
};
struct ResourceSet {
    ResourceSet() = default;
    ResourceSet(const ResourceSet&) = delete;
    ResourceSet& operator=(const ResourceSet&) = delete;
    ~ResourceSet();  // unmaps `mapped`

    std::string_view bytes;  // the whole .rsrc section: in `mapped` or in `copied`
    void* mapped = nullptr;  // the pages of the file that hold the section, mapped read-only
    size_t mappedSize = 0;
    std::string copied;
    std::vector<ResEntry> entries;
    // The positions of the entries sorted by type, then name, then position (so that the
    // languages of one resource keep their order): FindResourceW looks up instead of scanning.
    std::vector<uint32_t> byKey;
};
// Reads the ".rsrc" section of an ELF file and parses it. A file without one gives an empty
// set; a damaged section gives an empty set too. With `inPlace` the section is mapped from the
// file rather than copied (for a loaded module, whose file is mapped while it is loaded anyway);
// otherwise the set holds a copy of the bytes as they were read.
std::shared_ptr<ResourceSet> LoadResourceSet(const std::string& posixPath, bool inPlace = false);

// ---- modules (modules.cpp)
// The resources of a module handle (NULL: the host program); null for an unknown handle.
std::shared_ptr<ResourceSet> ModuleResources(HMODULE h);

// System libraries that the platform provides itself (compstui.dll, shlwapi.dll): LoadLibraryW of
// the bare file name gives a module whose exports are functions of the platform. The area that
// implements them registers them once (at load time).
struct SystemExport {
    const char* name;
    FARPROC proc;
};
void RegisterSystemModule(const char16_t* fileName, const std::vector<SystemExport>& exports);
// Where the system libraries lie: GetSystemDirectoryW's answer, and the folder that LoadLibraryW
// accepts before a system library's file name.
constexpr char16_t kSystemDirectory[] = u"C:\\Windows\\System32";
// Every system library and export present again (ZPlat_ResetSettings).
void ResetSystemModules();

// ---- sockets (net/sockets.cpp)
// No port mappings (ZPlat_ResetSettings).
void ResetPortMaps();

}  // namespace zplat
