/*
 * Tests whether a model file's header and section chain are consistent, and opens such files for
 * loaders with problems logged. The test returns null for a sound file or a phrase naming the
 * first problem found. The opener passes that phrase to the log but still hands back the file, so
 * a non-null result does not mean the check passed.
 */
#include "common/model/vpd_check.h"

#include <cstdio>

#include "common/system/file_problem.h"
#include "common/system/module_path.h"

const char* Vpd_CheckSections(VPDFILE* vf, BOOL shortHeaders)
{
    static thread_local char reason[160];
    if (!vf) {
        return "it cannot be read";
    }
    const DWORD size = vf->dwSize;
    VPDHEADER header{};
    if (size == 0) {
        return "it is empty";
    }
    if (size < sizeof header || Vpd_Read(vf, &header, sizeof header, 0) != static_cast<int>(sizeof header)) {
        std::snprintf(reason, sizeof reason, "it is too short for a model file (%u bytes)", size);
        return reason;
    }
    if (header.dwSectionEnd <= sizeof header) {
        return "its header announces no sections";
    }
    if (header.dwSectionEnd > size) {
        std::snprintf(reason, sizeof reason,
                      "its header puts the end of its sections at byte %u of %u: it is cut short or is not a model "
                      "file",
                      header.dwSectionEnd, size);
        return reason;
    }
    // The walk of the reader (Vpd_FindSection): it ends at a next offset of 0 or at the end of the
    // sections; every header on the way must lie inside the file and the chain must move forward.
    const DWORD headerBytes = shortHeaders ? sizeof(VPDSHORTSECTION) : sizeof(VPDSECTION);
    const DWORD nextField =
        shortHeaders ? offsetof(VPDSHORTSECTION, dwNextSection) : offsetof(VPDSECTION, dwNextSection);
    for (DWORD at = sizeof header; at != 0 && at < header.dwSectionEnd;) {
        DWORD next = 0;
        // The subtraction cannot wrap, because at stays below dwSectionEnd, which is at most size.
        // Demanding a larger offset each time also ends the walk: a section at 40 whose next is 40
        // or 8 is reported instead of looping forever.
        if (size - at < headerBytes || !Vpd_ReadDword(vf, at + nextField, &next) || (next != 0 && next <= at)) {
            std::snprintf(reason, sizeof reason, "its chain of sections is broken at byte %u", at);
            return reason;
        }
        at = next;
    }
    return nullptr;
}

VPDFILE* Vpd_OpenBeside(HMODULE self, LPCWSTR name, PFN_VPDCHECK check, const char* consequence)
{
    WCHAR path[MAX_PATH];
    if (!BuildModuleDirPath(self, name, path, MAX_PATH)) {
        return nullptr;
    }
    VPDFILE* vf = Vpd_Open(path);
    if (!vf) {
        // GetLastError is read straight after the failed open, before another call can overwrite
        // it.
        LogFileProblem(path, OpenProblem(GetLastError()), consequence);
        return nullptr;
    }
    if (const char* damage = check ? check(vf) : nullptr) {
        LogFileProblem(path, damage, consequence);
    }
    return vf;
}
