// A stand-in for ZUNTAR_B that names every device the accepted model and lists nothing; built
// whole and, with QDC_WITHOUT_FINISHER, without its finisher export.
#include <cstring>

#include "winplat/windows.h"

namespace {
// 21 characters, 22 bytes with the terminator that sizeof counts.
constexpr char kName[] = "VORANTHEX quilla M720";
}  // namespace

// Zero is the success answer throughout this library.
DLLEXPORT int WINAPI QdcGetLibVersion(DWORD*, DWORD*) { return 0; }
DLLEXPORT int WINAPI QdcGetDevCommInfo(LPCSTR, DWORD*, BYTE*) { return 0; }
// Writes the same name twice, at bytes 4 to 25 and 260 to 281, because a device is accepted only
// when both names match. The buffer must hold at least 282 bytes.
DLLEXPORT int WINAPI QdcGetDevName(const BYTE*, DWORD*, BYTE* name)
{
    std::memcpy(name + 4, kName, sizeof kName);
    std::memcpy(name + 260, kName, sizeof kName);
    return 0;
}
// Success with a count of 0 reads as a device that has none of the items, unlike a failure, which
// would leave the request unanswered.
#define QDC_EMPTY_LIST(name)                                                                                           \
    DLLEXPORT int WINAPI name(const BYTE*, DWORD* count, DWORD*, BYTE*)                                                \
    {                                                                                                                  \
        *count = 0;                                                                                                    \
        return 0;                                                                                                      \
    }
QDC_EMPTY_LIST(QdcGetDevMemoryCapacity)
QDC_EMPTY_LIST(QdcGetDevFirmwareVersion)
QDC_EMPTY_LIST(QdcGetDevOptionInfo)
QDC_EMPTY_LIST(QdcGetDevOutputTrayInfo)
QDC_EMPTY_LIST(QdcGetDevInputTrayInfo)
QDC_EMPTY_LIST(QdcGetDevJobHistoryList)
#ifndef QDC_WITHOUT_FINISHER
QDC_EMPTY_LIST(QdcGetDevFinisherInfo)
#endif
DLLEXPORT int WINAPI QdcGetDevInputTrayInfoEx(const BYTE*, DWORD* count, DWORD, DWORD*, BYTE*)
{
    *count = 0;
    return 0;
}
// These exist so that the binding finds their names; called, they fail and leave the outputs
// alone.
#define QDC_UNUSED(name)                                                                                               \
    DLLEXPORT int WINAPI name(const void*, DWORD*, void*) { return -1; }
// These ten bring the whole build to 21 exports; without the finisher there are 20 and the binding
// must refuse the library.
QDC_UNUSED(QdcGetDevMediaPathInfo)
QDC_UNUSED(QdcGetDevIpAddress)
QDC_UNUSED(QdcGetDevStatus)
QDC_UNUSED(QdcBeginDevEventNotify)
QDC_UNUSED(QdcEndDevEventNotify)
QDC_UNUSED(QdcBeginNotifyPrint)
QDC_UNUSED(QdcEndNotifyPrint)
QDC_UNUSED(QdcBeginNotifyJobCompletion)
QDC_UNUSED(QdcGetReceiveAddress)
QDC_UNUSED(QdcEndNotifyJobCompletion)
