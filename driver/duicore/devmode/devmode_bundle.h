// The DEVMODE bundle SELFDMODE inside the printer interface: defaults, the validity test, loading
// the printer's stored DEVMODE and device DMode, merging an application's DEVMODE, saving the
// device DMode as printer data and handing results out. The field-level work is ZUNTAR_U's (its
// Prc_* services, bound by name at each use); the public header, the dmFields rule, the printer
// handle and the storage are done here.
#pragma once

#include "common/settings/devmode_records.h"
#include "common/settings/stored_dev_dmode.h"
#include "winplat/windows.h"

// dmFields of every DEVMODE handed out: orientation, paper size, length and width, copies, default
// source, print quality, colour, duplex, y resolution and media type.
constexpr DWORD kDmFieldsBase = 0x02003F0F;
constexpr WORD kDmSpecVersion = 0x0401;

// Flags of UdcBuildSelfDMode.
constexpr DWORD kBuildCopy = 0x0002;         // DM_COPY: the DOCDMODE to out
constexpr DWORD kBuildModify = 0x0008;       // DM_MODIFY: merge the input in
constexpr DWORD kBuildModifyAlt = 0x2000;    // the same as kBuildModify
constexpr DWORD kBuildWholeBundle = 0x1000;  // the whole 9,288-byte bundle to out

// Fills the bundle with defaults through Prc_ResetDocDMode and Prc_ResetDevDMode; the public header
// is written in any case. The result of the reset (1), or 0 without ZUNTAR_U or its reset (then
// only the header is written). The signature is the caller's to write.
int UdcResetSelfDMode(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName);
// Prc_GetDriverVersion of ZUNTAR_U, 0 without it.
WORD UdcGetDriverVersion();
// True when `dm` is this driver's DEVMODE: dmSpecVersion, dmDriverVersion, sizes (checked before
// anything past the public part is read), signature, and the private block's size, model code and
// page description language.
bool UdcIsValidDocDMode(const DEVMODEW* dm);
// The printer's DEVMODE and device DMode into the bundle; anything missing, of the wrong size or not
// this driver's gives a full reset. Always 1.
int UdcLoadSelfDMode(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName);
// Writes both device-DMode chunks, or neither: when the second write fails the first chunk is put
// back as it was (removed when there was none). FALSE with the last error on failure.
BOOL SaveDevDMode(const SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName);
void UdcNormalizeDMode(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName);
void UdcMergeDMode(SELFDMODE* bundle, const DEVMODEW* src, HANDLE printer, LPCWSTR printerName);
void UdcUpdateCmnDModeArea(SELFDMODE* bundle, HANDLE printer, LPCWSTR printerName);
// Builds a bundle from the printer (and the input with kBuildModify) and copies it out by the
// flags. Flags 0 answer 9,288; 0 when memory runs out; else 1.
int UdcBuildSelfDMode(void* out, const DEVMODEW* in, HANDLE printer, LPCWSTR printerName, DWORD flags);
// The base name and extension of the process's executable into `dst`, at most count - 1
// characters, zero-filled.
void UdcSetHostExeName(LPWSTR dst, DWORD count);
// The context value that ends the bundle.
ULONG_PTR BundleContext(const SELFDMODE* bundle);
