#include "dproc/sheet/page_kit.h"

#include <cstring>
#include <utility>
#include <vector>

#include "dproc/constraints/do_constraints.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"

namespace {

// NotifyHostCallback: the host applies now.
constexpr WORD kHostApplyNow = 6;

INT_PTR KitNotify(const PageDef& def, const PageHooks& hooks, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    const UICONTEXT* ctx = PageContext(page);
    if (hdr && ctx) {
        INT_PTR own = FALSE;
        if (hooks.notify && hooks.notify(page, ctx, hdr, &own)) {
            return own;
        }
        if (hdr->code == PSN_SETACTIVE && hooks.activate) {
            hooks.activate(page, ctx);
            return AnswerNotify(page, 0);
        }
        if (hdr->code == PSN_KILLACTIVE && hooks.killActive) {
            return hooks.killActive(page, ctx);
        }
        if (hdr->code == PSN_APPLY && hooks.apply) {
            return hooks.apply(page, ctx);
        }
    }
    const INT_PTR result = SkeletonPageSwitch(def, page, message, wParam, lParam);
    if (hooks.setActive && hdr && ctx && hdr->code == PSN_SETACTIVE) {
        hooks.setActive(page, ctx);
    }
    return result;
}

INT_PTR KitDrawItem(const PageDef& def, const PageHooks& hooks, HWND page, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    INT_PTR own = FALSE;
    if (item && hooks.drawItem(page, item, &own)) {
        return own;
    }
    return DispatchPageDrawItem(def, page, item);
}

}  // namespace

const UICONTEXT* PageContext(HWND page) { return GetWindowLongPtrW(page, DWLP_USER) ? GetDlgUIContext(page) : nullptr; }

bool ModelHas(int feature)
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->aFeature[feature];
}

INT_PTR RunKitPageSwitch(const PageDef& def, const PageHooks& hooks, HWND page, UINT message, WPARAM wParam,
                         LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (hooks.openPage) {
            hooks.openPage(page, reinterpret_cast<const UICONTEXT*>(lParam), lParam);
            return FALSE;
        }
        SkeletonPageSwitch(def, page, message, wParam, lParam);
        if (hooks.init) {
            hooks.init(page, PageContext(page));
        }
        return FALSE;
    case WM_NOTIFY:
        return KitNotify(def, hooks, page, message, wParam, lParam);
    case WM_COMMAND:
        if (hooks.command) {
            return hooks.command(page, wParam);
        }
        break;
    case WM_MEASUREITEM:
        if (hooks.itemHeight) {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            const UINT height = item ? hooks.itemHeight(item) : 0;
            if (!height) {
                return FALSE;
            }
            item->itemHeight = height;
            return TRUE;
        }
        break;
    case WM_DRAWITEM:
        if (hooks.drawItem) {
            return KitDrawItem(def, hooks, page, lParam);
        }
        break;
    case WM_PAINT:
        if (hooks.logoKind) {
            return PaintPageLogoOfKind(page, hooks.logoKind);
        }
        break;
    case WM_DESTROY:
        if (hooks.destroy) {
            hooks.destroy(page, PageContext(page));
        }
        break;
    default:
        break;
    }
    return SkeletonPageSwitch(def, page, message, wParam, lParam);
}

INT_PTR AnswerNotify(HWND page, LONG_PTR result)
{
    SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR AnswerHostApply(HWND page, const UICONTEXT* ctx)
{
    NotifyHostCallback(ctx, kHostApplyNow);
    return AnswerNotify(page, PSNRET_NOERROR);
}

BOOL StayOnControl(HWND page, int id)
{
    SetFocusToDlgItem(page, id);
    SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

void KeepFocusOnTab(HWND page)
{
    if (HWND sheet = GetParent(page)) {
        PostMessageW(sheet, WM_NEXTDLGCTL, static_cast<WPARAM>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TRUE);
    }
}

SettingChange KitSettingChange(const PageDef& def, HWND page, UINT ctrl, std::span<const FieldSpan> fields,
                               PageRefreshFn refresh)
{
    SettingChange change;
    change.page = page;
    change.pageId = def.pageId;
    change.toolWnd = *def.toolWnd;
    change.ctrlId = ctrl;
    change.fields = fields;
    if (refresh) {
        change.refresh = [page, refresh, ctx = PageContext(page)] { refresh(page, ctx); };
    }
    return change;
}

std::function<void(OEMDEV&, DEVMODEW*)> WriteSettingsOnly(std::function<void(OEMDEV&)> write)
{
    return [write = std::move(write)](OEMDEV& oem, DEVMODEW*) { write(oem); };
}

bool IsChangeRefused(const PageDef& def, HWND page, int ctrl)
{
    const LONG r = DoConstraints(FALSE, page, *def.toolWnd, static_cast<UINT>(ctrl), -1);
    return r == CST_DECLINED || r == CST_REFUSED;
}

void ShowPageHint(const PageDef& def, HWND page, const UICONTEXT* ctx) { DispHintControl(page, ctx, def.pageId); }

void RecheckPage(const PageDef& def, HWND page, const UICONTEXT* ctx)
{
    DoConstraints(FALSE, page, *def.toolWnd, 0, -1);
    ShowPageHint(def, page, ctx);
}

void RecheckChangedPage(const PageDef& def, HWND page, const UICONTEXT* ctx)
{
    RecheckPage(def, page, ctx);
    MarkPageChanged(page);
}

OEMDEV* StartPageDefault(HWND page, const UICONTEXT* ctx, OEMDEV& defaults)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem || !GetSheetDefaultOEMDev(ctx, &defaults)) {
        return nullptr;
    }
    SetFocusToDlgItem(page, IDC_PAGE_DEFAULT);
    return oem;
}

bool FieldChangedBy(const void* field, size_t size, const std::function<void()>& read)
{
    const auto* bytes = static_cast<const BYTE*>(field);
    const std::vector<BYTE> before(bytes, bytes + size);
    read();
    return std::memcmp(before.data(), field, size) != 0;
}
