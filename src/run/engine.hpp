// Which engine runs a document: the C++ viewer, or the 8086 engine that runs
// the executable's own real-mode code.
#pragma once

#include <optional>
#include <string_view>

namespace folivex {

enum class Engine { cpp, cpu8086 };

// "cpp" or "8086".
inline std::optional<Engine> engine_named(std::string_view name) {
    if (name == "cpp") return Engine::cpp;
    if (name == "8086") return Engine::cpu8086;
    return std::nullopt;
}

}  // namespace folivex
