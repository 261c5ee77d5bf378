// The copy protect dialog (template 2124), its two tab pages (print items 2126, composite method
// 2145) and the two colour dialogs (pattern 2090, stamp 2103): their control and picture ids.
#pragma once

#define IDD_COPY_PROTECT_EDIT 2124
#define IDC_CPE_TAB 2125
#define IDC_CPE_DEFAULT 1032

// The print items page.
#define IDD_CPE_PRINT_ITEM 2126
#define IDC_CPE_TYPE_LABEL 2127
#define IDC_CPE_STRING 2128
#define IDC_CPE_STRING_LIST 2129
#define IDC_CPE_DATETIME 2130
#define IDC_CPE_DT_FORMAT_LABEL 2131
#define IDC_CPE_DT_FORMAT 2132
#define IDC_CPE_DT_EDIT 2133
#define IDC_CPE_SERIAL 2134
#define IDC_CPE_DISTRIBUTION 2135
#define IDC_CPE_START_LABEL 2136
#define IDC_CPE_START 2137
#define IDC_CPE_START_EDIT 2138
#define IDC_CPE_JOB 2139
#define IDC_CPE_TEXT_GROUP 2140
#define IDC_CPE_SIZE_LABEL 2141
#define IDC_CPE_SIZE 2142
#define IDC_CPE_ANGLE_LABEL 2143
#define IDC_CPE_ANGLE 2144
#define IDC_CPE_STOP_DISTRIBUTION 2230

// The composite method page.
#define IDD_CPE_COMPOSITE_METHOD 2145
#define IDC_CPE_PREVIEW 2146
#define IDC_CPE_METHOD_PATTERN 2147
#define IDC_CPE_METHOD_STAMP 2148
#define IDC_CPE_CP_GROUP 2149
#define IDC_CPE_CP_EFFECT_LABEL 2150
#define IDC_CPE_CP_EFFECT 2151
#define IDC_CPE_CP_PLACE_LABEL 2152
#define IDC_CPE_CP_PLACE 2153
#define IDC_CPE_CP_PATTERN_LABEL 2154
#define IDC_CPE_CP_PATTERN 2155
#define IDC_CPE_CP_COLOR_LABEL 2156
#define IDC_CPE_CP_COLOR 2157
#define IDC_CPE_CP_COLOR_SET 2158
#define IDC_CPE_SS_GROUP 2159
#define IDC_CPE_SS_PLACE_LABEL 2160
#define IDC_CPE_SS_PLACE 2161
#define IDC_CPE_SS_COLOR_LABEL 2162
#define IDC_CPE_SS_COLOR 2105
#define IDC_CPE_SS_COLOR_SET 2164

// The pattern colour dialog.
#define IDD_CPE_CP_COLOR_SETTING 2090
#define IDC_CPC_COLOR_LABEL 2091
#define IDC_CPC_COLOR 2092
#define IDC_CPC_DENSITY_LABEL 2093
#define IDC_CPC_DENSITY_BAR 2094
#define IDC_CPC_DENSITY 2095
#define IDC_CPC_DENSITY_SPIN 2096
#define IDC_CPC_DENSITY_LIGHT 2097
#define IDC_CPC_DENSITY_DARK 2098
#define IDC_CPC_CONTRAST_LABEL 2099
#define IDC_CPC_CONTRAST_BAR 2100
#define IDC_CPC_CONTRAST 2101
#define IDC_CPC_CONTRAST_SPIN 2102
#define IDC_CPC_CONTRAST_MIN 2120
#define IDC_CPC_CONTRAST_MAX 2121

// The stamp colour dialog (its colour list shares the id of the page's stamp colour list).
#define IDD_CPE_SS_COLOR_SETTING 2103
#define IDC_CPS_COLOR_LABEL 2104
#define IDC_CPS_COLOR 2105
#define IDC_CPS_DENSITY_LABEL 2106
#define IDC_CPS_DENSITY_BAR 2108
#define IDC_CPS_DENSITY 2109
#define IDC_CPS_DENSITY_SPIN 2110
#define IDC_CPS_DENSITY_LIGHT 2111
#define IDC_CPS_DENSITY_DARK 2112

// Pictures: strips of 32 x 32 cells one under the other, each with its mask, and the two previews.
#define IDB_CPE_ANGLES 11100  // cells: 0 minus 45 degrees, 1 horizontal, 2 plus 45 degrees
#define IDB_CPE_ANGLES_MASK 11101
#define IDB_CPE_PLACEMENTS 11104  // cells: 0 front, 1 back
#define IDB_CPE_PLACEMENTS_MASK 11105
#define IDB_CPE_EFFECTS 11106  // cells: 0 embossed text, 1 embossed background
#define IDB_CPE_EFFECTS_MASK 11107
#define IDB_CPE_PREVIEW_STAMP 11108
#define IDB_CPE_PREVIEW_STAMP_MASK 11109
#define IDB_CPE_PREVIEW_PATTERN 11110
#define IDB_CPE_PREVIEW_PATTERN_MASK 11111
