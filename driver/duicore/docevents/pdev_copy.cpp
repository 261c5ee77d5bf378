/*
 * Fetches the PDEV into a zeroed buffer; a refusal empties it, so PdevField then yields zeros.
 */
#include "duicore/docevents/pdev_copy.h"

bool ReadPdevCopy(HDC hdc, std::vector<BYTE>& copy)
{
    copy.assign(kPdevCopyBytes, 0);
    if (ExtEscape(hdc, static_cast<int>(ESC_GETPDEV), 0, nullptr, static_cast<int>(kPdevCopyBytes),
                  reinterpret_cast<LPSTR>(copy.data())) <= 0) {
        copy.clear();
        return false;
    }
    return true;
}
