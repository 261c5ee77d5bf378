// Binding the device-communication library ZUNTAR_B and asking the device through it: one context
// per request, filled in a fixed order and freed with everything it holds (the library included).
#pragma once

#include "ddproc/devcomm/qdc_records.h"
#include "winplat/windows.h"

// The file name of the device-communication library, looked for in this library's folder only.
constexpr WCHAR kQdcLibraryName[] = u"ZUNTAR_B.DLL";
// The most entries of one list that a request takes from the library; a longer list is cut.
constexpr DWORD kQdcMaxEntries = 256;

// What a request asks: only the library version, the communication info and the device name, or
// then the lists too.
enum class QdcScope { Identity, Everything };

// Zeroes `funcs`, loads the library at `path` (a full path) and takes its 21 exports in slot order.
// FALSE, with the library freed and `funcs` zero, when it cannot be loaded or an export is missing.
BOOL Qdc_LoadFunctions(QDCFUNCS* funcs, LPCWSTR path);

// The context of one request to `host`: the library `fileName` bound from `directory` (never
// found by its bare name), the accepted names and the address record filled in, then the device
// asked in order (library version, communication info, name, and with Everything: firmware,
// memory, options, input trays, output trays, media path, finisher), a failed call leaving its part
// empty and, for a list, not answered. Null when an argument is missing, memory runs out or the
// library cannot be bound.
QDCDEVICE* Qdc_QueryDevice(LPCSTR host, LPCSTR second, LPCSTR community, LPCWSTR directory, LPCWSTR fileName,
                           QdcScope scope);
// Frees the library, the function block, every answered list and the context; null is ignored.
void Qdc_FreeDevice(QDCDEVICE* device);

// Whether the device named itself as the accepted model (both names exactly).
bool Qdc_IsAcceptedModel(const QDCDEVICE* device);

// This library's folder (its path without the file name), for Qdc_QueryDevice. FALSE when the
// path is unknown.
BOOL Qdc_LibraryDirectory(LPWSTR out, DWORD cchOut);
