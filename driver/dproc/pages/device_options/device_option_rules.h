// The rules of the Device Options page that work on the device option block alone: the value of an
// installable option chosen by its option ids, the chain of the input-tray options, and the stored
// passphrase. The page (page_device_options.cpp) and the acquisition from the device share them.
//
// The model's installable options (DEVOPTIONDEF) end at the first row with an empty key; option n's
// current value is the index DEVOPTION::OptionValue[n] in its value list (n below kDevOptionValues).
#pragma once

#include "common/model/dev_options.h"
#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Characters of the passphrase the page shows and the device reports (without the terminator).
constexpr int kPassphraseChars = 20;
// Characters of a passphrase typed into the page (the edit's rule may allow more; the stored form
// takes at most this many).
constexpr int kPassphraseInputChars = 72;

// The options of the list that the page offers: those whose value list has more than one row.
int CountOptionValues(const DEVOPTIONDEF& option);
// The index of the option whose option id is `optionId`; -1 when none (or past kDevOptionValues).
int FindDevOptionIndex(const DEVOPTIONDEF* options, LONG optionId);
// The number written after the eight letters "OpInTray" of `key` (case-insensitive): 0 when no
// digit follows, -1 when the key is not an input-tray option.
int InTrayOptionNumber(LPCSTR key);

// The chain of the input trays after option `changedKey` took value `valueKey`: with an "Ena"
// value every input-tray option placed below it takes its first "Ena" value, otherwise every one
// placed above it its first "Dis" value; an option without such a value keeps its value. A tray
// is placed by its number, the other input-tray options (no number) below every tray, except the
// model's unit that brings trays (GetInTrayUnit), which is placed just below the first it brings.
void ApplyInTrayChain(DEVOPTION* devOption, const DEVOPTIONDEF* options, LPCSTR changedKey, LPCSTR valueKey,
                      const InTrayUnit& unit);

// Option `optionId` (the first option when no option has it) takes its value whose option id is
// `valueId`, followed by the input-tray chain. FALSE, with nothing changed, when the value list
// has no such value or there are no options.
BOOL SetDevOptionValueById(DEVOPTION* devOption, const DEVOPTIONDEF* options, LONG optionId, LONG valueId,
                           const InTrayUnit& unit);

// Whether the model's password protection keeps a passphrase enciphered (its mode is not plain).
BOOL IsPassphraseProtected();

// Stores `text` (at most kPassphraseInputChars characters are taken) as the block's passphrase:
// enciphered with EncryptDModePassword into the 73-byte field, the length recorded; `last` (21
// bytes) gets its first 20 characters. With a plain protection mode nothing is stored in clear:
// the field and the length are cleared. An empty text clears both too. The working copy is wiped.
// TRUE when the field holds the text's enciphered form (or the text was empty).
BOOL StorePassphraseText(HANDLE printer, DEVOPTION* devOption, LPCSTR text, CHAR last[kPassphraseChars + 1]);
// The stored passphrase, deciphered, into `out` (size bytes, terminated, at most 20 characters
// kept when `size` is 21). An unreadable field gives an empty text. The working copy is wiped.
void LoadStoredPassphrase(HANDLE printer, const DEVOPTION* devOption, CHAR* out, size_t size);
