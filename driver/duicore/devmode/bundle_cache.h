// The settings bundles that DrvDeviceCapabilities built, kept for the calls that follow: an
// application asks a printer for its capabilities one at a time (dozens of calls in a row), and
// each call would otherwise build the same bundle again from the same stored settings.
//
// An entry is used only while nothing it was built from can have changed. Its key:
// - the printer's "ChangeID" (GetPrinterDataW), read before the build: the platform moves it with
//   every change to its store, made by any process (the printer's record and DEVMODE, its printer
//   data, the registry with the user's values, the users), so an entry built before a change is
//   never found after it;
// - the printer the handle is open on and the name the caller gave (the build reads through
//   both);
// - the user the thread impersonates, if any (the user's values come from that user's hive);
// - the host program (the Excel rule of the dmFields rule);
// - the input DEVMODE, compared whole: only this driver's own DEVMODE (or none) is kept, as only
//   its size is known.
// The model and ZUNTAR_U stay the same while this module is loaded, and the cache goes with it.
#pragma once

#include <cstdint>
#include <string>

#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

class BundleKey {
public:
    // The key of a build for `printer` named `printerName` with the input `in` (may be null).
    // False (and no key) when the build cannot be kept: the ChangeID or the handle's printer
    // cannot be read, or the input is not this driver's DEVMODE.
    bool Make(HANDLE printer, LPCWSTR printerName, const DEVMODEW* in);
    bool operator==(const BundleKey& o) const = default;

private:
    DWORD changeId_ = 0;
    std::u16string names_;  // the handle's printer, the given name, the user, the host program
    std::string input_;     // the input DEVMODE's bytes; empty for none
};

// A copy of the bundle kept under `key` into `out`; false when there is none.
bool FindCachedBundle(const BundleKey& key, SELFDMODE* out);
// Keeps a copy of `bundle` under `key` (the least recently used entry makes room).
void KeepBundle(const BundleKey& key, const SELFDMODE& bundle);
// Forgets every entry (module detach).
void ClearBundleCache();
