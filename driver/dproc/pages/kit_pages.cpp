#include "dproc/pages/kit_pages.h"

std::span<const NamedKitPage> KitPagesWithRows()
{
    static const NamedKitPage kPages[] = {
        {"Quality", &kQualityKitPage},
        {"Layout", &kLayoutKitPage},
        {"Finishing", &kFinishingKitPage},
    };
    return kPages;
}
