/*
 * Forwards text checks to the shared ones, translating TextWay to TextCarry on the way.
 */
#include "common/settings/text_carry.h"
#include "readout/readout.h"

namespace readout {

std::string RefusedTextCharacter(const std::u16string& text, TextWay way)
{
    // Any other way counts as Drawn.
    const TextCarry carry = way == TextWay::PjlString ? TextCarry::PjlString
                            : way == TextWay::Device  ? TextCarry::Device
                                                      : TextCarry::Drawn;
    return ::RefusedTextCharacter(text, carry);
}

// Without the :: this would call itself without end.
bool FitsAnsiCodePage(const std::u16string& text) { return ::FitsAnsiCodePage(text); }

std::string RefusedPrinterName(const std::u16string& name) { return RefusedPrinterNameCharacter(name); }

}  // namespace readout
