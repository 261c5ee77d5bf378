#include "duicore/docevents/user_auth.h"

#include <cstring>
#include <memory>
#include <vector>

#include "common/model/auth_result_msgs.h"
#include "common/model/dev_options.h"
#include "common/system/printer_info.h"
#include "common/system/render_escapes.h"
#include "duicore/docevents/pdev_copy.h"
#include "duicore/events/printer_event.h"
#include "duicore/startup/uicore_startup.h"

namespace {

constexpr DWORD kTextChars = 520;
constexpr DWORD kDetailBytes = 260;
constexpr int kMsgCaption = 8;
constexpr int kMsgAskAgain = 350;
constexpr int kMsgCancelled = 442;

// Whether the block's value of option `optionKey` is the value `valueKey` of the model's list.
bool OptionIs(const DEVOPTION* devOption, const DEVOPTIONDEF* options, LPCSTR optionKey, LPCSTR valueKey)
{
    const DEVOPTIONDEF* option = FindDevOption(options, optionKey);
    const OPTIONROW* value = option ? FindDevOptionValue(option, valueKey) : nullptr;
    if (!value) {
        return false;
    }
    const size_t index = static_cast<size_t>(option - options);
    return index < static_cast<size_t>(kDevOptionValues) &&
           devOption->OptionValue[index] == static_cast<DWORD>(value - option->pValues);
}

LPCWSTR MessageOrEmpty(int number)
{
    LPCWSTR text = FindAuthResultMsgByNum(number);
    return text ? text : u"";
}

// "text" LF "second" in a message box of the active window.
int ShowNotice(LPCWSTR text, int second, UINT flags)
{
    WCHAR message[kTextChars] = {};
    wsprintfW(message, u"%s\n%s", text, MessageOrEmpty(second));
    return MessageBoxW(GetActiveWindow(), message, MessageOrEmpty(kMsgCaption), flags);
}

template <class Fn>
Fn Bind(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
}

// Asks the device for its authentication type: true, with *type, when a connection was made.
bool AskAuthType(HMODULE zuntarU, HANDLE printer, LPCSTR address, int* type)
{
    auto startup = Bind<PfnVlntStartupAndGetAuth>(zuntarU, "VLNT_StartupAndGetAuth");
    auto getType = Bind<PfnVlntGetAuthType>(zuntarU, "VLNT_GetAuthType");
    auto cleanup = Bind<PfnVlntCleanup>(zuntarU, "VLNT_Cleanup");
    if (!startup || !getType || !cleanup) {
        return false;
    }
    VLNTCONN* conn = startup(printer, address);
    if (!conn) {
        return false;
    }
    bool reached = false;
    if (conn->dwResult == kVlntOk) {
        *type = getType(conn);
        reached = true;
    }
    cleanup(conn);
    return reached;
}

// A second reference to the ZUNTAR_U that this module keeps loaded, or null.
HMODULE ReferenceUiProcLibrary()
{
    HMODULE kept = LoadUiProcLibrary();
    WCHAR path[MAX_PATH];
    if (!kept) {
        return nullptr;
    }
    const DWORD n = GetModuleFileNameW(kept, path, MAX_PATH);
    return n > 0 && n < MAX_PATH ? LoadLibraryW(path) : nullptr;
}

}  // namespace

int AuthenticateUserForJob(const MODELINFO* model, DEVOPTION* devOption, const DEVOPTIONDEF* options, HMODULE zuntarU,
                           HANDLE printer, OEMDEV* oem)
{
    if (!model || !devOption || !oem) {
        return kAuthGoOn;
    }
    char address[kLoginAddressBytes];
    GetLoginDevAddress(printer, devOption, address, sizeof address);

    const bool interim = model->aFeature[MF_InterimAuthenticSetting] != 0;
    const bool devInterim = OptionIs(devOption, options, kDevUserAuthOption, kDevUserAuthInterimValue);
    bool userAuth = false;
    if (model->aFeature[MF_UserAuthentication]) {
        userAuth = !OptionIs(devOption, options, kDevUserAuthOption, "DevUserAuthentic_Dis");
        if (devInterim) {
            userAuth = interim;
        }
    }
    const bool accountTrack = model->aFeature[MF_AccountTrackSetting] &&
                              !OptionIs(devOption, options, "DevAccountTrack", "DevAccountTrack_Dis");
    bool middle = interim && devInterim;
    const bool verify = address[0] && devOption->VerifyAuthentic;
    const bool popup = devOption->PopupAuthenticDlg != 0;
    if (!userAuth && !accountTrack) {
        return kAuthGoOn;
    }

    bool reached = false;
    if (verify || (address[0] && middle)) {
        int type = 0;
        reached = AskAuthType(zuntarU, printer, address, &type);
        if (reached) {
            middle = middle && type == kVlntAuthMiddleServer;
        }
    }

    char detail[kDetailBytes];
    if (popup) {
        for (;;) {
            auto dialog =
                Bind<PfnAuthDialog>(zuntarU, middle ? "Popup_MiddleServerAuthenticDlg" : "Popup_UserAuthenticDlg");
            AUTHDLGREQUEST request{oem, devOption, &printer};
            if (!dialog || dialog(&request) != 1) {
                return kAuthCancel;
            }
            if (!verify || !reached || middle) {
                return kAuthGoOn;
            }
            const int code = VerifyDeviceAuth(zuntarU, printer, address, oem, detail, sizeof detail);
            if (code == 0) {
                return kAuthGoOn;
            }
            LPCWSTR text = FindAuthResultMsg(code, detail);
            if (text && ShowNotice(text, kMsgAskAgain, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
                return kAuthCancel;
            }
        }
    }
    if (verify && reached && !middle) {
        const int code = VerifyDeviceAuth(zuntarU, printer, address, oem, detail, sizeof detail);
        if (code == 0) {
            return kAuthGoOn;
        }
        if (LPCWSTR text = FindAuthResultMsg(code, detail)) {
            ShowNotice(text, kMsgCancelled, MB_OK | MB_ICONINFORMATION);
        }
        return kAuthCancel;
    }
    return kAuthGoOn;
}

int VerifyUserForJob(HANDLE printer, HDC hdc)
{
    std::vector<BYTE> pdev;
    if (!ReadPdevCopy(hdc, pdev)) {
        return kAuthNoPdev;
    }
    DEVOPTION devOption = PdevField<DEVOPTION>(pdev, kPdevDevOption);
    int result = kAuthNoUiLibrary;
    if (HMODULE zuntarU = ReferenceUiProcLibrary()) {
        if (devOption.VerifyAuthentic || devOption.AutoAcquisition) {
            WCHAR name[MAX_PATH];
            if (HMODULE zuntarD = LoadDevProcLibrary()) {
                if (GetPrinterNameByHandle(printer, name, MAX_PATH)) {
                    AcquireDeviceOptions(zuntarD, name, GetUiCoreDevOptions(), GetUiCoreModel(), GetUiCoreMediaLists(),
                                         &devOption, nullptr);
                }
                FreeLibrary(zuntarD);
            }
            RefreshAuthDevOption(zuntarU, printer, &devOption);
        }
        auto oem = std::make_unique<OEMDEV>(PdevField<OEMDEV>(pdev, kPdevOemDev));
        result =
            AuthenticateUserForJob(GetUiCoreModel(), &devOption, GetUiCoreDevOptions(), zuntarU, printer, oem.get());
        if (result == kAuthGoOn) {
            ExtEscape(hdc, static_cast<int>(ESC_SETOEMDEV), static_cast<int>(sizeof(OEMDEV)),
                      reinterpret_cast<LPCSTR>(oem.get()), 0, nullptr);
        }
        FreeLibrary(zuntarU);
    }
    ExtEscape(hdc, static_cast<int>(ESC_SETDEVBLOCK), static_cast<int>(sizeof devOption),
              reinterpret_cast<LPCSTR>(&devOption), 0, nullptr);
    return result;
}
