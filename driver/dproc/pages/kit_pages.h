// The pages written on the page kit with bound controls, each with its KitPage (its PageDef, its
// rows, its enable rules): the tests hold every row against the settings field table and the
// page's help-id map and lock list.
#pragma once

#include <span>

#include "dproc/sheet/page_kit.h"

struct NamedKitPage {
    const char* name;
    const KitPage* kit;
};

std::span<const NamedKitPage> KitPagesWithRows();

// Each page's KitPage, defined by the page.
extern const KitPage kQualityKitPage;
extern const KitPage kLayoutKitPage;
extern const KitPage kFinishingKitPage;
extern const KitPage kCoverPageKitPage;
extern const KitPage kWatermarksFormsKitPage;
extern const KitPage kOtherKitPage;
extern const KitPage kBasicKitPage;
extern const KitPage kInitializeKitPage;
extern const KitPage kPrinterSettingsKitPage;
extern const KitPage kDeviceOptionsKitPage;
