// The rendering core's model record: the model description ZUNTAR_D.VPD beside the library, read
// once and shared by every PDEV of the process, with a reference count; and the questions the job
// engine asks of the model (driver-made features, duplex-capable pages, paper rows).
#pragma once

#include "common/model/model_info.h"
#include "drender/ddi/pdev.h"
#include "drender/job/page_attr.h"
#include "winplat/windows.h"

// The library's own module handle, from which the model file and ZUNTAR_C are found. Process
// attach sets it; tests that link the core directly may set it to any module of the driver folder.
void SetRenderModule(HMODULE module);
HMODULE GetRenderModule();

// Takes one reference to the record, reading ZUNTAR_D.VPD at the first. False when the file cannot
// be read or the record cannot be built; no reference is taken then.
bool LoadRenderModel();
// Gives one reference back; the last one frees the record and its lists.
void ReleaseRenderModel();
// The record and the device-option list while a reference is held, else null.
const MODELINFO* GetRenderModel();
const DEVOPTIONDEF* GetRenderDevOptions();
// The current number of references (a test may watch it).
int GetRenderModelRefs();
// The model's vendor name (section "RegistryKeySetting", key "VendorName"; "VORANTHEX" without it).
const WCHAR* GetRenderVendorName();

// Driver-made features: 0 BookletPrint, 1 ImageShiftPrint, 2 FCoverPrint, 3 BCoverPrint, 4 OHPPrint,
// 5 SeparatePagePrint, 6 AccountTrackSetting, 7 MultiDepartmentMng; 1 for any other kind. 0 without
// a model record.
LONG GetModelDriverFeature(int kind);

// Predicates of the job engine on a PDEV's settings.
bool IsBookletPrint(const PDEV* pdev);
BYTE GetNupPagesOp(const OEMDEV* settings);
bool IsNupOrBooklet(const PDEV* pdev);
bool IsOHPInterleave(const PDEV* pdev);
bool IsFrontCoverByDriver(const PDEV* pdev);
bool IsBackCoverByDriver(const PDEV* pdev);
bool IsImageShiftByDriver(const PDEV* pdev);
bool IsSeparatePageByDriver();

// Whether the page can be printed on both sides, by the model's ColorSetting type, the page's paper
// (its input paper for output codes 356 and 357, else its output paper) and its media type.
bool IsPageDuplexCapable(const PDEV* pdev, const PAGEATTR* attr);

// True when the option `optionKey` of the device-option list is set to its value `valueKey`
// (keys compare byte for byte).
bool IsDeviceOptionValue(const DEVOPTION* options, const DEVOPTIONDEF* defs, LPCSTR optionKey, LPCSTR valueKey);
