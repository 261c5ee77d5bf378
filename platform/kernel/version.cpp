// Version information of a module file (its RT_VERSION resource).
#include <cstring>

#include "kernel/byte_order.h"
#include "kernel/internal.h"

namespace zplat {
namespace {

// The RT_VERSION resource of a file, read without loading the module.
std::string VersionBlock(LPCWSTR file)
{
    if (!file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    auto path = ToPosix(WideFromPtr(file, 32767));
    if (!path) {
        return {};
    }
    auto set = LoadResourceSet(*path);
    for (const auto& e : set->entries) {
        if (e.typeIsId && e.typeId == 16 && e.nameIsId && e.nameId == 1) {
            return std::string(set->bytes.substr(e.offset, e.size));
        }
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return {};
}

// One node of the version tree: {WORD length; WORD valueLength; WORD type; WCHAR key[]; pad;
// value; pad; children}.
struct Node {
    size_t start = 0;
    size_t end = 0;
    std::u16string key;
    size_t value = 0;
    size_t valueBytes = 0;
    WORD valueLength = 0;
    WORD type = 0;
    size_t children = 0;
};

bool ReadNode(const BYTE* b, size_t limit, size_t off, Node& n)
{
    if (off + 6 > limit) {
        return false;
    }
    const WORD len = LoadLe16(b + off);
    const WORD vlen = LoadLe16(b + off + 2);
    const WORD type = LoadLe16(b + off + 4);
    if (len < 6 || off + len > limit) {
        return false;
    }
    n.start = off;
    n.end = off + len;
    n.type = type;
    n.valueLength = vlen;
    size_t p = off + 6;
    n.key.clear();
    for (;;) {
        if (p + 2 > n.end) {
            return false;
        }
        const WORD c = LoadLe16(b + p);
        p += 2;
        if (!c) {
            break;
        }
        n.key += static_cast<char16_t>(c);
    }
    p = (p + 3) & ~size_t(3);
    n.value = p;
    n.valueBytes = type == 1 ? vlen * 2u : vlen;
    if (p + n.valueBytes > n.end) {
        n.valueBytes = p <= n.end ? n.end - p : 0;
    }
    n.children = (p + n.valueBytes + 3) & ~size_t(3);
    return true;
}

bool KeyEquals(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') {
            x = static_cast<char16_t>(x - 32);
        }
        if (y >= u'a' && y <= u'z') {
            y = static_cast<char16_t>(y - 32);
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace zplat

using namespace zplat;

DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle)
{
    if (lpdwHandle) {
        *lpdwHandle = 0;
    }
    return static_cast<DWORD>(VersionBlock(lptstrFilename).size());
}

BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData)
{
    if (!lpData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string b = VersionBlock(lptstrFilename);
    if (b.empty()) {
        return FALSE;
    }
    size_t n = b.size() < dwLen ? b.size() : dwLen;
    std::memcpy(lpData, b.data(), n);
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen)
{
    if (!pBlock || !lpSubBlock || !lplpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* b = static_cast<const BYTE*>(pBlock);
    const WORD total = LoadLe16(b);
    Node node;
    if (!ReadNode(b, total, 0, node)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    std::u16string path = WideFromPtr(lpSubBlock, 1024);
    size_t pos = 0;
    while (pos < path.size()) {
        while (pos < path.size() && path[pos] == u'\\') {
            ++pos;
        }
        if (pos >= path.size()) {
            break;
        }
        size_t next = path.find(u'\\', pos);
        std::u16string key = path.substr(pos, next == std::u16string::npos ? std::u16string::npos : next - pos);
        pos = next == std::u16string::npos ? path.size() : next;
        bool found = false;
        for (size_t c = node.children; c + 6 <= node.end;) {
            Node child;
            if (!ReadNode(b, node.end, c, child)) {
                break;
            }
            if (KeyEquals(child.key, key)) {
                node = child;
                found = true;
                break;
            }
            c = (child.end + 3) & ~size_t(3);
        }
        if (!found) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return FALSE;
        }
    }
    *lplpBuffer = const_cast<BYTE*>(b + node.value);
    if (puLen) {
        *puLen = node.type == 1 ? node.valueLength : static_cast<UINT>(node.valueBytes);
    }
    return node.valueBytes > 0 ? TRUE : FALSE;
}
