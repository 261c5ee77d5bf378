/*
 * Changes option values and the passphrase in the device option block without touching any window.
 * SetDevOptionValueById turns option ids into a value index and then lets ApplyInTrayChain bring
 * the other input trays into line. StorePassphraseText and LoadStoredPassphrase are a pair: both
 * work on a local copy that is wiped afterwards, and both depend on IsPassphraseProtected, so a
 * plain mode stores nothing and reads back as empty.
 */
#include "dproc/pages/device_options/device_option_rules.h"

#include <cstring>

#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/model/dev_options.h"
#include "common/system/field_text.h"
#include "common/system/key_compare.h"

namespace {

constexpr char kInTrayPrefix[] = "OpInTray";
// Must equal the length of kInTrayPrefix without its terminator; the digits of a tray key are read
// from this index on.
constexpr size_t kInTrayPrefixChars = 8;

// The length is tested first, so a key shorter than the prefix is not compared beyond its end.
bool KeyBeginsWith(LPCSTR key, const char* prefix, size_t n)
{
    return key && TextLengthA(key, kOptionKeyBytes) >= n && SameTextNoCase(key, n, prefix, n);
}

// The index of the first value of `option` whose key begins with `prefix` (3 characters); -1 none.
int FirstValueWithPrefix(const DEVOPTIONDEF& option, const char* prefix)
{
    for (int v = 0; option.pValues && option.pValues[v].hd.szKey[0]; ++v) {
        if (KeyBeginsWith(option.pValues[v].hd.szKey, prefix, 3)) {
            return v;
        }
    }
    return -1;
}

}  // namespace

int CountOptionValues(const DEVOPTIONDEF& option)
{
    int n = 0;
    while (option.pValues && option.pValues[n].hd.szKey[0]) {
        ++n;
    }
    return n;
}

int FindDevOptionIndex(const DEVOPTIONDEF* options, LONG optionId)
{
    // The bound keeps a returned index within DEVOPTION::OptionValue.
    for (int i = 0; options && options[i].hd.szKey[0] && i < kDevOptionValues; ++i) {
        if (options[i].hd.nId == optionId) {
            return i;
        }
    }
    return -1;
}

int InTrayOptionNumber(LPCSTR key)
{
    if (!KeyBeginsWith(key, kInTrayPrefix, kInTrayPrefixChars)) {
        return -1;
    }
    int n = 0;
    const size_t len = TextLengthA(key, kOptionKeyBytes);
    // Stops at the first non-digit or once n reaches 10000, so n has at most five digits and
    // doubling it cannot overflow: "OpInTray3" gives 3, "OpInTray123456" gives 12345.
    for (size_t i = kInTrayPrefixChars; i < len && key[i] >= '0' && key[i] <= '9' && n < 10000; ++i) {
        n = n * 10 + (key[i] - '0');
    }
    return n;
}

// With a unit whose first tray is 3, tray 2 is at 4, the unit at 5 and tray 3 at 6. Enabling tray
// 3 therefore enables the unit, tray 2 and the options at 0; disabling tray 2 disables the unit
// and tray 3.
void ApplyInTrayChain(DEVOPTION* devOption, const DEVOPTIONDEF* options, LPCSTR changedKey, LPCSTR valueKey,
                      const InTrayUnit& unit)
{
    // Places in half steps: tray n at 2n, the unit at 2f - 1 just below its first tray f, the
    // other options without a number at 0.
    const auto place = [&unit](LPCSTR key) {
        const int n = InTrayOptionNumber(key);
        // Only a key without a number can be the unit; a numbered tray keeps its own place.
        if (n == 0 && unit.szKey[0] && unit.nFirstTray > 0 && unit.nFirstTray <= kMaxUnitFirstTray &&
            SameKeyFieldNoCase(unit.szKey, sizeof unit.szKey, key)) {
            return 2 * static_cast<int>(unit.nFirstTray) - 1;
        }
        return n < 0 ? -1 : 2 * n;
    };
    const int changed = place(changedKey);
    if (!devOption || !options || changed < 0) {
        return;
    }
    // Every value that does not begin with "Ena" is treated as disabling.
    const bool enable = KeyBeginsWith(valueKey, "Ena", 3);
    for (int i = 0; options[i].hd.szKey[0] && i < kDevOptionValues; ++i) {
        const int m = place(options[i].hd.szKey);
        // The comparison excludes equal places, so the changed option itself keeps the value just
        // set.
        if (m < 0 || (enable ? m >= changed : m <= changed)) {
            continue;
        }
        const int v = FirstValueWithPrefix(options[i], enable ? "Ena" : "Dis");
        if (v >= 0) {
            devOption->OptionValue[i] = static_cast<DWORD>(v);
        }
    }
}

BOOL SetDevOptionValueById(DEVOPTION* devOption, const DEVOPTIONDEF* options, LONG optionId, LONG valueId,
                           const InTrayUnit& unit)
{
    // The first row must exist, because an unknown option id falls back to index 0 below.
    if (!devOption || !options || !options[0].hd.szKey[0]) {
        return FALSE;
    }
    int n = FindDevOptionIndex(options, optionId);
    if (n < 0) {
        n = 0;
    }
    const DEVOPTIONDEF& option = options[n];
    for (int v = 0; option.pValues && option.pValues[v].hd.szKey[0]; ++v) {
        if (option.pValues[v].hd.nId == valueId) {
            devOption->OptionValue[n] = static_cast<DWORD>(v);
            ApplyInTrayChain(devOption, options, option.hd.szKey, option.pValues[v].hd.szKey, unit);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL IsPassphraseProtected()
{
    UIENCRYPTION enc{};
    GetUIEncryptionSettings(&enc);
    return enc.nMode != kPasswordPlain;
}

BOOL StorePassphraseText(HANDLE printer, DEVOPTION* devOption, LPCSTR text, CHAR last[kPassphraseChars + 1])
{
    if (!devOption) {
        return FALSE;
    }
    // As large as the stored field, because the text is enciphered in place and its result must
    // fit there.
    char work[sizeof devOption->szDevPassphrase] = {};
    const size_t len = text ? TextLengthA(text, kPassphraseInputChars) : 0;
    std::memcpy(work, text ? text : "", len);
    // Copied before the enciphering, which overwrites the clear text in the buffer.
    if (last) {
        CopyTextCut(last, kPassphraseChars + 1, work, len < kPassphraseChars ? len : kPassphraseChars);
    }
    // Cleared before the attempt, so a failed enciphering leaves no passphrase instead of the
    // previous one.
    std::memset(devOption->szDevPassphrase, 0, sizeof devOption->szDevPassphrase);
    devOption->wDevPassphraseLen = 0;
    BOOL stored = len == 0;
    if (len > 0 && IsPassphraseProtected()) {
        const int cipherLen = EncryptDModePassword(printer, work, sizeof work);
        // A length of zero or less, or beyond the buffer, counts as a failure and copies nothing.
        if (cipherLen > 0 && static_cast<size_t>(cipherLen) <= sizeof work) {
            std::memcpy(devOption->szDevPassphrase, work, static_cast<size_t>(cipherLen));
            devOption->wDevPassphraseLen = static_cast<WORD>(cipherLen);
            stored = TRUE;
        }
    }
    WipeSecret(work, sizeof work);
    return stored;
}

void LoadStoredPassphrase(HANDLE printer, const DEVOPTION* devOption, CHAR* out, size_t size)
{
    if (!out || size == 0) {
        return;
    }
    // Makes each early return, and a failed deciphering, yield an empty text.
    std::memset(out, 0, size);
    if (!devOption || devOption->wDevPassphraseLen == 0 || !IsPassphraseProtected()) {
        return;
    }
    char work[sizeof devOption->szDevPassphrase] = {};
    // Deciphering works in place, so it runs on a copy and the block keeps its enciphered form.
    std::memcpy(work, devOption->szDevPassphrase, sizeof work);
    const int len = DecryptDModePassword(printer, work, devOption->wDevPassphraseLen, sizeof work);
    if (len > 0) {
        CopyTextCut(out, size, work, static_cast<size_t>(len));
    }
    WipeSecret(work, sizeof work);
}
