// The distribution number dialog (template 183): its control ids.
#pragma once

#define IDD_DISTRIBUTION_NUM 183
#define IDC_DN_START_LABEL 2165
#define IDC_DN_START_EDIT 2109
#define IDC_DN_START_SPIN 2110
#define IDC_DN_RANGE_LABEL 2166
#define IDC_DN_8DIGIT 2167
#define IDC_DN_REQUIRED 2168
#define IDC_DN_PREVIEW_LABEL 2088
#define IDC_DN_PREVIEW 2169
#define IDC_DN_DEFAULT 1032
