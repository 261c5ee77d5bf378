// The records that carry a job's settings across processes and into printer data:
// - DOCDMODE, the driver DEVMODE: the public DEVMODEW, the private settings block OEMDEV and a
//   signature (8,032 bytes);
// - DEVDMODE, the device DMode: fixed halftone data, the per-printer device option block DEVOPTION
//   and a small user record (1,256 bytes);
// - SELFDMODE, the bundle of both that a property sheet or a job works on (9,288 bytes).
// Little-endian, byte for byte as stored; every byte that is not reserved belongs to a listed field.
#pragma once

#include <cstddef>

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// The u32 that ends a DOCDMODE.
constexpr DWORD DMODE_SIGNATURE = 0x28116119;
// The private driver version in dmDriverVersion.
constexpr WORD kDModeDriverVersion = 0x0100;
// dmDriverExtra of a DOCDMODE: the private block and the signature.
constexpr WORD kDModeDriverExtra = 7812;
constexpr DWORD kDocDModeSize = 8032;
constexpr DWORD kDevDModeSize = 1256;
constexpr DWORD kSelfDModeSize = 9288;
constexpr DWORD kDevOptionSize = 968;
constexpr int kSourceTrayRows = 10;
constexpr int kDevOptionValues = 64;

// One CIE chromaticity of the halftone record: x, y and luminance Y in units of 1/10,000.
struct HTCIECHROMA {
    LONG x;
    LONG y;
    LONG Y;
};

// The system halftone record of the device DMode (132 bytes, all 32-bit); always written with the
// fixed values of kFixedDevHtInfo (settings_template.h).
struct DEVHTINFO {
    DWORD HTFlags;
    DWORD HTPatternSize;
    DWORD DevPelsDPI;
    HTCIECHROMA Red;
    HTCIECHROMA Green;
    HTCIECHROMA Blue;
    HTCIECHROMA Cyan;
    HTCIECHROMA Magenta;
    HTCIECHROMA Yellow;
    HTCIECHROMA AlignmentWhite;
    LONG RedGamma;
    LONG GreenGamma;
    LONG BlueGamma;
    LONG MagentaInCyanDye;
    LONG YellowInCyanDye;
    LONG CyanInMagentaDye;
    LONG YellowInMagentaDye;
    LONG CyanInYellowDye;
    LONG MagentaInYellowDye;
};

#pragma pack(push, 1)

// Tray media of one input tray of the device (48 bytes). PaperSize .. PaperPrePunched are option ids
// of the media lists; the settings file names them so, with the tray number 1-10 appended.
struct SOURCETRAY {
    CHAR szKey[32];  // tray key of the model's tray list
    LONG nTrayId;    // option id of that tray
    SHORT PaperSize;
    SHORT PaperDir;
    SHORT PaperType;
    SHORT PaperWeight;
    SHORT PaperColor;
    BYTE PaperPrePunched;
    BYTE byReserved47;
};

// Per-printer settings of the device sheet (968 bytes).
struct DEVOPTION {
    SOURCETRAY SourceTray[kSourceTrayRows];
    SHORT EncryptionKey;       // 1 when the stored passphrase is enciphered, else 0
    BYTE szDevPassphrase[73];  // device passphrase, plain or enciphered (EncryptionKey)
    BYTE byReserved555;
    WORD wDevPassphraseLen;  // its length in bytes
    BYTE Marvisto;           // web-utility choice
    BYTE byReserved559;
    SHORT AutoAcquisition;   // acquire installed options from the device
    BYTE CustomAcquisition;  // device address kind: 0 from the printer's port, 2 IPAddress
    BYTE byReserved563;
    WCHAR IPAddress[63];  // stored device address
    BYTE byReserved690[2];
    DWORD OptionCount;                    // installable options in use
    DWORD OptionValue[kDevOptionValues];  // per installable option of the model: index of its value
    SHORT EMFSpool;                       // the seven printer-setting switches: 0 off, nonzero on
    SHORT DisplayConstMsg;
    SHORT UseServerForm;
    SHORT FirstSheetAll;
    SHORT HardSecurityMode;
    SHORT VerifyAuthentic;
    SHORT PopupAuthenticDlg;
    BYTE byReserved966[2];
};

// The user record of the device DMode, edited on the Printer Settings page (156 bytes).
struct DEVUSERINFO {
    CHAR szDevUserName[81];  // user name, ANSI code page
    WCHAR szHostName[17];    // host name sent in the job header; starts at an odd offset
    CHAR szUserCode[5];      // four-digit code, plain text
    BYTE byReserved120[28];
    ULONG_PTR Context;  // the context value that ends SELFDMODE: carried, never interpreted
};

#pragma pack(pop)

// The device DMode, stored as printer data in chunks.
struct DEVDMODE {
    DEVHTINFO HtInfo;
    DEVOPTION DevOption;
    DEVUSERINFO UserInfo;
};

// The driver DEVMODE.
struct DOCDMODE {
    DEVMODEW dmPublic;
    OEMDEV oemDev;
    DWORD dwDModeSignature;  // DMODE_SIGNATURE
};

// The DEVMODE bundle of one property sheet or one job.
struct SELFDMODE {
    DOCDMODE docDMode;
    DEVDMODE devDMode;
};

static_assert(sizeof(HTCIECHROMA) == 12 && sizeof(DEVHTINFO) == 132);
static_assert(sizeof(SOURCETRAY) == 48 && sizeof(DEVOPTION) == kDevOptionSize && sizeof(DEVUSERINFO) == 156);
static_assert(sizeof(DEVDMODE) == kDevDModeSize && sizeof(DOCDMODE) == kDocDModeSize);
static_assert(sizeof(SELFDMODE) == kSelfDModeSize);
static_assert(sizeof(DEVMODEW) + sizeof(OEMDEV) + sizeof(DWORD) == kDocDModeSize);
static_assert(kDModeDriverExtra == sizeof(OEMDEV) + sizeof(DWORD));

static_assert(offsetof(DEVHTINFO, HTFlags) == 0 && offsetof(DEVHTINFO, HTPatternSize) == 4);
static_assert(offsetof(DEVHTINFO, DevPelsDPI) == 8 && offsetof(DEVHTINFO, Red) == 12);
static_assert(offsetof(DEVHTINFO, Green) == 24 && offsetof(DEVHTINFO, Blue) == 36);
static_assert(offsetof(DEVHTINFO, Cyan) == 48 && offsetof(DEVHTINFO, Magenta) == 60);
static_assert(offsetof(DEVHTINFO, Yellow) == 72 && offsetof(DEVHTINFO, AlignmentWhite) == 84);
static_assert(offsetof(DEVHTINFO, RedGamma) == 96 && offsetof(DEVHTINFO, GreenGamma) == 100);
static_assert(offsetof(DEVHTINFO, BlueGamma) == 104 && offsetof(DEVHTINFO, MagentaInCyanDye) == 108);
static_assert(offsetof(DEVHTINFO, YellowInCyanDye) == 112 && offsetof(DEVHTINFO, CyanInMagentaDye) == 116);
static_assert(offsetof(DEVHTINFO, YellowInMagentaDye) == 120 && offsetof(DEVHTINFO, CyanInYellowDye) == 124);
static_assert(offsetof(DEVHTINFO, MagentaInYellowDye) == 128);

static_assert(offsetof(SOURCETRAY, szKey) == 0 && offsetof(SOURCETRAY, nTrayId) == 32);
static_assert(offsetof(SOURCETRAY, PaperSize) == 36 && offsetof(SOURCETRAY, PaperDir) == 38);
static_assert(offsetof(SOURCETRAY, PaperType) == 40 && offsetof(SOURCETRAY, PaperWeight) == 42);
static_assert(offsetof(SOURCETRAY, PaperColor) == 44 && offsetof(SOURCETRAY, PaperPrePunched) == 46);
static_assert(offsetof(SOURCETRAY, byReserved47) == 47);

static_assert(offsetof(DEVOPTION, SourceTray) == 0 && offsetof(DEVOPTION, EncryptionKey) == 480);
static_assert(offsetof(DEVOPTION, szDevPassphrase) == 482 && offsetof(DEVOPTION, byReserved555) == 555);
static_assert(offsetof(DEVOPTION, wDevPassphraseLen) == 556 && offsetof(DEVOPTION, Marvisto) == 558);
static_assert(offsetof(DEVOPTION, byReserved559) == 559 && offsetof(DEVOPTION, AutoAcquisition) == 560);
static_assert(offsetof(DEVOPTION, CustomAcquisition) == 562 && offsetof(DEVOPTION, byReserved563) == 563);
static_assert(offsetof(DEVOPTION, IPAddress) == 564 && offsetof(DEVOPTION, byReserved690) == 690);
static_assert(offsetof(DEVOPTION, OptionCount) == 692 && offsetof(DEVOPTION, OptionValue) == 696);
static_assert(offsetof(DEVOPTION, EMFSpool) == 952 && offsetof(DEVOPTION, DisplayConstMsg) == 954);
static_assert(offsetof(DEVOPTION, UseServerForm) == 956 && offsetof(DEVOPTION, FirstSheetAll) == 958);
static_assert(offsetof(DEVOPTION, HardSecurityMode) == 960 && offsetof(DEVOPTION, VerifyAuthentic) == 962);
static_assert(offsetof(DEVOPTION, PopupAuthenticDlg) == 964 && offsetof(DEVOPTION, byReserved966) == 966);

static_assert(offsetof(DEVUSERINFO, szDevUserName) == 0 && offsetof(DEVUSERINFO, szHostName) == 81);
static_assert(offsetof(DEVUSERINFO, szUserCode) == 115 && offsetof(DEVUSERINFO, byReserved120) == 120);
static_assert(offsetof(DEVUSERINFO, Context) == 148);

static_assert(offsetof(DEVDMODE, HtInfo) == 0 && offsetof(DEVDMODE, DevOption) == 132);
static_assert(offsetof(DEVDMODE, UserInfo) == 1100);

static_assert(offsetof(DOCDMODE, dmPublic) == 0 && offsetof(DOCDMODE, oemDev) == 220);
static_assert(offsetof(DOCDMODE, dwDModeSignature) == 8028);
static_assert(offsetof(DOCDMODE, oemDev.dwSize) == 220 && offsetof(DOCDMODE, oemDev.dwSignature) == 224);
static_assert(offsetof(DOCDMODE, oemDev.dwVersion) == 228 && offsetof(DOCDMODE, oemDev.dwOEMDevSize) == 232);
static_assert(offsetof(DOCDMODE, oemDev.szModelCode) == 236 && offsetof(DOCDMODE, oemDev.szPDLName) == 252);
static_assert(offsetof(DOCDMODE, oemDev.hPrinter) == 276 && offsetof(DOCDMODE, oemDev.szHostExeName) == 7990);

static_assert(offsetof(SELFDMODE, docDMode) == 0 && offsetof(SELFDMODE, devDMode) == 8032);
static_assert(offsetof(SELFDMODE, devDMode.HtInfo) == 8032 && offsetof(SELFDMODE, devDMode.DevOption) == 8164);
static_assert(offsetof(SELFDMODE, devDMode.UserInfo) == 9132);
static_assert(offsetof(SELFDMODE, devDMode.UserInfo.Context) == 9280);
