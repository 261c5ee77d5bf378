// Password protection: how the passwords the driver keeps are stored, by the model's choice of
// cipher, and the per-printer key material.
//
// Stores and their forms:
// - The settings form (OEMDEV: szSecurePrintKey + wSecurePrintKeyLen, szExpenseCodeKey +
//   wExpenseCodeKeyLen, szUserPass + wUserPassLen, szDepartmentPass + wDepartmentPassLen; DEVOPTION:
//   szDevPassphrase + wDevPassphraseLen, with EncryptionKey): EncryptDModePassword gives the bytes
//   and the length to store, DecryptDModePassword takes them back with the field's size as bufSize.
// - The registry form (the per-user copies of credentials and middle-server values):
//   EncryptRegPassword / DecryptRegPassword.
// - The device form (PJL): EncryptPassDES and EncryptPassAES, with the device's key ids.
//
// Modes (the model's section "UI_Encryption"):
// - kPasswordDes: the text, filled with '+' to 64 characters (longer texts are cut there), is DES
//   enciphered into 72 bytes. A text that holds '+' itself is stored with its exact length in the
//   enciphered last block, so it comes back whole; every other text is stored exactly as the
//   device form, and both read back.
// - kPasswordAes: AES-256-CBC, padded to whole blocks, under the printer's key material
//   ("InitDataBackup"), or the default key text when the printer has none, or the AES key-table
//   row when the model names a key id. The registry form in DES mode uses AES row (1, 0).
// - kPasswordPlain: the model asks for no protection: the text is stored as it is, unprotected.
//
// Lengths and buffers: bufSize is the size of the buffer (for a stored form, the field's size);
// stored lengths that exceed it are taken as bufSize, so a damaged length never reads past the
// field. A decrypted text always ends with a NUL inside the buffer and the rest of the buffer is
// zeroed; a stored form that cannot be read back (damaged, a wrong key) gives length 0 and a
// zeroed buffer. Encryption that fails returns 0 and leaves the text; what follows a result inside
// the buffer is zeroed. A function that fails sets the thread's last error: the key setting's
// status (key_settings.h) when the keys are missing, ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_DATA
// for a stored form that cannot be read back, or the printer data's error.
//
// Nothing here writes a password, a key or key material anywhere but the caller's buffer.
#pragma once

#include "common/crypto/key_settings.h"
#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

// The modes of section "UI_Encryption".
constexpr LONG kPasswordPlain = 0;
constexpr LONG kPasswordDes = 1;
constexpr LONG kPasswordAes = 2;

// The password-protection settings of the process: mode, key id (0: none), model id (0: none).
struct UIENCRYPTION {
    LONG nMode;
    LONG nKeyId;
    LONG nModelId;
};

// Reads section "UI_Encryption" of an open ZUNTAR_D.VPD (64-byte key-value rows, keys without
// regard to case, the last row of a key wins): "Encryption" "AES" gives kPasswordAes, "DES"
// kPasswordDes, anything else kPasswordPlain; "EncKeyID" and "ModelID" are decimal numbers. A
// null file or a file without the section gives all three 0. Called at attach together with
// LoadKeySettings.
void LoadUIEncryptionSettings(VPDFILE* modelFile);
void GetUIEncryptionSettings(UIENCRYPTION* out);
void SetUIEncryptionSettings(const UIENCRYPTION* settings);

// The device form under DES: the text (at most 64 characters are taken) is filled with '+' to 64
// characters and enciphered with the DES key-table row of (keyId, modelId) into 72 bytes (eight
// blocks of text, one of padding). Returns 72; 0 when bufSize is below 72 or there is no key.
int EncryptPassDES(char* buf, UINT bufSize, LONG keyId, LONG modelId);

// AES-256-CBC in place: the key text is the AES key-table row of (keyId, modelId) when keyId is
// not 0, else `keyMaterial` when given and not empty, else the default key text. Encryption
// returns the padded length (the text length rounded up to the next multiple of 16, a whole block
// more when it already is one), 0 when that does not fit in bufSize. Decryption returns the text
// length; cipherLen 0 gives 0.
int EncryptPassAES(char* buf, UINT bufSize, const char* keyMaterial, LONG keyId, LONG modelId);
int DecryptPassAES(char* buf, UINT cipherLen, UINT bufSize, const char* keyMaterial, LONG keyId, LONG modelId);

// The settings form (see above). Encryption returns the number of bytes to store and the length
// to record with them (0 on failure; in plain mode the text length, so 0 for an empty text).
// Decryption returns the text length (0 for a stored length of 0).
int EncryptDModePassword(HANDLE printer, char* buf, UINT bufSize);
int DecryptDModePassword(HANDLE printer, char* buf, UINT cipherLen, UINT bufSize);

// The registry form: kPasswordDes enciphers with the AES key-table row (1, 0), kPasswordAes as
// the settings form, kPasswordPlain stores the text.
int EncryptRegPassword(HANDLE printer, char* buf, UINT bufSize);
int DecryptRegPassword(HANDLE printer, char* buf, UINT cipherLen, UINT bufSize);

// ---------------------------------------------------------------- per-printer key material

// Printer data value of the printer's random key material (REG_BINARY, 64 bytes).
constexpr WCHAR kInitDataBackupValue[] = u"InitDataBackup";
constexpr DWORD kInitDataBackupBytes = 64;

// Writes new random material (four GUIDs) as "InitDataBackup" unless the model names a key id.
// Passwords stored under the old material can no longer be read back. The status of the write
// (needs a handle with administer access); ERROR_SUCCESS when a key id is configured and nothing
// is written.
DWORD WriteNewKeyMaterial(HANDLE printer);

// The printer's key material: 20 upper-case hexadecimal characters, character pair i the byte
// (data[i] + data[n - 1 - i]) mod 256 of the n bytes of "InitDataBackup", and a NUL. Read from
// the printer's own value at every call, so each printer has its own material and a printer
// initialised again is seen at once. FALSE with ERROR_FILE_NOT_FOUND when the model names a key
// id, or the printer has no such value or one of fewer than 42 bytes (the default key text
// applies then); FALSE with another error when the value could not be read.
BOOL GetPrinterKeyMaterial(HANDLE printer, char material[kKeyTextChars + 1]);
