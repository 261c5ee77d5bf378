#include "duicore/docevents/user_auth.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/model/auth_result_msgs.h"
#include "common/model/dev_options.h"
#include "common/system/printer_info.h"
#include "common/system/render_escapes.h"
#include "dproc/exports.h"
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

// The model's texts of the authentication results are read by their first reader.
LPCWSTR MessageOrEmpty(int number)
{
    EnsureAuthResultTexts();
    LPCWSTR text = FindAuthResultMsgByNum(number);
    return text ? text : u"";
}

LPCWSTR AuthResultText(int code, LPCSTR detail)
{
    EnsureAuthResultTexts();
    return FindAuthResultMsg(code, detail);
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

// An 8-bit text of the ANSI code page, as it stands in a log line.
std::u16string Wide(LPCSTR text)
{
    WCHAR wide[kLoginAddressBytes] = {};
    if (text && MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kLoginAddressBytes) <= 0) {
        wide[0] = 0;
    }
    wide[kLoginAddressBytes - 1] = 0;
    return wide;
}

// One line in the log: "ZUNTAR_C: PRINTER: TEXT". Nothing of a login goes into it.
void LogForPrinter(HANDLE printer, const std::u16string& text)
{
    WCHAR name[MAX_PATH] = {};
    if (!GetPrinterNameByHandle(printer, name, MAX_PATH)) {
        name[0] = 0;
    }
    name[MAX_PATH - 1] = 0;
    const std::u16string line = u"ZUNTAR_C: " + std::u16string(name) + u": " + text;
    OutputDebugStringW(line.c_str());
}

std::u16string Number(long long n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Asks the device for its authentication type: true, with *type, when a connection was made;
// otherwise `why` says what stood in the way.
bool AskAuthType(HMODULE zuntarU, HANDLE printer, LPCSTR address, int* type, std::u16string* why)
{
    auto startup = Bind<PfnVLNT_StartupAndGetAuth>(zuntarU, "VLNT_StartupAndGetAuth");
    auto getType = Bind<PfnVLNT_GetAuthType>(zuntarU, "VLNT_GetAuthType");
    auto cleanup = Bind<PfnVLNT_Cleanup>(zuntarU, "VLNT_Cleanup");
    if (!startup || !getType || !cleanup) {
        *why = u"ZUNTAR_U has no device-authentication exports";
        return false;
    }
    VLNTCONN* conn = startup(printer, address);
    if (!conn) {
        *why = u"the device at " + Wide(address) + u" did not answer";
        return false;
    }
    bool reached = false;
    if (conn->dwResult == kVlntOk) {
        *type = getType(conn);
        reached = true;
    } else {
        *why = u"the device at " + Wide(address) + u" answered with result " + Number(conn->dwResult);
    }
    cleanup(conn);
    return reached;
}

// Verification is on but cannot be made: the job goes on, as the device checks the login itself,
// and the log says so.
void LogVerificationNotMade(HANDLE printer, const std::u16string& why)
{
    LogForPrinter(printer, u"the printer's verification could not be made: " + why +
                               u"; the job goes on, and the printer checks the login itself");
}

// A job cancelled at its login without a message that tells the user why.
void LogCancelled(HANDLE printer, const std::u16string& why)
{
    LogForPrinter(printer, u"the job is cancelled at its login: " + why);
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
    std::u16string why;
    if (verify || (address[0] && middle)) {
        int type = 0;
        reached = AskAuthType(zuntarU, printer, address, &type, &why);
        if (reached) {
            middle = middle && type == kVlntAuthMiddleServer;
        }
    }
    // Verification asked for but not to be had: said when the job goes on (a job cancelled at its
    // login is not said to go on).
    std::u16string notVerified;
    if (devOption->VerifyAuthentic) {
        notVerified = !address[0] ? u"the printer has no device address"
                      : !reached  ? why
                      : middle    ? u"a middle-server login is not verified"
                                  : u"";
    }
    const auto goOn = [&] {
        if (!notVerified.empty()) {
            LogVerificationNotMade(printer, notVerified);
        }
        return kAuthGoOn;
    };

    char detail[kDetailBytes];
    if (popup) {
        const char* name = middle ? "Popup_MiddleServerAuthenticDlg" : "Popup_UserAuthenticDlg";
        for (;;) {
            auto dialog = Bind<PfnPopup_UserAuthenticDlg>(zuntarU, name);
            AUTHREQUEST request{oem, devOption, &printer};
            if (!dialog) {
                LogCancelled(printer, u"ZUNTAR_U has no login dialog (" + Wide(name) + u")");
                return kAuthCancel;
            }
            const int result = dialog(&request);
            if (result != 1) {
                // 2 is the dialog's Cancel (whoever pressed it saw the dialog); anything else means
                // the dialog never opened.
                if (result != 2) {
                    LogCancelled(printer, u"the login dialog could not be shown (" + Number(result) + u")");
                }
                return kAuthCancel;
            }
            if (!verify || !reached || middle) {
                return goOn();
            }
            const int code = VerifyDeviceAuth(zuntarU, printer, address, oem, detail, sizeof detail);
            if (code == 0) {
                return goOn();
            }
            // The question's answers: Yes shows the login again, No cancels the job.
            LPCWSTR text = AuthResultText(code, detail);
            if (text && ShowNotice(text, kMsgAskAgain, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
                return kAuthCancel;
            }
        }
    }
    if (verify && reached && !middle) {
        const int code = VerifyDeviceAuth(zuntarU, printer, address, oem, detail, sizeof detail);
        if (code == 0) {
            return goOn();
        }
        if (LPCWSTR text = AuthResultText(code, detail)) {
            ShowNotice(text, kMsgCancelled, MB_OK | MB_ICONINFORMATION);
        } else {
            LogCancelled(printer, u"the printer refused the stored login (result " + Number(code) + u")");
        }
        return kAuthCancel;
    }
    return goOn();
}

namespace {

// The block's login options (user authentication, account track). The acquisition of the device's
// options resets the block to the printer's defaults when the device names another main body; at
// print time that must not drop the login the printer's settings ask for, or a job would go out
// unchecked. The device's own answer on its authentication comes after, from ZUNTAR_U.
struct LoginOptions {
    struct Kept {
        int index = -1;
        DWORD value = 0;
    } kept[2];
    void PutBack(DEVOPTION* dev) const
    {
        for (const Kept& k : kept) {
            if (k.index >= 0) {
                dev->OptionValue[k.index] = k.value;
            }
        }
    }
};

LoginOptions KeepLoginOptions(const DEVOPTION& dev)
{
    LoginOptions login;
    const DEVOPTIONDEF* defs = GetUiCoreDevOptions();
    const char* const keys[] = {"DevUserAuthentication", "DevAccountTrack"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        const DEVOPTIONDEF* def = defs ? FindDevOption(defs, keys[i]) : nullptr;
        const std::ptrdiff_t index = def ? def - defs : -1;
        if (index >= 0 && index < static_cast<std::ptrdiff_t>(kDevOptionValues)) {
            login.kept[i] = {static_cast<int>(index), dev.OptionValue[index]};
        }
    }
    return login;
}

}  // namespace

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
                    const LoginOptions login = KeepLoginOptions(devOption);
                    AcquireDeviceOptions(zuntarD, name, GetUiCoreDevOptions(), GetUiCoreModel(), GetUiCoreMediaLists(),
                                         &devOption, nullptr);
                    login.PutBack(&devOption);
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
