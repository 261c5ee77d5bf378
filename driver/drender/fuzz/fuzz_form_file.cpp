// Overlay form files come from users' folders and other programs: whatever the bytes, the check
// accepts exactly the files that start with "VFO1", version 1 and header size 96, hold the whole
// header and a drawing that CheckFormBody takes, and the data load then brings every byte after the
// header, no more.
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/settings/form_body.h"
#include "drender/job/overlay_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SPOOLSTORE* store = Spool_Create(0, kSpoolMemory);
    static const std::u16string path = [] {
        WCHAR dir[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, dir);
        return std::u16string(dir) + u"zuntar_fuzz_form.vfo";
    }();
    if (!store || size > (64u << 20)) {
        return 0;
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::abort();
    }
    DWORD written = 0;
    if (size && (!WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) || written != size)) {
        std::abort();
    }
    CloseHandle(file);

    const bool sound = size >= 96 && std::memcmp(data, "VFO1", 4) == 0 && data[4] == 1 && data[5] == 0 &&
                       data[6] == 96 && data[7] == 0 && CheckFormBody(data + 96, size - 96).ok;
    VFOHEADER header;
    const BOOL accepted = Ovl_ReadFormHeader(path.c_str(), &header);
    if (accepted != (sound ? TRUE : FALSE)) {
        std::abort();
    }
    if (accepted) {
        Spool_Reset(store, TRUE);
        if (std::memcmp(header.bytes, data, 96) != 0 || !Ovl_LoadFormData(path.c_str(), VfoHeaderSize(header), store) ||
            store->dwDataSize != size - 96) {
            std::abort();
        }
        std::string back(size - 96, '\0');
        DWORD got = 0;
        if (size > 96 && (!Spool_ReadAt(store, 0, back.data(), static_cast<DWORD>(back.size()), &got) ||
                          got != back.size() || std::memcmp(back.data(), data + 96, back.size()) != 0)) {
            std::abort();
        }
        FormHeaderInfo info;
        ReadVfoHeader(header, &info);
        if (std::strlen(info.szFormName) > 63) {
            std::abort();
        }
    }
    return 0;
}
