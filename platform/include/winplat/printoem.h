// What a printer driver's user-interface plug-in receives from a core driver host that owns the
// property sheet and its option items: the parameter block of the host's common-UI call and the
// host's helper interface. Declared for drivers that can run as such a plug-in; the platform
// provides no such host.
#pragma once

#include "winplat/compstui.h"
#include "winplat/devmode.h"

// dwMode of the host's calls.
#define OEMCUIP_DOCPROP 1  // document properties
#define OEMCUIP_PRNPROP 2  // printer properties

struct _OEMCUIPPARAM;
typedef LONG(CALLBACK* OEMCUIPCALLBACK)(PCPSUICBPARAM pCallbackParam, struct _OEMCUIPPARAM* pOEMUIParam);

// The parameter block of the host's common-UI call.
typedef struct _OEMCUIPPARAM {
    DWORD cbSize;
    void* poemuiobj;  // the host's object, handed back to IPrintOemDriverUI
    HANDLE hPrinter;
    PWSTR pPrinterName;
    HANDLE hModule;
    HANDLE hOEMHeap;
    PDEVMODEW pPublicDM;
    PVOID pOEMDM;   // the plug-in's private settings
    DWORD dwFlags;  // fMode of a document sheet (DM_*), Flags of a device sheet (DPS_*)
    POPTITEM pDrvOptItems;
    DWORD cDrvOptItems;
    POPTITEM pOEMOptItems;
    DWORD cOEMOptItems;
    PVOID pOEMUserData;
    OEMCUIPCALLBACK OEMCUIPCallback;
} OEMCUIPPARAM, *POEMCUIPPARAM;

static_assert(sizeof(OEMCUIPPARAM) == 120 && offsetof(OEMCUIPPARAM, pPublicDM) == 48 &&
              offsetof(OEMCUIPPARAM, dwFlags) == 64 && offsetof(OEMCUIPPARAM, pDrvOptItems) == 72 &&
              offsetof(OEMCUIPPARAM, cDrvOptItems) == 80 && offsetof(OEMCUIPPARAM, OEMCUIPCallback) == 112);

// The host's helper interface. DrvUpdateUISetting tells the host that the plug-in changed one of
// its option items (pci: the host's object of OEMCUIPPARAM; dwMode OEMCUIP_DOCPROP or
// OEMCUIP_PRNPROP).
struct IPrintOemDriverUI {
    virtual HRESULT QueryInterface(const GUID& riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT DrvGetDriverSetting(PVOID pci, LPCSTR Feature, PVOID pOutput, DWORD cbSize, PDWORD pcbNeeded,
                                        PDWORD pdwOptionsReturned) = 0;
    virtual HRESULT DrvUpgradeRegistrySetting(HANDLE hPrinter, LPCSTR pFeature, LPCSTR pOption) = 0;
    virtual HRESULT DrvUpdateUISetting(PVOID pci, PVOID pOptItem, DWORD dwPreviousSelection, DWORD dwMode) = 0;

protected:
    ~IPrintOemDriverUI() = default;
};
