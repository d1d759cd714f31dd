/*
 * Copies the value byte by byte, doubling each single quote, so it's becomes it''s and multi-byte
 * UTF-8 passes unchanged.
 */
#include "common/db/sql_escape.h"

namespace tarvel {

std::string sqlEscape(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    for (char c : value) {
        out.push_back(c);
        if (c == '\'') {
            out.push_back('\'');
        }
    }
    return out;
}

}  // namespace tarvel
