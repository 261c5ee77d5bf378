#include "dproc/sheet/my_dialog_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dproc/exports.h"

namespace {

constexpr size_t kPlainHeader = 18;
constexpr size_t kExHeader = 26;
constexpr DWORD kSetFont = 0x40;  // DS_SETFONT (DS_SHELLFONT includes it)

size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

WORD WordAt(const BYTE* p, size_t at)
{
    WORD w;
    std::memcpy(&w, p + at, 2);
    return w;
}

// The end of the zero-terminated UTF-16 text at `at` (after its terminator), or 0 when it runs past
// `size`.
size_t SkipText(const BYTE* p, size_t size, size_t at)
{
    for (; at + 2 <= size; at += 2) {
        if (WordAt(p, at) == 0) {
            return at + 2;
        }
    }
    return 0;
}

// The end of a menu, class or title field (0x0000, 0xFFFF and an ordinal, or a text), or 0.
size_t SkipSzOrOrd(const BYTE* p, size_t size, size_t at)
{
    if (at + 2 > size) {
        return 0;
    }
    const WORD first = WordAt(p, at);
    if (first == 0) {
        return at + 2;
    }
    if (first == 0xFFFF) {
        return at + 4 <= size ? at + 4 : 0;
    }
    return SkipText(p, size, at);
}

// The rewrite shared by both forms: `header` bytes of header, the style at `styleAt`, the font
// block's fixed part `fixedFont` bytes (2 plain, 6 extended) before the face.
size_t RewriteFont(BYTE* out, size_t outSize, const BYTE* src, size_t size, size_t header, size_t styleAt,
                   size_t fixedFont)
{
    if (!src || size < header) {
        return 0;
    }
    DWORD style;
    std::memcpy(&style, src + styleAt, 4);
    if (!(style & kSetFont)) {
        if (!out || outSize < size) {
            return 0;
        }
        std::memcpy(out, src, size);
        return size;
    }
    size_t at = header;
    for (int field = 0; field < 3 && at; ++field) {  // menu, class, title
        at = SkipSzOrOrd(src, size, at);
    }
    if (!at || at + fixedFont > size) {
        return 0;
    }
    const size_t faceEnd = SkipText(src, size, at + fixedFont);
    if (!faceEnd) {
        return 0;
    }
    const size_t itemsAt = Align4(faceEnd);
    const size_t items = itemsAt < size ? size - itemsAt : 0;
    DLGFONTINFO font;
    if (!GetDlgFontInfo(&font)) {
        return 0;
    }
    size_t faceLen = 0;
    while (faceLen < 31 && font.szFace[faceLen]) {
        ++faceLen;
    }
    const size_t newFaceEnd = at + fixedFont + (faceLen + 1) * 2;
    const size_t newItemsAt = Align4(newFaceEnd);
    const size_t total = newItemsAt + items;
    if (!out || outSize < total) {
        return 0;
    }
    std::memset(out, 0, total);
    std::memcpy(out, src, at);
    out[at] = static_cast<BYTE>(font.wPointSize);
    out[at + 1] = static_cast<BYTE>(font.wPointSize >> 8);
    if (fixedFont == 6) {
        out[at + 2] = static_cast<BYTE>(font.wWeight);
        out[at + 3] = static_cast<BYTE>(font.wWeight >> 8);
        out[at + 4] = font.bItalic;
        out[at + 5] = font.bCharSet;
    }
    std::memcpy(out + at + fixedFont, font.szFace, faceLen * 2);
    if (items) {
        std::memcpy(out + newItemsAt, src + itemsAt, items);
    }
    return total;
}

// What a copy of `size` bytes can need at most: the face grows to 31 characters and the alignment
// adds up to 3 bytes.
size_t NeededBytes(size_t size) { return size + 2 * 32 + 4; }

bool IsExTemplate(const BYTE* p, size_t size) { return size >= 4 && WordAt(p, 2) == 0xFFFF; }

}  // namespace

BOOL GetDlgFontInfo(DLGFONTINFO* out)
{
    if (!out) {
        return FALSE;
    }
    *out = {};
    LOGFONTW lf{};
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf) == 0) {
        return FALSE;
    }
    for (size_t i = 0; i < 31 && lf.lfFaceName[i]; ++i) {
        out->szFace[i] = lf.lfFaceName[i];
    }
    HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (!dc) {
        return FALSE;
    }
    SetMapMode(dc, MM_TWIPS);
    POINT pt{0, lf.lfHeight};
    DPtoLP(dc, &pt, 1);
    DeleteDC(dc);
    out->wPointSize = static_cast<WORD>(std::abs(static_cast<long>(pt.y)) / 20);
    out->wWeight = static_cast<WORD>(lf.lfWeight);
    out->bItalic = lf.lfItalic;
    out->bCharSet = lf.lfCharSet;
    return TRUE;
}

size_t FixDlgTemplateFont(void* buffer, size_t bufferSize, const void* source, size_t sourceSize)
{
    // style 0, dwExtendedStyle 4, cdit 8, x, y, cx, cy
    return RewriteFont(static_cast<BYTE*>(buffer), bufferSize, static_cast<const BYTE*>(source), sourceSize,
                       kPlainHeader, 0, 2);
}

size_t FixDlgTemplateExFont(void* buffer, size_t bufferSize, const void* source, size_t sourceSize)
{
    // dlgVer 0, signature 2, helpID 4, exStyle 8, style 12, cDlgItems 16, x, y, cx, cy
    return RewriteFont(static_cast<BYTE*>(buffer), bufferSize, static_cast<const BYTE*>(source), sourceSize, kExHeader,
                       12, 6);
}

size_t CopyDlgTemplate(const void* resource, size_t resourceSize, void* buffer, size_t bufferSize)
{
    const auto* p = static_cast<const BYTE*>(resource);
    if (!p) {
        return 0;
    }
    return IsExTemplate(p, resourceSize) ? FixDlgTemplateExFont(buffer, bufferSize, resource, resourceSize)
                                         : FixDlgTemplateFont(buffer, bufferSize, resource, resourceSize);
}

UINT LoadDlgTemplate(HINSTANCE instance, UINT id, void* buffer, UINT bufferSize)
{
    HRSRC info = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_DIALOG);
    if (!info) {
        return 0;
    }
    const DWORD size = SizeofResource(instance, info);
    if (size == 0 || size > 0x7FFFFFF) {
        return 0;
    }
    const size_t needed = std::max<size_t>(size_t{2} * size, NeededBytes(size));
    if (!buffer || bufferSize < needed) {
        return static_cast<UINT>(needed);
    }
    HGLOBAL data = LoadResource(instance, info);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) {
        return 0;
    }
    std::memset(buffer, 0, bufferSize);
    const size_t written = CopyDlgTemplate(bytes, size, buffer, bufferSize);
    FreeResource(data);
    return written ? static_cast<UINT>(needed) : 0;
}

namespace {

// The dialogs being opened on this thread whose window has not had its first message yet.
struct PendingDlg {
    UINT templateId;
    DLGPROC proc;
};
thread_local std::vector<PendingDlg> t_pending;

INT_PTR CALLBACK TemplateIdProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (t_pending.empty()) {
        return FALSE;
    }
    const PendingDlg p = t_pending.back();
    t_pending.pop_back();
    if (GetWindowLongPtrW(dialog, GWLP_ID) == 0) {
        SetWindowLongPtrW(dialog, GWLP_ID, static_cast<LONG_PTR>(p.templateId));
    }
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(p.proc));
    return p.proc ? p.proc(dialog, message, wParam, lParam) : FALSE;
}

}  // namespace

TemplateIdScope::TemplateIdScope(UINT templateId, DLGPROC proc) : depth_(t_pending.size()), proc_(proc)
{
    t_pending.push_back({templateId, proc});
}

// A dialog that failed before its first message leaves its entry: dropped here.
TemplateIdScope::~TemplateIdScope() { t_pending.resize(std::min(depth_, t_pending.size())); }

DLGPROC TemplateIdScope::Proc() const { return proc_ ? &TemplateIdProc : nullptr; }

INT_PTR WINAPI MyDialogBox(HINSTANCE instance, HWND owner, UINT templateId, DLGPROC proc, LPARAM param)
{
    const TemplateIdScope scope(templateId, proc);
    proc = scope.Proc();
    OSVERSIONINFOW vi{};
    vi.dwOSVersionInfoSize = sizeof vi;
    if (!GetVersionExW(&vi) || vi.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, proc, param);
    }
    const UINT needed = LoadDlgTemplate(instance, templateId, nullptr, 0);
    if (needed == 0) {
        // A template that is there but cannot be read or rewritten opens nothing: Cancel.
        if (FindResourceW(instance, MAKEINTRESOURCEW(templateId), RT_DIALOG)) {
            return IDCANCEL;
        }
        return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, proc, param);
    }
    std::vector<DWORD> buffer((needed + 3) / 4);  // DWORD-aligned, zero-filled
    if (LoadDlgTemplate(instance, templateId, buffer.data(), static_cast<UINT>(buffer.size() * 4)) == 0) {
        return IDCANCEL;
    }
    return DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(buffer.data()), owner, proc, param);
}
