// VendorUnique operators spelled out in model-file texts, and the model file's digit strings.
#include <cstring>

#include "common/system/field_text.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr char kTemplatePrefix[] = "VDU/";
// Longest code or value of a template item, and longest number.
constexpr size_t kMaxItemText = 31;
constexpr size_t kMaxDigits = 10;

// Item codes: the tag code of the value they write.
constexpr LONG kItemUInt32 = 194;
constexpr LONG kItemUByteArray = 200;
constexpr LONG kItemAttrId = 248;

// A number of a template: DecimalStrToInt of at most kMaxDigits characters.
bool NumberOf(const char* text, size_t length, LONG* value)
{
    if (length == 0 || length > kMaxDigits) {
        return false;
    }
    char digits[kMaxDigits + 1] = {};
    std::memcpy(digits, text, length);
    *value = DecimalStrToInt(digits);
    return true;
}

// Walks the items of a template; with b set, writes them. False for a text that is not a template.
bool WalkTemplate(const char* text, XLBUF* b)
{
    const size_t prefix = sizeof kTemplatePrefix - 1;
    if (std::strncmp(text, kTemplatePrefix, prefix) != 0) {
        return false;
    }
    const char* p = text + prefix;
    while (*p) {
        const char* end = std::strchr(p, '/');
        const size_t itemLength = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (itemLength > 0) {
            const char* underscore = static_cast<const char*>(std::memchr(p, '_', itemLength));
            if (!underscore) {
                return false;
            }
            const size_t codeLength = static_cast<size_t>(underscore - p);
            const char* value = underscore + 1;
            const size_t valueLength = itemLength - codeLength - 1;
            LONG code = 0;
            if (codeLength > kMaxItemText || valueLength > kMaxItemText || !NumberOf(p, codeLength, &code)) {
                return false;
            }
            LONG number = 0;
            if (code == kItemUInt32 || code == kItemAttrId) {
                if (!NumberOf(value, valueLength, &number)) {
                    return false;
                }
            }
            if (b && code == kItemUInt32) {
                XlPutTag(b, kXlUInt32);
                XlPutU32(b, static_cast<DWORD>(number));
            } else if (b && code == kItemUByteArray) {
                XlPutTag(b, kXlUByteArray);
                XlPutTag(b, kXlUInt16);
                XlPutU16(b, static_cast<WORD>(valueLength));
                XlPutRaw(b, value, static_cast<DWORD>(valueLength));
            } else if (b && code == kItemAttrId) {
                XlAttrId(b, static_cast<BYTE>(number));
            }
        }
        p += itemLength + (end ? 1 : 0);
    }
    return true;
}

}  // namespace

LONG DecimalStrToInt(const char* text)
{
    if (!text) {
        return 0;
    }
    const size_t length = TextLengthA(text, kMaxDigits);
    DWORD value = 0;
    DWORD place = 1;
    for (size_t i = length; i-- > 0;) {
        const DWORD digit = static_cast<BYTE>(text[i]) & 0x0F;
        if (digit <= 9) {
            value += digit * place;
        }
        place *= 10;
    }
    return static_cast<LONG>(value);
}

BOOL XL_VendorUniqueFromTemplate(PDEV* pdev, const char* text)
{
    if (!IsValidPdev(pdev) || !text || !WalkTemplate(text, nullptr)) {
        return FALSE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    WalkTemplate(text, &b);
    XlOperator(&b, kOpVendorUnique);
    return XlEnd(&b);
}
