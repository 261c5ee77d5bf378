// The date and time format dialog (template 2083): its control ids.
#pragma once

#define IDD_DATE_TIME_FORMAT 2083
#define IDC_DTF_DATE_LABEL 2084
#define IDC_DTF_DATE 2085
#define IDC_DTF_TIME_ON 2086
#define IDC_DTF_TIME 2087
#define IDC_DTF_PREVIEW_LABEL 2088
#define IDC_DTF_PREVIEW 2089
#define IDC_DTF_DEFAULT 1032
