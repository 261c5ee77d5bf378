/*
 * Pairs the name of each page built on the kit with the address of its KitPage; the returned span
 * refers to a static table, so it stays valid after the call.
 */
#include "dproc/pages/kit_pages.h"

std::span<const NamedKitPage> KitPagesWithRows()
{
    static const NamedKitPage kPages[] = {
        {"Basic", &kBasicKitPage},
        {"Quality", &kQualityKitPage},
        {"Layout", &kLayoutKitPage},
        {"Finishing", &kFinishingKitPage},
        {"Cover Page", &kCoverPageKitPage},
        {"Watermarks/Forms", &kWatermarksFormsKitPage},
        {"Other", &kOtherKitPage},
        {"Initialize", &kInitializeKitPage},
        {"Printer Settings", &kPrinterSettingsKitPage},
        {"Device Options", &kDeviceOptionsKitPage},
    };
    return kPages;
}
