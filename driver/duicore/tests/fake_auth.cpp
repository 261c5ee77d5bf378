// A stand-in for ZUNTAR_U's device-authentication exports, for the document events: each export
// records its call as a line of text and answers as the test configured it. Besides those, it
// exports GetCompanyName (the sample model's vendor word) and VLNT_GetEncryption (a fixed
// passphrase).
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "duicore/docevents/user_auth.h"
#include "duicore/tests/fake_auth.h"

namespace {

// Plays the authentication side for a test from one shared state: the log of calls, the test's
// configuration and a queue of dialog answers. The authentication and dialog exports first append
// a line to the log, then answer from the configuration. A test calls FakeAuth_Reset first, then
// configures and queues answers, runs the code under test, and reads the log back by index.
struct State {
    std::vector<std::string> log;
    FAKEAUTH_CONFIG config{};
    std::deque<int> dialogAnswers;
};

State& S()
{
    static State s;
    return s;
}

void Log(const std::string& line) { S().log.push_back(line); }

std::string Text(LPCSTR s) { return s ? s : "(null)"; }

// A connection record with its result code and detail text (the detail may be null here, which
// the printer interface tolerates).
VLNTCONN* NewRecord(LONG result, const char* detail)
{
    // The record comes from new and VLNT_Cleanup frees it with delete, so the two must change
    // together.
    auto* conn = new VLNTCONN();
    conn->dwResult = static_cast<DWORD>(result);
    conn->pszErrorText = detail;
    return conn;
}

}  // namespace

DLLEXPORT void WINAPI FakeAuth_Reset()
{
    S() = State{};
    // A zeroed configuration would make the dialogs answer 0, so OK is put back as the default.
    S().config.dialogDefault = 1;
}
// Replaces the whole configuration, including the default answer set by the reset; the log and
// queued answers stay.
DLLEXPORT void WINAPI FakeAuth_Configure(const FAKEAUTH_CONFIG* config) { S().config = *config; }
DLLEXPORT void WINAPI FakeAuth_QueueDialogAnswer(int answer) { S().dialogAnswers.push_back(answer); }
DLLEXPORT ULONG WINAPI FakeAuth_Count() { return static_cast<ULONG>(S().log.size()); }
// The pointer leads into the log, so read it before another call is recorded or the state is
// reset.
DLLEXPORT const char* WINAPI FakeAuth_Line(ULONG i) { return i < S().log.size() ? S().log[i].c_str() : ""; }

DLLEXPORT BOOL WINAPI GetCompanyName(LPWSTR buffer, DWORD count)
{
    constexpr WCHAR kVendor[] = u"VORANTHEX";
    // count is in characters and must cover the terminator: nine letters need 10, and 9 fails with
    // the buffer untouched.
    if (!buffer || count < sizeof kVendor / sizeof kVendor[0]) {
        return FALSE;
    }
    std::memcpy(buffer, kVendor, sizeof kVendor);
    return TRUE;
}

DLLEXPORT int WINAPI VLNT_GetAuthDevOption(HANDLE, LPCSTR address, DEVOPTION* devOption, int* changed)
{
    Log("GetAuthDevOption " + Text(address));
    if (S().config.authDevOptionIndex > 0 && devOption) {
        devOption->OptionValue[S().config.authDevOptionIndex] = S().config.authDevOptionValue;
        if (changed) {
            *changed = 1;
        }
    }
    return 1;
}

DLLEXPORT VLNTCONN* WINAPI VLNT_StartupAndGetAuth(HANDLE, LPCSTR address)
{
    Log("StartupAndGetAuth " + Text(address));
    return S().config.unreachable ? nullptr : NewRecord(0, nullptr);
}

DLLEXPORT WORD WINAPI VLNT_GetAuthType(const VLNTCONN*)
{
    Log("GetAuthType");
    return static_cast<WORD>(S().config.authType);
}

DLLEXPORT void WINAPI VLNT_Cleanup(VLNTCONN* record)
{
    Log("Cleanup");
    delete record;
}

DLLEXPORT VLNTCONN* WINAPI VLNT_Hidden_StartupAndConnect(HANDLE, const OEMDEV* oem, LPCSTR address, int sendMiddle)
{
    char user[81] = {};
    // Stops at 80 characters, so the zeroed last element keeps the name terminated; a null oem
    // gives an empty name.
    for (int i = 0; oem && i < 80 && oem->szUserName[i]; ++i) {
        user[i] = static_cast<char>(oem->szUserName[i]);
    }
    Log("HiddenConnect " + Text(address) + " " + user + " " + std::to_string(sendMiddle));
    // Without the first test, an empty acceptUser would match an empty user name and let it in.
    const bool accepted = S().config.acceptUser[0] && std::strcmp(user, S().config.acceptUser) == 0;
    return NewRecord(accepted ? 0 : S().config.refusalCode, accepted ? nullptr : S().config.refusalDetail);
}

// The dialogs take the request block that ZUNTAR_C fills (user_auth.h).
DLLEXPORT int WINAPI Popup_UserAuthenticDlg(AUTHREQUEST* request)
{
    Log("UserDialog");
    int answer = S().config.dialogDefault;
    // Each call uses up one queued answer, oldest first, before falling back to the default.
    if (!S().dialogAnswers.empty()) {
        answer = S().dialogAnswers.front();
        S().dialogAnswers.pop_front();
    }
    if (answer == 1 && request && request->pOemDev && S().config.typedUser[0]) {
        // Clears the old name first: "bob" written over "alice" would otherwise read "bobce".
        std::memset(request->pOemDev->szUserName, 0, sizeof request->pOemDev->szUserName);
        for (int i = 0; i < 80 && S().config.typedUser[i]; ++i) {
            request->pOemDev->szUserName[i] = static_cast<WCHAR>(S().config.typedUser[i]);
        }
    }
    return answer;
}

DLLEXPORT int WINAPI Popup_MiddleServerAuthenticDlg(AUTHREQUEST*)
{
    Log("MiddleDialog");
    // Leaves the queue alone, so queued answers go to the user dialog only.
    return S().config.dialogDefault;
}

DLLEXPORT int WINAPI VLNT_GetEncryption(HWND, HANDLE, LPCSTR address, DEVOPTION*, const OEMDEV*, int* ok,
                                        VLNTENCSETTING* record)
{
    Log("GetEncryption " + Text(address));
    // The length counts the terminator: 11 letters plus one.
    std::memcpy(record->szKeyState, "UserDefined", 12);
    std::memcpy(record->szPassphrase, "PASS1234", 9);
    *ok = 1;
    return 1;
}
