// PJL command templates come from a model file: whatever the text, expanding it writes at most one
// line of at most 1,024 bytes, nothing when it fails, and never reads or writes past its buffers.
// And whatever a value holds (the same bytes as the job identifier and as the document name), it
// stays inside its line and its quotes.
#include <cstdlib>
#include <cstring>
#include <string>

#include "drender/job/pjl_expand.h"
#include "drender/job/pjl_templates.h"
#include "drender/out/byte_sink.h"
#include "drender/out/spool_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PDEV* pdev = [] {
        auto* p = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
        InitPdevSignature(p);
        p->bSpooling = 1;
        p->pPageStore = Spool_Create(0, kSpoolMemory);
        PdevSettings(p).nCopies = 3;
        return p;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);  // terminated copy
    Spool_Reset(pdev->pPageStore, TRUE);
    const BOOL expanded = Pjl_ExpandLine(pdev, text.c_str());
    const DWORD n = pdev->pPageStore->dwDataSize;
    if (n > kPjlLineSize || (!expanded && n != 0)) {
        std::abort();
    }
    BYTE out[kPjlValueSize];
    if (Pjl_UnescapeText(text.c_str(), out, sizeof out) > sizeof out) {
        std::abort();
    }

    std::memset(pdev->szJobId, 0, sizeof pdev->szJobId);
    std::memcpy(pdev->szJobId, data, size < sizeof pdev->szJobId - 1 ? size : sizeof pdev->szJobId - 1);
    std::memset(pdev->szDocName, 0, sizeof pdev->szDocName);
    std::memcpy(pdev->szDocName, data, size < sizeof pdev->szDocName - 2 ? size : sizeof pdev->szDocName - 2);
    const struct {
        const char* text;
        bool utf8;
    } lines[] = {{"\"I=\\\"%s{DriverJobId(DriverJobId),26,,}\\\"\\r\\n\"", false},
                 {"\"J=\\\"%s{APIJobName(JobName),200,UTF8,}\\\"\\r\\n\"", true},
                 {"\"J=\\\"%s{APIJobName(JobName),200,,}\\\"\\r\\n\"", false}};
    for (const auto& line : lines) {
        Spool_Reset(pdev->pPageStore, TRUE);
        if (!Pjl_ExpandLine(pdev, line.text)) {
            std::abort();
        }
        const DWORD length = pdev->pPageStore->dwDataSize;
        std::string written(length, '\0');
        DWORD got = 0;
        if (length && !Spool_ReadAt(pdev->pPageStore, 0, written.data(), length, &got)) {
            std::abort();
        }
        // 'I="' or 'J="', the value, '"' CR LF: no control byte and no quote in between, and in UTF-8
        // no C1 control and no line or paragraph separator.
        if (length < 6 || written.compare(length - 3, 3, "\"\r\n") != 0) {
            std::abort();
        }
        const std::string value = written.substr(3, length - 6);
        for (size_t i = 0; i < value.size(); ++i) {
            const auto b = static_cast<unsigned char>(value[i]);
            const auto next = i + 1 < value.size() ? static_cast<unsigned char>(value[i + 1]) : 0;
            const bool utf8Break = line.utf8 && ((b == 0xC2 && next >= 0x80 && next <= 0x9F) ||
                                                 (b == 0xE2 && next == 0x80 && i + 2 < value.size() &&
                                                  (static_cast<unsigned char>(value[i + 2]) & 0xFE) == 0xA8));
            if (b < 0x20 || b == 0x7F || b == '"' || utf8Break) {
                std::abort();
            }
        }
    }
    return 0;
}
