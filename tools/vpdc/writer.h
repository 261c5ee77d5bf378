// Writing the binary model file from its parsed source.
#pragma once

#include <cstdint>
#include <vector>

#include "vpdc/source.h"

namespace vpdc {

// Lays out and writes the model; false (with `errors` filled) when the source cannot be written.
bool WriteModel(const Model& model, const Options& options, std::vector<uint8_t>& bytes, Layout& layout,
                std::vector<Diagnostic>& errors);

}  // namespace vpdc
