#include "common/settings/settings_text.h"

#include <cstring>

#include "common/settings/settings_fields.h"

namespace {

bool IsHighSurrogate(WCHAR c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

WCHAR UnitAt(const void* field, size_t index)
{
    WCHAR c;
    std::memcpy(&c, static_cast<const BYTE*>(field) + index * sizeof(WCHAR), sizeof(c));
    return c;
}

void PutUnit(void* field, size_t index, WCHAR c)
{
    std::memcpy(static_cast<BYTE*>(field) + index * sizeof(WCHAR), &c, sizeof(c));
}

// The longest prefix of the first `length` bytes of `text`, at most `limit` bytes, that ends on a
// character boundary of the ANSI code page.
size_t FitA(const BYTE* text, size_t length, size_t limit)
{
    if (limit > length) {
        limit = length;
    }
    size_t end = 0;
    while (end < limit) {
        const size_t step = IsDBCSLeadByte(text[end]) ? 2 : 1;
        if (end + step > limit) {
            break;
        }
        end += step;
    }
    return end;
}

// As FitA for UTF-16 units read through UnitAt.
size_t FitW(const void* text, size_t length, size_t limit)
{
    size_t end = limit < length ? limit : length;
    if (end > 0 && IsHighSurrogate(UnitAt(text, end - 1))) {
        --end;
    }
    return end;
}

size_t TerminatedLengthW(const WCHAR* text)
{
    size_t n = 0;
    if (text != nullptr) {
        while (text[n] != u'\0') {
            ++n;
        }
    }
    return n;
}

}  // namespace

size_t FieldTextLengthA(const void* field, size_t fieldBytes)
{
    if (field == nullptr) {
        return 0;
    }
    const void* nul = std::memchr(field, 0, fieldBytes);
    return nul == nullptr ? fieldBytes : static_cast<size_t>(static_cast<const BYTE*>(nul) -
                                                             static_cast<const BYTE*>(field));
}

size_t FieldTextLengthW(const void* field, size_t fieldBytes)
{
    if (field == nullptr) {
        return 0;
    }
    const size_t units = fieldBytes / sizeof(WCHAR);
    size_t n = 0;
    while (n < units && UnitAt(field, n) != u'\0') {
        ++n;
    }
    return n;
}

size_t GetFieldTextA(const void* field, size_t fieldBytes, CHAR* out, size_t cchOut)
{
    if (out == nullptr || cchOut == 0) {
        return 0;
    }
    const size_t n = FitA(static_cast<const BYTE*>(field), FieldTextLengthA(field, fieldBytes), cchOut - 1);
    if (n > 0) {
        std::memcpy(out, field, n);
    }
    out[n] = '\0';
    return n;
}

size_t GetFieldTextW(const void* field, size_t fieldBytes, WCHAR* out, size_t cchOut)
{
    if (out == nullptr || cchOut == 0) {
        return 0;
    }
    const size_t n = FitW(field, FieldTextLengthW(field, fieldBytes), cchOut - 1);
    for (size_t i = 0; i < n; ++i) {
        out[i] = UnitAt(field, i);
    }
    out[n] = u'\0';
    return n;
}

BOOL SetFieldTextA(void* field, size_t fieldBytes, const CHAR* text)
{
    if (field == nullptr || fieldBytes == 0) {
        return FALSE;
    }
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    const size_t n = FitA(reinterpret_cast<const BYTE*>(text), length, fieldBytes - 1);
    if (n > 0) {
        std::memcpy(field, text, n);
    }
    std::memset(static_cast<BYTE*>(field) + n, 0, fieldBytes - n);
    return n == length ? TRUE : FALSE;
}

BOOL SetFieldTextW(void* field, size_t fieldBytes, const WCHAR* text)
{
    const size_t units = fieldBytes / sizeof(WCHAR);
    if (field == nullptr || units == 0) {
        return FALSE;
    }
    const size_t length = TerminatedLengthW(text);
    const size_t n = FitW(text, length, units - 1);
    for (size_t i = 0; i < n; ++i) {
        PutUnit(field, i, text[i]);
    }
    std::memset(static_cast<BYTE*>(field) + n * sizeof(WCHAR), 0, fieldBytes - n * sizeof(WCHAR));
    return n == length ? TRUE : FALSE;
}

bool FieldTextEqualsA(const void* field, size_t fieldBytes, const CHAR* text)
{
    if (field == nullptr || text == nullptr) {
        return false;
    }
    const size_t length = std::strlen(text);
    return length < fieldBytes && FieldTextLengthA(field, fieldBytes) == length &&
           std::memcmp(field, text, length) == 0;
}

bool FieldTextEqualsW(const void* field, size_t fieldBytes, const WCHAR* text)
{
    if (field == nullptr || text == nullptr) {
        return false;
    }
    const size_t length = TerminatedLengthW(text);
    if (length >= fieldBytes / sizeof(WCHAR) || FieldTextLengthW(field, fieldBytes) != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (UnitAt(field, i) != text[i]) {
            return false;
        }
    }
    return true;
}

void TerminateFieldTextA(void* field, size_t fieldBytes)
{
    if (field == nullptr || fieldBytes == 0 || FieldTextLengthA(field, fieldBytes) < fieldBytes) {
        return;
    }
    const size_t n = FitA(static_cast<const BYTE*>(field), fieldBytes, fieldBytes - 1);
    std::memset(static_cast<BYTE*>(field) + n, 0, fieldBytes - n);
}

void TerminateFieldTextW(void* field, size_t fieldBytes)
{
    const size_t units = fieldBytes / sizeof(WCHAR);
    if (field == nullptr || units == 0 || FieldTextLengthW(field, fieldBytes) < units) {
        return;
    }
    const size_t n = FitW(field, units, units - 1);
    for (size_t i = n; i < units; ++i) {
        PutUnit(field, i, u'\0');
    }
}

void TerminateSettingsTexts(OEMDEV* block)
{
    if (block == nullptr) {
        return;
    }
    BYTE* base = reinterpret_cast<BYTE*>(block);
    for (const SettingsField& field : SettingsFieldTable()) {
        if (field.type == SettingsFieldType::Text8) {
            TerminateFieldTextA(base + field.offset, field.width);
        } else if (field.type == SettingsFieldType::Text16) {
            TerminateFieldTextW(base + field.offset, field.width);
        }
    }
}

void TerminateDevOptionTexts(DEVOPTION* devOption)
{
    if (devOption == nullptr) {
        return;
    }
    for (SOURCETRAY& tray : devOption->SourceTray) {
        TerminateFieldTextA(tray.szKey, sizeof(tray.szKey));
    }
    TerminateFieldTextW(devOption->IPAddress, sizeof(devOption->IPAddress));
}

void TerminateDevDModeTexts(DEVDMODE* devDMode)
{
    if (devDMode == nullptr) {
        return;
    }
    TerminateDevOptionTexts(&devDMode->DevOption);
    DEVUSERINFO& user = devDMode->UserInfo;
    TerminateFieldTextA(user.szDevUserName, sizeof(user.szDevUserName));
    TerminateFieldTextW(user.szHostName, sizeof(user.szHostName));
    TerminateFieldTextA(user.szUserCode, sizeof(user.szUserCode));
}

void TakeSettingsBlockFromOutside(OEMDEV* block, const void* source)
{
    if (block == nullptr || source == nullptr) {
        return;
    }
    std::memmove(block, source, sizeof(OEMDEV));
    ClearSettingsPrinter(block);
    TerminateSettingsTexts(block);
}
