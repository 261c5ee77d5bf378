// The stamp texts a device has registered for copy protection, read from its file information
// kind 6 through the device-interface client, and the stamp list that offers them next to the
// fixed stamps.
//
// The stamp table (option table CPE_String) has 146-byte rows: the eight fixed stamps, then the
// device's slots 1-8. Behind each row's text sit two bytes: the device-slot byte (1 for a slot of
// the device) and the registered byte (the device registered a text in that slot, which replaced
// the row's display text). Both stay for the life of the process, like the texts.
//
// The reply comes from a network peer: its count is held at 8, each text is read within its
// 47 bytes and within the reply, an unterminated text is cut there, and the texts are converted
// from UTF-8 with a bounded conversion. They are shown as texts only.
#pragma once

#include <cstddef>
#include <string>

#include "common/sheet/sheet_instance.h"
#include "dproc/texts/option_texts.h"
#include "winplat/windows.h"

// OPTIONROW146::wData of a stamp row: the device-slot byte (low) and the registered byte (high).
constexpr WORD kStampRowDeviceSlot = 0x0001;
constexpr WORD kStampRowRegistered = 0x0100;

constexpr size_t kStampEntryBytes = 48;  // entry i: flag at 8 + 48 i, text (47 bytes) behind it
constexpr size_t kStampTextChars = 48;   // a shown text with its terminator
constexpr int kStampDeviceSlots = 8;

bool IsStampDeviceSlot(const OPTIONROW146& row);
bool IsStampRegistered(const OPTIONROW146& row);

// Applies a stamp reply of `bytes` bytes: walking the table's rows in order with an entry counter
// starting at 0, each device slot row below the reply's count (held at 0..8) whose entry's flag is
// set becomes registered and takes the entry's text; the counter counts every slot row. Fixed rows
// and slots without a registered entry keep their state and text.
void ApplyRegisteredStamps(const BYTE* reply, size_t bytes);

// Connects to the sheet's device with the settings' stored credentials (a refused login shows its
// message, owned by `dialog`), reads the registered stamps and applies them (a failed read applies
// an empty reply, which changes nothing), and ends the connection. 1 when the device answered;
// 0 without a connection or an answer, the table then as it was.
BOOL FetchRegisteredStamps(HWND dialog, const UICONTEXT* ctx);

// What the stamp list shows for `row`: "*" and the text for a registered device slot, the text
// (at most 47 characters) for every other row. False for a registered slot whose text is empty,
// which the list leaves out.
bool StampListText(const OPTIONROW146& row, std::u16string* out);
