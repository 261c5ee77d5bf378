// A stand-in device-dependent library for the binding tests: each export answers its own slot
// number (1 to 21), so a test can tell that every slot holds the export of its name. Built without
// some exports (DDSTUB_PARTIAL) for the test of missing exports.
#include "winplat/windows.h"

#define STUB(name, n)                                                                                                  \
    DLLEXPORT int name() { return n; }

STUB(DrawPrinterView, 1)
STUB(MIB_IsAccessOK, 2)
#ifndef DDSTUB_PARTIAL
STUB(MIB_IsModelOK, 3)
#endif
STUB(MIB_OptionRequest, 4)
STUB(MIB_MrkSupRequest, 5)
STUB(MIB_OverlayRequest, 6)
STUB(MIB_FreeOverlayInfo, 7)
STUB(MIB_ProfileRequest, 8)
STUB(MIB_FreeProfileInfo, 9)
STUB(GET_MrkSupItemList, 10)
STUB(DrawLogoImage, 11)
STUB(DrawLogoVersionTab, 12)
STUB(DDProc_DeviceCapabilities, 13)
#ifndef DDSTUB_PARTIAL
STUB(DDProc_DlgProc, 14)
#endif
STUB(DDProc_FeatureNameItemTable, 15)
STUB(DDProc_FeatureNameValuePtr, 16)
STUB(DDProc_GetPrinterIPAddress, 17)
STUB(DDProc_OptionRequest, 18)
STUB(DDProc_InputTrayStatus, 19)
STUB(DDProc_IsEnableQdcLib, 20)
#ifndef DDSTUB_PARTIAL
STUB(DDProc_IsCommunicateDevice, 21)
#endif
