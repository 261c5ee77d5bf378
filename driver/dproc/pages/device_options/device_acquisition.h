// Acquisition of the device's options for the Device Options page: the installed options and the
// media of each input tray through ZUNTAR_D (device communication, and SNMP for the options it
// leaves unanswered), the authentication types and the encryption setting through the
// device-interface client. Every query runs on the sheet's
// thread and blocks the page. The device is an unauthenticated peer: every key it returns is read
// only up to the end of its field, counts are capped, and a value key the model does not know
// keeps the value.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The automatic acquisition at activation: the device is asked only while AutoAcquisition is set
// and it answers as a supported model; nothing is shown when a step fails.
void AutoAcquireDevice(HWND page, const UICONTEXT* ctx);
// The "Refresh" button: asks the user, warns when the device cannot be asked, then acquires (and
// warns when the device failed its answer, of which nothing is taken).
void OnRefreshOption(HWND page, const UICONTEXT* ctx);
// The acquisition settings button: the dialog, then a new acquisition when it leaves automatic
// acquisition on.
void OnAcquisitionSetting(HWND page, const UICONTEXT* ctx);

// The installed options and the tray media from the device, by the acquisition ZUNTAR_C's
// configuration runs too (common/device/device_acquire.h: device communication, SNMP for the options
// it leaves unanswered, the trays). With another main body ("OpMachine") the options, trays and
// passphrase are reset to the defaults first: at once with automatic acquisition, else asked when
// `askAllowed` (any answer but Yes sets *declined and changes nothing) and kept when not. A change
// of an option marks the sheet changed; the lists and controls are rebuilt. FALSE, with the block
// unchanged, when the device's answer failed in part or whole or the user declined.
BOOL AcquireFromDevice(HWND page, const UICONTEXT* ctx, LPCSTR address, BOOL askAllowed, BOOL* declined);
// The authentication options and the encryption setting from the device.
void AcquireAuthAndEncryption(HWND page, const UICONTEXT* ctx);

// Whether `address` (at most 62 characters) is a host name or an IP literal: letters, digits, "-"
// and "." (a name or IPv4), or hexadecimal digits, ":" and "." (IPv6, also in brackets). Anything
// else (a "/", a quote, a blank, "@", a "%" ...) is refused, and so is an empty text.
BOOL IsValidDeviceAddress(LPCSTR address);
