#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

// One column for createTable and addColumn.
struct FieldDefinition {
    // typeCode: 0/1 Integer, 2 Double, 3 VarChar(size), 4 Blob, 6 BigInt, 7 Float, 8 Bit,
    // 9 DateTime, 10 Text; any other code leaves the column without a type.
    enum Flag : std::int32_t { PrimaryKey = 1, AutoIncrement = 2, NotNull = 4 };

    std::string name{};
    std::int32_t typeCode = 0;
    std::string defaultValue{};  // SQL text; empty means no default
    std::int32_t size = 0;       // VarChar length; 0 means 50
    std::int32_t flags = 0;
};

}  // namespace tarvel
