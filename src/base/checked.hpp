// A value, or the one-line reason why there is none: what the document
// tools, the loaders and the key scripts give back instead of throwing.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace folivex {

template <typename T>
struct Checked {
    std::optional<T> value;
    std::string error;

    static Checked failure(std::string why) { return {std::nullopt, std::move(why)}; }
    explicit operator bool() const { return value.has_value(); }
};

}  // namespace folivex
