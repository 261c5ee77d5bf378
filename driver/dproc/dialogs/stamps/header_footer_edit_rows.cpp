// The option table of the header and footer edit dialog: the twenty device settings
// HFE_DevSetting01 to HFE_DevSetting20.
#include <iterator>

#include "dproc/texts/option_texts.h"

namespace {

constexpr OPTIONROW145 DevSetting(int n)
{
    char key[32] = "HFE_DevSetting00";
    key[14] = static_cast<char>('0' + n / 10);
    key[15] = static_cast<char>('0' + n % 10);
    return OptionRow<OPTIONROW145>(key, n);
}

const OPTIONROW145 kDevSettings[] = {
    DevSetting(1),  DevSetting(2),  DevSetting(3),
    DevSetting(4),  DevSetting(5),  DevSetting(6),
    DevSetting(7),  DevSetting(8),  DevSetting(9),
    DevSetting(10), DevSetting(11), DevSetting(12),
    DevSetting(13), DevSetting(14), DevSetting(15),
    DevSetting(16), DevSetting(17), DevSetting(18),
    DevSetting(19), DevSetting(20), OptionEndRow<OPTIONROW145>(),
};
OPTIONROW145 g_devSettings[std::size(kDevSettings)];

}  // namespace

const OptionTableRows kOptionTable_HFE_SelectDevSetting = TableRows(kDevSettings, g_devSettings);
