// What the device and the registry hand the device-interface client: the capability and the
// encryption setting (texts without terminators, counts beyond their room), the middle-server
// setting, the cached setting read back from the registry (any size, any bytes) and its items,
// and the values block of the private settings. Each must be read within its bytes; the setting
// rebuilt from the cache has every text terminated within its field and at most 20 choices a list;
// and a setting that has been stored and read back once comes back unchanged from a second time.
//
// The first input byte chooses the reader and the password protection; the rest is the record.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/crypto/password_protect.h"
#include "common/fuzz/fuzz_keys.h"
#include "dproc/auth/middle_server_cache.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/exports.h"

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

// A field holds a terminator within its bytes.
void Terminated(const char* field, size_t bytes) { Check(std::memchr(field, 0, bytes) != nullptr); }

void CheckItem(const MSITEM& it)
{
    Terminated(it.szTitle, sizeof it.szTitle);
    Terminated(it.szDescription, sizeof it.szDescription);
    Terminated(it.szKey, sizeof it.szKey);
    Terminated(it.szShort, sizeof it.szShort);
    Terminated(it.Text.szDefault, sizeof it.Text.szDefault);
    Terminated(it.YesNo.szLabel1, sizeof it.YesNo.szLabel1);
    Terminated(it.szFixed, sizeof it.szFixed);
    Terminated(it.List.szDefaultKey, sizeof it.List.szDefaultKey);
    Check(it.List.Choices.byCount <= kMsMaxChoices && it.Kind7.Choices.byCount <= kMsMaxChoices);
    for (const MSCHOICE& c : it.List.Choices.Choices) {
        Terminated(c.szKey, sizeof c.szKey);
        Terminated(c.szText, sizeof c.szText);
    }
    Terminated(it.Text9.szText32, sizeof it.Text9.szText32);
    Terminated(it.Text10.szText16, sizeof it.Text10.szText16);
}

// The buffers are made once: a setting is 852,572 bytes.
MSSETTING* g_setting;
MSSETTING* g_rebuilt;
MSSETTING* g_again;
CONTROLINFO* g_cache;

// The setting stored as a cache and rebuilt from it into `out`.
void RoundTrip(const MSSETTING* in, MSSETTING* out)
{
    PackControlInfo(nullptr, 5, in, g_cache);
    std::memset(out, 0, sizeof *out);
    DWORD id = 0;
    Check(UnpackControlInfo(nullptr, reinterpret_cast<const BYTE*>(g_cache), sizeof *g_cache, &id, out) && id == 5);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    keyfuzz::LoadFuzzKeys();
    g_setting = new MSSETTING;
    g_rebuilt = new MSSETTING;
    g_again = new MSSETTING;
    g_cache = new CONTROLINFO;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The registry form without a printer: plain, DES (its registry form is AES under the key
    // table) or AES under the key table.
    const UIENCRYPTION modes[] = {{kPasswordPlain, 0, 0}, {kPasswordDes, 0, 0}, {kPasswordAes, 1, 0}};
    SetUIEncryptionSettings(&modes[data[0] % 3]);
    const int reader = (data[0] / 3) % 5;
    ++data;
    --size;
    // The record in a block of exactly its size, so that the sanitizer sees any read beyond it.
    auto exact = [&](size_t bytes) {
        auto block = std::make_unique<BYTE[]>(bytes);
        std::memset(block.get(), 0, bytes);
        std::memcpy(block.get(), data, std::min(size, bytes));
        return block;
    };
    switch (reader) {
    case 0: {  // a stored cache of any size
        auto value = std::make_unique<BYTE[]>(size ? size : 1);
        std::memcpy(value.get(), data, size);
        std::memset(g_rebuilt, 0, sizeof *g_rebuilt);
        DWORD id = 0;
        if (UnpackControlInfo(nullptr, value.get(), static_cast<DWORD>(size), &id, g_rebuilt)) {
            for (const MSITEM& it : g_rebuilt->Items) {
                CheckItem(it);
            }
            Terminated(g_rebuilt->szHead, sizeof g_rebuilt->szHead);
            Terminated(g_rebuilt->szTail, sizeof g_rebuilt->szTail);
        }
        break;
    }
    case 1: {  // one cached item
        auto item = exact(sizeof(CIITEM));
        auto out = std::make_unique<MSITEM>();
        UnpackMsItem(nullptr, reinterpret_cast<const CIITEM*>(item.get()), out.get());
        CheckItem(*out);
        break;
    }
    case 2: {  // a setting from the device, stored and read back twice
        std::memset(g_setting, 0, sizeof *g_setting);
        std::memcpy(g_setting, data, std::min(size, sizeof *g_setting));
        RoundTrip(g_setting, g_rebuilt);
        for (const MSITEM& it : g_rebuilt->Items) {
            CheckItem(it);
        }
        RoundTrip(g_rebuilt, g_again);
        Check(std::memcmp(g_rebuilt, g_again, sizeof *g_again) == 0);
        break;
    }
    case 3: {  // the capability and the encryption setting
        auto conn = std::make_unique<VLNTCONN>();
        std::memcpy(&conn->AuthCap, data, std::min(size, sizeof conn->AuthCap));
        const WORD auth = VLNT_GetAuthType(conn.get());
        Check(auth <= kVlntAuthMiddleServer && VLNT_GetAccountTrackType(conn.get()) <= 4);
        Check(VLNT_GetServerCount(conn.get()) <= kVlntMaxServers);
        auto enc = exact(sizeof(VLNTENCSETTING));
        Check(ParseEncKeyState(reinterpret_cast<const char*>(enc.get())) <= 3);
        break;
    }
    default: {  // the values block of the private settings
        auto values = exact(sizeof(MSLOGINVALUES));
        if (VLNTLOGINITEMS* list =
                VLNT_BuildLoginItems(nullptr, reinterpret_cast<const MSLOGINVALUES*>(values.get()))) {
            Check(list->nItems >= 0 && list->nItems <= kVlntMaxLoginItems && list->pszText);
            for (int i = 0; i < list->nItems; ++i) {
                Check(list->Items[i].nValues == 0 || list->Items[i].nValues == 1);
            }
            VLNT_FreeLoginItems(list);
        }
        break;
    }
    }
    return 0;
}
