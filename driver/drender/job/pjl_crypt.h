// Credentials in the PJL job header: a placeholder with the cipher word DES or AES has its value
// enciphered for the device. The model's device fact "MachineEncryption" chooses the cipher (AES
// for "AES", DES for any other value); the installed main unit (device option "OpMachine") names,
// through the model's machine list and its "EncryptionKey" pair, the engine code whose key id and
// model id select the key-table rows; a device passphrase set by the user (with the model's
// EncryptionKey feature) keys AES in place of the machine's row.
//
// A model without "MachineEncryption" cannot encipher: a value whose template asks for a cipher is
// then left out (its line is dropped) rather than sent in the clear. A template that names no
// cipher sends its value as it stands: that is the model's choice.
#pragma once

#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/model/vpd_reader.h"
#include "common/settings/devmode_records.h"
#include "drender/ddi/pdev.h"
#include "winplat/windows.h"

// Reads "EncKeyID" and "ModelID" of section "PJL_Encryption" of an open ZUNTAR_M.VPD into the
// process's default key id and model id (1 and 0 at process start); a file without the section
// leaves them as they are.
void Pjl_LoadEncryptionIds(VPDFILE* vf);
void Pjl_GetDefaultKeyIds(LONG* keyId, LONG* modelId);
void Pjl_SetDefaultKeyIds(LONG keyId, LONG modelId);

// Key id and model id for the installed machine under AES (or DES): its engine code name looked up
// in the built-in table (names compared whole, without regard to case), else the defaults.
void Pjl_AesMachineKeyIds(const DEVOPTION* devOption, const DEVOPTIONDEF* defs, const MODELINFO* mi, LONG* keyId,
                          LONG* modelId);
void Pjl_DesMachineKeyIds(const DEVOPTION* devOption, const DEVOPTIONDEF* defs, const MODELINFO* mi, LONG* keyId,
                          LONG* modelId);

// Enciphers the NUL-terminated text in `value` in place for the device, within `capacity` bytes:
// the cipher text's length, 0 when it cannot be done (no cipher in the model, no key, too little
// room). The bytes behind the cipher text are zeroed.
DWORD Pjl_EncryptValueFor(HANDLE printer, const DEVOPTION* devOption, const DEVOPTIONDEF* defs, const MODELINFO* mi,
                          char* value, DWORD capacity);
// The same for the job of a PDEV (its spooler printer, its device options, the process's model).
DWORD Pjl_EncryptValue(PDEV* pdev, char* value, DWORD capacity);
