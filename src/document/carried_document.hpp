#pragma once
#include <span>
#include <string_view>
#include "frame/document_package.hpp"
namespace folivex {
std::span<const std::uint8_t> carried_file(std::string_view name);
const DocumentPackage& carried_package();
}
