// Writing the binary model file from its parsed source.
#pragma once

#include <cstdint>
#include <vector>

#include "vpdc/source.h"

namespace vpdc {

// Lays out and writes the model; false (with `errors` filled) when the source cannot be written.
bool WriteModel(const Model& model, const Options& options, std::vector<uint8_t>& bytes, Layout& layout,
                std::vector<Diagnostic>& errors);

// Writes a rules container (the constraint file): a 240-byte header with the counts and offsets of
// the rule records and of the condition, token and action pools, then those four parts in order.
void WriteRules(const Model& model, std::vector<uint8_t>& bytes, Layout& layout, std::vector<Diagnostic>& errors);

}  // namespace vpdc
