// Protocol tables behind the PCL XL reader.
#pragma once

#include <cstdint>
#include <vector>

#include "pxl/pxl_reader.h"

namespace pxl {

// Whether an operator is followed by embedded data.
enum class DataRule { None, Optional, Required };

struct AttributeInfo {
    uint16_t id;
    const char* name;
    const std::vector<uint8_t>* types;  // the data-type tags the attribute accepts
};

struct OperatorInfo {
    uint8_t code;
    const char* name;
    std::vector<uint16_t> attributes;  // the attributes the operator accepts
    DataRule data;
};

const OperatorInfo* FindOperator(uint8_t code);
const AttributeInfo* FindAttribute(uint16_t id);

}  // namespace pxl
