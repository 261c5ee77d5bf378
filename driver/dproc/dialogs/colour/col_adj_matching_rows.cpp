// The colour matching page: the matching types of its list (texts from section
// "ColAdj_ColorMatchType").
#include <iterator>

#include "dproc/texts/option_texts.h"

namespace {

const OPTIONROW kMatchType[] = {
    OptionRow("CM_TypeAuto", 0),
    OptionRow("CM_TypeVivid", 1),
    OptionRow("CM_TypePhoto", 2),
    OptionRow("CM_TypeColor", 3),
    OptionEndRow(),
};
OPTIONROW g_matchType[std::size(kMatchType)];

}  // namespace

const OptionTableRows kOptionTable_ColAdj_ColorMatchType = TableRows(kMatchType, g_matchType);
