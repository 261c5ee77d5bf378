// Dialog templates and icon images come from resource modules: their readers must stay inside
// the bytes they are given, and a template that reads well must make a dialog (or fail to) without
// harm, whatever its classes, styles and sizes.
#include <cstring>
#include <vector>

#include "platctl/user_control.h"
#include "user/dlg_template.h"
#include "user/icons.h"
#include "winplat/windows.h"

namespace {

INT_PTR CALLBACK Proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const uint8_t selector = data[0];
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    if (selector & 1) {
        zplat::user::IconImage image;
        zplat::user::ParseIconImage(body, n, image);
        zplat::user::PickGroupIconEntry(body, n);
        return 0;
    }
    zplat::user::DlgTemplate t;
    if (!zplat::user::ParseDlgTemplate(body, n, t)) {
        return 0;
    }
    // A template that reads within its bytes makes a dialog from the same bytes.
    std::vector<uint32_t> copy((n + 3) / 4 + 1, 0);
    std::memcpy(copy.data(), body, n);
    HWND dlg = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()), nullptr, Proc, 0);
    if (dlg) {
        RECT r;
        GetWindowRect(dlg, &r);
        DestroyWindow(dlg);
    }
    ZPlat_UserReset();
    return 0;
}
