// The request block the printer interface hands ZUNTAR_U's print-time login dialogs
// (Popup_UserAuthenticDlg, Popup_MiddleServerAuthenticDlg): both sides read this one layout.
#pragma once

#include "winplat/windows.h"

struct OEMDEV;
struct DEVOPTION;

// The job's private settings, the printer's device option block, the cell that holds the printer
// handle: three pointers in this order.
struct AUTHREQUEST {
    OEMDEV* pOemDev;
    DEVOPTION* pDevOption;
    HANDLE* phPrinter;
};
