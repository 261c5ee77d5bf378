/*
 * Answers questions about a printer from the Windows spooler and converts the short texts and
 * numbers that go with them. GetSpoolerInfo picks a spooler query by kind, lets QueryBlock fetch
 * the whole record into a local block, and copies the one wanted field into the caller's buffer.
 * The strings of such a record lie in the same block, so the field has to be copied out before the
 * block goes. The remaining functions stand alone, and no state is kept between calls.
 */
#include "drender/out/spooler_info.h"

#include <cstring>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"
#include "winplat/devmode.h"
#include "winplat/spooler.h"

namespace {

enum class Source { Printer2, Printer4, Printer5, Driver3, Directory };

// Calls `query(buffer, size, &needed)` once for the size and again with a buffer of it.
// The block's size in *got.
template <typename Query>
bool QueryBlock(LocalBlock<BYTE>& buf, Query&& query, DWORD* got = nullptr)
{
    DWORD needed = 0;
    // The sizing call has to fail with ERROR_INSUFFICIENT_BUFFER and a nonzero size; success,
    // another error or a size of 0 ends the query. A record that grows before the second call
    // makes that call fail, and there is no retry.
    if (query(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) {
        return false;
    }
    if (got) {
        *got = needed;
    }
    return buf.Allocate(needed) && query(buf.Get(), needed, &needed);
}

// size counts bytes while CopyWideCut takes characters, so 10 bytes are room for 5. A null text
// gives FALSE; one that is too long is cut and still gives TRUE.
BOOL PutText(void* out, DWORD size, LPCWSTR text)
{
    if (!text || size < sizeof(WCHAR)) {
        return FALSE;
    }
    CopyWideCut(static_cast<LPWSTR>(out), size / sizeof(WCHAR), text);
    return TRUE;
}

BOOL PutDword(void* out, DWORD size, DWORD value)
{
    if (size < sizeof value) {
        return FALSE;
    }
    std::memcpy(out, &value, sizeof value);
    return TRUE;
}

}  // namespace

BOOL GetSpoolerInfo(HANDLE printer, void* out, DWORD size, int kind)
{
    if (!out) {
        return FALSE;
    }
    // Clearing comes before the query, so a failed call leaves zeros. The kinds that append "\3"
    // write no terminator and rely on these zeros for it.
    std::memset(out, 0, size);
    LocalBlock<BYTE> buf;
    switch (kind) {
    case 0:
    case 11:
    case 4:
    case 10:
    case 12:
    case 13:
    case 14: {
        if (!QueryBlock(buf, [&](LPBYTE b, DWORD n, DWORD* need) { return GetPrinterW(printer, 2, b, n, need); })) {
            return FALSE;
        }
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.Get());
        switch (kind) {
        case 4:
            return PutText(out, size, info->pPrintProcessor);
        case 12:
            return PutText(out, size, info->pPortName);
        case 13:
            return PutDword(out, size, info->Attributes);
        case 14:
            return PutText(out, size, info->pPrinterName);
        case 10: {
            if (!info->pDevMode) {
                return FALSE;
            }
            // A DEVMODE is its public part plus the driver's private bytes: 220 and 1000 make
            // 1220. A smaller buffer gets the first size bytes and still TRUE.
            DWORD n = DWORD(info->pDevMode->dmSize) + info->pDevMode->dmDriverExtra;
            std::memcpy(out, info->pDevMode, n < size ? n : size);
            return TRUE;
        }
        default:
            return PutText(out, size, info->pDriverName);
        }
    }
    case 20:
        if (!QueryBlock(buf, [&](LPBYTE b, DWORD n, DWORD* need) { return GetPrinterW(printer, 4, b, n, need); })) {
            return FALSE;
        }
        return PutDword(out, size, reinterpret_cast<const PRINTER_INFO_4W*>(buf.Get())->Attributes);
    case 30:
        if (!QueryBlock(buf, [&](LPBYTE b, DWORD n, DWORD* need) { return GetPrinterW(printer, 5, b, n, need); })) {
            return FALSE;
        }
        return PutDword(out, size, reinterpret_cast<const PRINTER_INFO_5W*>(buf.Get())->Attributes);
    case 110:
    case 111: {
        if (!QueryBlock(buf, [&](LPBYTE b, DWORD n, DWORD* need) {
                return GetPrinterDriverW(printer, nullptr, 3, b, n, need);
            })) {
            return FALSE;
        }
        const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buf.Get());
        return PutText(out, size, kind == 110 ? info->pHelpFile : info->pDataFile);
    }
    case 1:
    case 2:
    case 3:
    case 100: {
        DWORD got = 0;
        if (!QueryBlock(
                buf,
                [&](LPBYTE b, DWORD n, DWORD* need) {
                    // Null server and null environment mean the local machine and its current
                    // platform, so printer plays no part in these kinds.
                    return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, n, need);
                },
                &got)) {
            return FALSE;
        }
        const auto* dir = reinterpret_cast<LPCWSTR>(buf.Get());
        const size_t length = TextLengthW(dir, got / sizeof(WCHAR));
        if (kind == 2) {
            return PutText(out, size, dir);
        }
        if (size / 2 < 2 || length > size / 2 - 2 - 1) {
            return FALSE;
        }
        auto* w = static_cast<LPWSTR>(out);
        std::memcpy(w, dir, length * sizeof(WCHAR));
        w[length] = u'\\';
        w[length + 1] = u'3';
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL GetPrinterDataValue(HANDLE printer, LPCWSTR valueName, void* data, DWORD size, DWORD* needed)
{
    DWORD type = 0;
    DWORD got = 0;
    const DWORD status =
        GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type, static_cast<LPBYTE>(data), size, &got);
    // Set on failure too, so a caller can learn the size from a call with a small buffer. The
    // value's type is not handed on.
    if (needed) {
        *needed = got;
    }
    return status == ERROR_SUCCESS;
}

BOOL SetPrinterDataValue(HANDLE printer, LPCWSTR valueName, DWORD type, const void* data, DWORD size)
{
    return SetPrinterDataW(printer, const_cast<LPWSTR>(valueName), type, static_cast<LPBYTE>(const_cast<void*>(data)),
                           size) == ERROR_SUCCESS;
}

LPWSTR CopyNameField(LPWSTR dst, LPCWSTR src, int count, int mode)
{
    if (!src) {
        return nullptr;
    }
    if (!dst || count <= 0) {
        return dst;
    }
    const size_t room = static_cast<size_t>(count);
    // dst is cleared before src is read, so the two must not overlap.
    std::memset(dst, 0, room * sizeof(WCHAR));
    if (mode == 0) {
        CopyWideTextCut(dst, room, src, TextLengthW(src, room));
        return dst;
    }
    if (mode == 2) {
        // The search runs to the end of the text, past commas too: "\\srv\Laser,LPT1" leaves src
        // at "Laser,LPT1", of which the loop below copies "Laser".
        for (LPCWSTR p = src; *p; ++p) {
            if (*p == u'\\') {
                src = p + 1;
            }
        }
    }
    for (size_t i = 0; i < room && src[i] && src[i] != u','; ++i) {
        dst[i] = src[i];
    }
    // A name of count or more characters gives up its last copied one for the terminator: with
    // count 4, "Laser" becomes "Las".
    dst[room - 1] = 0;
    return dst;
}

int WideToMultiByteZ(LPCWSTR src, int srcChars, LPSTR dst, int dstBytes, int codePage)
{
    if (!dst || dstBytes <= 0) {
        return 0;
    }
    std::memset(dst, 0, static_cast<size_t>(dstBytes));
    if (src) {
        WideCharToMultiByte(codePage == -1 ? CP_ACP : static_cast<UINT>(codePage), 0, src, srcChars, dst, dstBytes,
                            nullptr, nullptr);
    }
    dst[dstBytes - 1] = 0;
    // Measured in the buffer, because the conversion's own count includes the terminator when
    // srcChars is -1 and is 0 when the text does not fit.
    return static_cast<int>(TextLengthA(dst, static_cast<size_t>(dstBytes)));
}

int MultiByteToWideZ(LPCSTR src, int srcBytes, LPWSTR dst, int dstBytes, int codePage)
{
    // An odd last byte is not used: 7 bytes give 3 characters, and the seventh stays as it was.
    const int chars = dstBytes / 2;
    if (!dst || chars <= 0) {
        return 0;
    }
    std::memset(dst, 0, static_cast<size_t>(chars) * sizeof(WCHAR));
    if (src) {
        MultiByteToWideChar(codePage == -1 ? CP_ACP : static_cast<UINT>(codePage), 0, src, srcBytes, dst, chars);
    }
    dst[chars - 1] = 0;
    return static_cast<int>(TextLengthW(dst, static_cast<size_t>(chars)));
}

int WtoiSigned(LPCWSTR text)
{
    if (!text) {
        return 0;
    }
    while (*text == u' ') {
        ++text;
    }
    bool negative = false;
    if (*text == u'+' || *text == u'-') {
        negative = *text == u'-';
        ++text;
    }
    long long value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        // Once value passes 2147483648, further digits are skipped, so it never exceeds
        // 21474836489 and cannot overflow a long long. "99999999999" stops at 9999999999, which
        // the limits below bring to 2147483647; "-2147483648" comes out exactly.
        if (value <= 2147483648LL) {
            value = value * 10 + (*text - u'0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 2147483647LL) {
        return 2147483647;
    }
    if (value < -2147483648LL) {
        return static_cast<int>(-2147483647 - 1);
    }
    return static_cast<int>(value);
}
