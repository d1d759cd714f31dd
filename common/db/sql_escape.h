#pragma once

#include <string>
#include <string_view>

namespace tarvel {

// A value ready to stand between single quotes in a statement: every single quote doubled.
// Every statement that puts a value between quotes passes it through here.
std::string sqlEscape(std::string_view value);

}  // namespace tarvel
