// The resident font substitution list of the settings template, checked against ZUNTAR_F's fonts.
#include "common/model/xl_font_list.h"
#include "common/system/module_path.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "common/model/model_read.h"

namespace {

// What the platform says of a file or folder, without its access time (reading a file moves it):
// enough to tell whether it changed. `found` is false when nothing could be had.
struct FileStamp {
    bool found;
    DWORD attributes;
    FILETIME created;  // moves with any change of the entry's status, a folder's entries included
    FILETIME written;
    DWORD sizeHigh;
    DWORD sizeLow;
};

FileStamp StampOf(LPCWSTR path)
{
    FileStamp s{};
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (GetFileAttributesExW(path, GetFileExInfoStandard, &d)) {
        s = {true, d.dwFileAttributes, d.ftCreationTime, d.ftLastWriteTime, d.nFileSizeHigh, d.nFileSizeLow};
    }
    return s;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

bool SameStamp(const FileStamp& a, const FileStamp& b)
{
    return a.found == b.found && a.attributes == b.attributes && SameTime(a.created, b.created) &&
           SameTime(a.written, b.written) && a.sizeHigh == b.sizeHigh && a.sizeLow == b.sizeLow;
}

// The last library that could not be loaded (or lacked an export), with the stamps of its folder
// and of the file taken before the load. While the folder's stamp stays the same no entry of it was
// added, removed or renamed, so a library that did not exist still does not; one that existed is
// also held to its own stamp. Its folder is looked at first: asking for a file that does not exist
// costs the platform a listing of the folder, asking for one that does costs a look-up.
struct FailedLoad {
    bool known;
    WCHAR path[MAX_PATH];
    FileStamp folder;
    FileStamp file;
};

std::mutex g_failedLock;
FailedLoad g_failed;
DWORD g_loadTries;

// The folder part of `path`: up to its last separator (kept for a root, "C:\\"); "." without one.
void FolderOf(LPCWSTR path, WCHAR (&folder)[MAX_PATH])
{
    const size_t n = TextLengthW(path, MAX_PATH - 1);
    size_t cut = n;
    for (size_t i = 0; i < n; ++i) {
        if (path[i] == u'\\' || path[i] == u'/') {
            cut = i;
        }
    }
    if (cut == n) {
        CopyWideCut(folder, MAX_PATH, u".");
        return;
    }
    if (cut == 0 || path[cut - 1] == u':') {
        ++cut;
    }
    std::memcpy(folder, path, cut * sizeof(WCHAR));
    folder[cut] = 0;
}

bool SamePath(LPCWSTR a, LPCWSTR b)
{
    size_t i = 0;
    while (i < MAX_PATH && a[i] == b[i] && a[i] != 0) {
        ++i;
    }
    return i < MAX_PATH && a[i] == b[i];
}

// Whether a load of `path` failed before and nothing changed since.
bool FailedBefore(LPCWSTR path, const FileStamp& folder)
{
    std::lock_guard<std::mutex> lock(g_failedLock);
    if (!g_failed.known || !SamePath(g_failed.path, path) || !folder.found || !SameStamp(g_failed.folder, folder)) {
        return false;
    }
    return !g_failed.file.found || SameStamp(g_failed.file, StampOf(path));
}

// Whether a stamp's last write lies at least two seconds (the coarsest file-time resolution) in the
// past: a change made later is then sure to give another time. A fresher one may share its time
// with a change still to come, so the failure is not remembered.
// The clock is the real one that stamps files, not the system time the platform may be told to
// show.
bool Settled(const FileStamp& s)
{
    constexpr unsigned long long kTwoSeconds = 20000000;  // in units of 100 ns
    constexpr unsigned long long k1601To1970 = 116444736000000000;
    const auto sinceUnix =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    const unsigned long long now = k1601To1970 + static_cast<unsigned long long>(sinceUnix.count()) * 10;
    const unsigned long long written =
        (static_cast<unsigned long long>(s.written.dwHighDateTime) << 32) | s.written.dwLowDateTime;
    return written + kTwoSeconds <= now;
}

void RememberFailure(LPCWSTR path, const FileStamp& folder, const FileStamp& file)
{
    std::lock_guard<std::mutex> lock(g_failedLock);
    g_failed.known = folder.found && Settled(folder) && (!file.found || Settled(file));
    CopyWideCut(g_failed.path, MAX_PATH, path);
    g_failed.folder = folder;
    g_failed.file = file;
}

void ClearSubstitutions(OEMDEV* t)
{
    std::memset(t->SubTTFontName, 0, sizeof t->SubTTFontName);
    std::memset(t->SubPrnFontName, 0, sizeof t->SubPrnFontName);
    std::memset(t->bySubPrnFontIndex, 0, sizeof t->bySubPrnFontIndex);
    t->SubFontEntryNum = 0;
    for (int i = 0; i < kFontSubstitutionSlots; ++i) {
        t->SubTTFontNameNumber[i] = 0;
    }
}

LONG ByteSum(const CHAR (&name)[32])
{
    LONG sum = 0;
    for (CHAR c : name) {
        sum += static_cast<BYTE>(c);
    }
    return sum;
}

// The library's fonts by their names in the ANSI code page, for one build of the list: each font's
// name is asked for and converted once, at the first look-up that reaches it.
class ResidentFonts {
public:
    ResidentFonts(PfnGetXLFontData getData, WORD count) : getData_(getData), count_(count) {}

    // The font number of the first font whose name equals `residentName` without regard to case:
    // true and `*number` when listed.
    bool Find(const char* residentName, WORD* number)
    {
        for (WORD j = 0; j < count_; ++j) {
            const Font* f = At(j);
            if (f && f->listed && SameKeyNoCase(f->name, residentName)) {
                *number = f->number;
                return true;
            }
            if (!f && Convert(j, &spare_) && SameKeyNoCase(spare_.name, residentName)) {
                *number = spare_.number;  // no room to keep the names: looked at one by one
                return true;
            }
        }
        return false;
    }

private:
    struct Font {
        bool listed;  // GetXLFontData gave the font
        WORD number;
        char name[33];
    };

    bool Convert(WORD j, Font* out) const
    {
        WCHAR wide[33] = {};
        *out = Font{};
        if (!getData_(j, &out->number, wide, 64, nullptr)) {
            return false;
        }
        const int len = static_cast<int>(TextLengthW(wide, 32));
        const int got = len ? WideCharToMultiByte(CP_ACP, 0, wide, len, out->name, 32, nullptr, nullptr) : 0;
        out->name[got > 0 ? got : 0] = '\0';
        out->listed = true;
        return true;
    }

    // Font `j`, converted at its first use; null when there is no room to keep it.
    const Font* At(WORD j)
    {
        if (fonts_.empty() && !failed_) {
            try {
                fonts_.reserve(count_);
            } catch (const std::bad_alloc&) {
                failed_ = true;
            }
        }
        if (failed_) {
            return nullptr;
        }
        while (fonts_.size() <= j) {
            Font f;
            Convert(static_cast<WORD>(fonts_.size()), &f);
            fonts_.push_back(f);
        }
        return &fonts_[j];
    }

    PfnGetXLFontData getData_;
    WORD count_;
    bool failed_ = false;
    std::vector<Font> fonts_;
    Font spare_{};
};

}  // namespace

void BuildXLFontSubList(HMODULE self, VPDFILE* vf, LPCWSTR fontLibName, OEMDEV* tmpl)
{
    WCHAR path[MAX_PATH];
    if (!tmpl || !fontLibName || !BuildModuleDirPath(self, fontLibName, path, MAX_PATH)) {
        return;
    }
    // The stamps are taken before the load, so that a library that appears or changes after them
    // makes them differ at the next model load.
    WCHAR folderPath[MAX_PATH];
    FolderOf(path, folderPath);
    const FileStamp folder = StampOf(folderPath);
    if (FailedBefore(path, folder)) {
        return;
    }
    const FileStamp file = StampOf(path);
    {
        std::lock_guard<std::mutex> lock(g_failedLock);
        ++g_loadTries;
    }
    HMODULE lib = LoadLibraryW(path);
    if (!lib) {
        RememberFailure(path, folder, file);
        return;
    }
    auto init = reinterpret_cast<PfnInitXLFontData>(GetProcAddress(lib, "InitXLFontData"));
    auto term = reinterpret_cast<PfnTermXLFontData>(GetProcAddress(lib, "TermXLFontData"));
    auto count = reinterpret_cast<PfnGetXLFontCount>(GetProcAddress(lib, "GetXLFontCount"));
    auto data = reinterpret_cast<PfnGetXLFontData>(GetProcAddress(lib, "GetXLFontData"));
    if (!init || !term || !count || !data) {
        FreeLibrary(lib);
        RememberFailure(path, folder, file);
        return;
    }
    if (!init(0)) {
        FreeLibrary(lib);  // not remembered: the library may build its list next time
        return;
    }
    ResidentFonts fonts(data, count());
    ClearSubstitutions(tmpl);

    int kept = 0;
    VPDSECTIONREF s;
    if (OpenSection(vf, "XLFontSubList", &s)) {
        for (DWORD i = 0; i < s.table.dwCount && kept < kFontSubstitutionSlots; ++i) {
            char entry[kXLFontSubEntrySize] = {};
            const DWORD at = SectionEntry(vf, s, i);
            if (at == 0 || Vpd_Read(vf, entry, sizeof entry, at) <= 0) {
                continue;
            }
            // Zero-filled: the names are stored whole, bytes after the terminator included, and the
            // byte sums count every byte of the field.
            char trueType[32] = {};
            char resident[32] = {};
            CopyTextCut(trueType, sizeof trueType, entry, 32);
            CopyTextCut(resident, sizeof resident, entry + 32, 32);
            WORD number = 0;
            if (!fonts.Find(resident, &number)) {
                continue;
            }
            std::memcpy(tmpl->SubTTFontName[kept], trueType, sizeof trueType);
            std::memcpy(tmpl->SubPrnFontName[kept], resident, sizeof resident);
            tmpl->bySubPrnFontIndex[kept] = static_cast<BYTE>(number & 0xFF);
            ++kept;
        }
    }
    tmpl->SubFontEntryNum = static_cast<WORD>(kept);
    for (int k = 0; k < kept; ++k) {
        tmpl->SubTTFontNameNumber[k] = ByteSum(tmpl->SubTTFontName[k]);
    }
    term();
    FreeLibrary(lib);
}

DWORD XLFontTest_LoadTries()
{
    std::lock_guard<std::mutex> lock(g_failedLock);
    return g_loadTries;
}
