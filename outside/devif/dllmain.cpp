// ZUNTAR_O.DLL: plays the devices of the fixture file (devif_fixture.h) to the driver's
// device-interface client. It is strict: a device the file does not hold, a call with a handle it
// did not give out or out of order (a login before the access, a read before the login) fails.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devif/devif_fixture.h"
#include "devif/devif_layout.h"
#include "devif/devif_sha256.h"
#include "devif/exports.h"

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
// The one result for which OverAccess keeps a detail text.
constexpr int kFailedWithDetail = 4;

// The longest text the stand-in reads from a record or an argument.
constexpr size_t kTextMax = 256;
constexpr size_t kMaxLoginItems = 10;
constexpr size_t kMaxItemValues = 20;

// The address of this object is the handle the client holds. The list owns it through a
// unique_ptr, so the handle stays valid when the vector grows, until VLNTAccessEnd erases it.
struct Session {
    std::string address;
    bool loggedIn = false;
    std::string detail;
};

std::vector<std::unique_ptr<Session>>& Sessions()
{
    static std::vector<std::unique_ptr<Session>> s;
    return s;
}

// The detail of the last VLNTAccessInit that gave no handle.
std::string& AccessDetail()
{
    static std::string s;
    return s;
}

// Compares the handle with the known sessions and does not read through it, so a null, ended or
// made-up handle gives nullptr.
Session* Live(void* access)
{
    for (const auto& s : Sessions()) {
        if (s.get() == access) {
            return s.get();
        }
    }
    return nullptr;
}

// Copies at most 256 bytes and needs no terminator within them; null becomes the empty text.
std::string Bounded(const char* p) { return p ? std::string(p, strnlen(p, kTextMax)) : std::string(); }

// A text for the record: quoted, with quotes, backslashes and control characters escaped.
std::string Quote(const std::string& s)
{
    std::string out = "\"";
    // The unsigned type matters: as negative chars, the bytes of UTF-8 text would count as below
    // 0x20 and be escaped.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // A line feed becomes \x0A, which keeps a record on one line; four characters and the
            // terminator fit the buffer.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Whether a secret was passed: it is recorded as nothing more.
const char* Given(const std::string& secret) { return secret.empty() ? "empty" : "given"; }

// One line of the record file: the call, the address, the result and what the call adds.
void Record(const char* call, const std::string& address, int result, const std::string& extra)
{
    // Looked up at each call; when it is unset or empty nothing is recorded. A failure further
    // down is silent as well and leaves the result of the recorded call alone.
    const char* path = std::getenv("ZUNTAR_DEVIF_RECORD");
    if (!path || !path[0]) {
        return;
    }
    // A login without a record to a device named dev reads: VLNTLogin "dev" result=0 kind=none.
    const std::string line = std::string(call) + ' ' + (address.empty() ? "-" : Quote(address)) +
                             " result=" + std::to_string(result) + (extra.empty() ? "" : " ") + extra + '\n';
    // Appended through the platform's file calls, which open only a regular file that stands there.
    const int chars = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    // The count includes the terminator, as the length was given as -1; 0 means the path could not
    // be converted.
    if (chars <= 0) {
        return;
    }
    std::u16string wide(static_cast<size_t>(chars), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), chars);
    // Append access without general write access puts the data at the end of the file, and the
    // sharing flags let others have it open meanwhile.
    HANDLE file = CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

std::string AddressOf(LPCSTR address) { return Bounded(address); }

// The answer the fixture gives a call in place of its own, when it names one.
bool Failing(const FixtureDevice& d, const char* call, int* result, std::string* detail)
{
    // The key is the export's name as its caller spells it. A match takes the place of the call's
    // own work, so the output buffer is not written.
    auto it = d.failing.find(call);
    if (it == d.failing.end()) {
        return false;
    }
    *result = it->second.result;
    *detail = it->second.detail;
    return true;
}

// A call over an access handle: the handle must be live (and logged in when `needsLogin`), the
// device still in the fixture and reachable. `body` answers the rest and may add to the record.
template <class Body>
int OverAccess(void* access, const char* call, bool needsLogin, Body body)
{
    // The result starts as a failure and changes only if the checks pass. The fixture is read anew
    // for each call, so an edit to the file shows in sessions already open.
    Session* s = Live(access);
    std::string extra;
    std::string detail;
    int result = kFailed;
    if (s && (!needsLogin || s->loggedIn)) {
        auto d = FindFixtureDevice(s->address, nullptr);
        // Failing comes last because it fills in result and detail itself; when it finds nothing,
        // both are untouched and the body decides.
        if (d && d->reachable && !Failing(*d, call, &result, &detail)) {
            result = body(*d, *s, &extra, &detail);
        }
    }
    if (s) {
        // Any other result clears the detail, so VLNTGetErrorDetail speaks of the latest call made
        // through here and not of an earlier failure.
        s->detail = result == kFailedWithDetail ? detail : "";
    }
    // Recorded after the body, which supplies the extra text. A dead handle is recorded with "-"
    // for the address.
    Record(call, s ? s->address : "", result, extra);
    return result;
}

uint32_t Load32(const BYTE* p, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

int16_t Load16(const BYTE* p, size_t at)
{
    int16_t v = 0;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

// Reads a pointer stored in the record. It still points to the caller's memory, so the text is
// copied with Bounded before use. The offsets passed here leave 8 bytes for each pointer.
const char* LoadText(const BYTE* p, size_t at)
{
    const char* text = nullptr;
    std::memcpy(&text, p + at, sizeof text);
    return text;
}

// A credential of the fixture checked: unknown name, wrong password, or the line's own result.
int Check(const std::vector<FixtureCredential>& known, const std::string& name, const std::string& password,
          const char* unknown, const char* wrong, std::string* detail)
{
    // The first entry with exactly this name decides; a later one of the same name is not tried.
    for (const FixtureCredential& c : known) {
        if (c.name == name) {
            if (Sha256Hex(password) != c.passwordSha256) {
                *detail = wrong;
                return kFailedWithDetail;
            }
            *detail = c.detail;
            // A right password does not have to mean success: the fixture line may carry a failure
            // of its own.
            return c.result;
        }
    }
    *detail = unknown;
    return kFailedWithDetail;
}

// The middle-server login: the item list must hold together; the device takes it when it
// authenticates through a middle server and the text is its setting's head text.
int LoginItems(const FixtureDevice& d, LPCSTR text, const BYTE* items, std::string* extra, std::string* detail)
{
    // The list has a pointer at 0, the count at 8 and the items from 16 on. The count is recorded
    // before it is checked, so a refused list shows in the record too.
    const int16_t count = Load16(items, 8);
    *extra = "kind=items text=" + Quote(Bounded(text)) + " items=" + std::to_string(count);
    // The sign is tested before the cast, which would turn a negative count into a huge one.
    if (!text || count < 0 || static_cast<size_t>(count) > kMaxLoginItems || !LoadText(items, 0)) {
        return kFailed;
    }
    for (int16_t i = 0; i < count; ++i) {
        // An item is 168 bytes: its value count in the first 8, then room for 20 pointers of 8
        // bytes. The second item thus starts at 16 + 168 = 184.
        const BYTE* item = items + 16 + 168 * static_cast<size_t>(i);
        const int16_t values = Load16(item, 0);
        if (values < 0 || static_cast<size_t>(values) > kMaxItemValues) {
            return kFailed;
        }
        for (int16_t v = 0; v < values; ++v) {
            // Values are only required to be there; their content is neither read nor recorded.
            if (!LoadText(item, 8 + 8 * static_cast<size_t>(v))) {
                return kFailed;
            }
        }
    }
    if (d.authType != "MiddleServer" || Bounded(text) != d.msHead) {
        *detail = "AuthIllegalAccount";
        return kFailedWithDetail;
    }
    return kOk;
}

// Three forms of login are told apart in this order: an item list, no record at all, and a record
// with user and account. The item list excludes a record, and the text belongs to the item list
// only.
int Login(const FixtureDevice& d, const BYTE* record, LPCSTR text, const BYTE* items, std::string* extra,
          std::string* detail)
{
    const bool needUser = d.authType != "None";
    const bool needAccount = d.accountTrack != "None";
    if (items) {
        return record ? kFailed : LoginItems(d, text, items, extra, detail);
    }
    if (!record) {
        *extra = "kind=none";
        // Without a record the login succeeds only if the device allows that and asks for neither
        // a user nor an account.
        if (text || !d.noRecord || needUser || needAccount) {
            *detail = "AuthNotAllowedAuthSetting";
            return kFailedWithDetail;
        }
        return kOk;
    }
    // The record holds the kind at 0, four text pointers at 8, 16, 24 and 32, and a 16-bit server
    // number at 40. The server number is recorded but has no say in the result.
    const uint32_t kind = Load32(record, 0);
    const std::string user = Bounded(LoadText(record, 8));
    const std::string password = Bounded(LoadText(record, 16));
    const std::string account = Bounded(LoadText(record, 24));
    const std::string accountPassword = Bounded(LoadText(record, 32));
    uint16_t server = 0;
    std::memcpy(&server, record + 40, sizeof server);
    *extra = "kind=" + std::to_string(kind) + " user=" + Quote(user) + " password=" + Given(password) +
             " account=" + Quote(account) + " account-password=" + Given(accountPassword) +
             " server=" + std::to_string(server);
    if (text || (kind != 0 && kind != 2)) {
        return kFailed;
    }
    // Kind 2 skips the user check, so it is refused where the device wants a user; an account is
    // still checked below.
    if (kind == 2 && needUser) {
        *detail = "AuthIllegalAccount";
        return kFailedWithDetail;
    }
    if (kind == 0 && needUser) {
        // The user comes before the account, so when both are wrong the detail names the user's
        // error.
        const int r = Check(d.users, user, password, "AuthIllegalAccount", "AuthIllegalPassword", detail);
        if (r != kOk) {
            return r;
        }
    }
    return needAccount
               ? Check(d.accounts, account, accountPassword, "AuthNotFoundTrack", "AuthIllegalPasswordTrack", detail)
               : kOk;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

int WINAPI VLNTConfigurationCheck(double api, double config, LPCSTR address, BYTE* out)
{
    const std::string a = AddressOf(address);
    auto d = FindFixtureDevice(a, nullptr);
    int result = kFailed;
    std::string detail;
    // The versions are compared exactly, which works for a caller passing the same double
    // constants; 3.1 widened from a float would not match. A disabled device still answers here,
    // as the reply carries that flag.
    if (out && api == 3.1 && config == 31.06 && d && d->reachable &&
        !Failing(*d, "VLNTConfigurationCheck", &result, &detail)) {
        WriteConfig(*d, out);
        result = kOk;
    }
    Record("VLNTConfigurationCheck", a, result, "");
    return result;
}

void* WINAPI VLNTAccessInit(double api, DWORD reserved1, DWORD reserved2, LPCSTR address, WORD port, BYTE ssl)
{
    const std::string a = AddressOf(address);
    auto d = FindFixtureDevice(a, nullptr);
    int result = kFailed;
    std::string detail = "AccessFailed";
    Session* s = nullptr;
    // Port and SSL have to equal the fixture's values, and a disabled device is refused. The
    // checks on d must follow the test that it was found.
    if (api == 3.1 && reserved1 == 0 && reserved2 == 0 && d && d->reachable && !d->disabled && port == d->port &&
        ssl == d->ssl && !Failing(*d, "VLNTAccessInit", &result, &detail)) {
        // Each successful call makes a new session, so one device can have several handles with
        // separate login states.
        Sessions().push_back(std::make_unique<Session>());
        s = Sessions().back().get();
        s->address = a;
        result = kOk;
    }
    // Kept outside the sessions because a failed call has no handle to hang it on; success clears
    // it.
    AccessDetail() = s ? "" : detail;
    Record("VLNTAccessInit", a, result, "port=" + std::to_string(port) + " ssl=" + std::to_string(ssl));
    return s;
}

int WINAPI VLNTAccessEnd(void* access)
{
    Session* s = Live(access);
    // Copied now because the erase below destroys the session, while the record still needs its
    // address.
    const std::string a = s ? s->address : "";
    auto& all = Sessions();
    // For an unknown handle s is null and matches no entry, so nothing is erased. The fixture is
    // not asked, so a handle can be ended even when its device has gone from the file.
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& p) { return p.get() == s; }), all.end());
    Record("VLNTAccessEnd", a, s ? kOk : kFailed, "");
    return s ? kOk : kFailed;
}

// Does not go through OverAccess, which would overwrite the very detail being asked for.
LPCSTR WINAPI VLNTGetErrorDetail(void* access)
{
    Session* s = Live(access);
    Record("VLNTGetErrorDetail", s ? s->address : "", s || !access ? kOk : kFailed, "");
    // A live handle gives its session's detail, a null one that of the last failed access, and an
    // unknown one the empty text. The pointer refers to the stored string, so it holds only until
    // that string changes or the session ends.
    return s ? s->detail.c_str() : access ? "" : AccessDetail().c_str();
}

int WINAPI VLNTGetAuthCapability(void* access, BYTE* out)
{
    // No login is needed, so a client can learn from the reply which login the device expects. The
    // buffer must hold kCapabilityBytes.
    return OverAccess(access, "VLNTGetAuthCapability", false, [&](const FixtureDevice& d, Session&, auto*, auto*) {
        if (!out) {
            return kFailed;
        }
        WriteCapability(d, out);
        return kOk;
    });
}

int WINAPI VLNTLogin(void* access, const BYTE* record, LPCSTR text, const BYTE* items)
{
    return OverAccess(access, "VLNTLogin", false,
                      [&](const FixtureDevice& d, Session& s, std::string* extra, std::string* detail) {
                          // A session already logged in refuses another login without looking at
                          // the arguments, and the next line then ends its logged-in state.
                          const int r = s.loggedIn ? kFailed : Login(d, record, text, items, extra, detail);
                          s.loggedIn = r == kOk;
                          return r;
                      });
}

int WINAPI VLNTLogout(void* access)
{
    return OverAccess(access, "VLNTLogout", true, [](const FixtureDevice&, Session& s, auto*, auto*) {
        // The session itself stays live, so the same handle may log in again.
        s.loggedIn = false;
        return kOk;
    });
}

int WINAPI VLNTGetDeviceInfo(void* access, BYTE*)
{
    return OverAccess(access, "VLNTGetDeviceInfo", true,
                      [](const FixtureDevice&, Session&, auto*, auto*) { return kFailed; });
}

int WINAPI VLNTGetDeviceInfoDetail(void* access, BYTE*)
{
    return OverAccess(access, "VLNTGetDeviceInfoDetail", true,
                      [](const FixtureDevice&, Session&, auto*, auto*) { return kFailed; });
}

int WINAPI VLNTGetPrinterEncryptionSetting(void* access, BYTE* out)
{
    return OverAccess(access, "VLNTGetPrinterEncryptionSetting", true,
                      [&](const FixtureDevice& d, Session&, auto*, auto*) {
                          if (!out) {
                              return kFailed;
                          }
                          WriteEncryption(d, out);
                          return kOk;
                      });
}

int WINAPI VLNTGetDevicePermanentSetting(void* access, int kind, BYTE* out)
{
    return OverAccess(access, "VLNTGetDevicePermanentSetting", true,
                      [&](const FixtureDevice& d, Session&, std::string* extra, auto*) {
                          *extra = "kind=" + std::to_string(kind);
                          // The size of the buffer depends on the kind: 2828 bytes for kind 4 and
                          // 20004 for kind 5.
                          if (!out || (kind != 4 && kind != 5)) {
                              return kFailed;
                          }
                          (kind == 4 ? WriteKind4 : WriteHeaderFooter)(d, out);
                          return kOk;
                      });
}

int WINAPI VLNTGetFileInfo(void* access, int kind, const BYTE* request, BYTE* out)
{
    return OverAccess(access, "VLNTGetFileInfo", true,
                      [&](const FixtureDevice& d, Session&, std::string* extra, auto*) {
                          // Read before the checks so that the record shows the number asked for
                          // even when the call is refused.
                          const uint32_t entries = request ? Load32(request, 8) : 0;
                          *extra = "kind=" + std::to_string(kind) + " entries=" + std::to_string(entries);
                          // The request is four 32-bit values: 0, 1, the number of entries and 0.
                          // Larger entry numbers pass, because the writers cap them at 8 stamps or
                          // 20 profiles.
                          if (!out || !request || Load32(request, 0) != 0 || Load32(request, 4) != 1 ||
                              Load32(request, 12) != 0 || entries == 0 || (kind != 6 && kind != 8)) {
                              return kFailed;
                          }
                          (kind == 6 ? WriteStamps : WriteProfiles)(d, entries, out);
                          return kOk;
                      });
}

int WINAPI VLNTGetMiddleServerSetting(void* access, const BYTE* request, BYTE* out)
{
    // Works before the login, which needs it: the head text in this reply is what LoginItems
    // compares the login's text with.
    return OverAccess(access, "VLNTGetMiddleServerSetting", false,
                      [&](const FixtureDevice& d, Session&, std::string* extra, auto*) {
                          const char* language = reinterpret_cast<const char*>(request);
                          // The request is a text field of 32 bytes. A null request is given the
                          // length 32, the same as a field without a terminator, and both are
                          // refused below.
                          const size_t length = request ? strnlen(language, 32) : 32;
                          if (length < 32) {
                              *extra = "language=" + Quote(std::string(language, length));
                          }
                          // The language is checked for form only; it does not change the reply.
                          if (!out || length == 0 || length == 32 || d.authType != "MiddleServer" || !d.hasMsSetting) {
                              return kFailed;
                          }
                          WriteMsSetting(d, out);
                          return kOk;
                      });
}
