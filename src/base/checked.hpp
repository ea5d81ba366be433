// A value, or the one-line reason why there is none: what the document
// tools, the loaders, the key scripts and the outputs give back instead of
// throwing. An operation that gives nothing but success gives Checked<Done>.
// A failure goes up unchanged as `if (!x) return x.failure();`, whatever
// the caller's value type.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace folivex {

// The value of an operation that gives nothing but success.
struct Done {
    friend bool operator==(Done, Done) = default;
};

template <typename T>
struct Checked;

// A failure on its way up: it becomes a Checked of the caller's type.
struct Failure {
    std::string why;

    template <typename T>
    operator Checked<T>() && {
        return Checked<T>::failure(std::move(why));
    }
};

template <typename T>
struct Checked {
    std::optional<T> value;
    std::string error;

    static Checked failure(std::string why) { return {std::nullopt, std::move(why)}; }
    // This failure, for the caller to give back.
    Failure failure() const { return {error}; }
    explicit operator bool() const { return value.has_value(); }
};

// Success, for a Checked<Done>.
inline Checked<Done> done() { return {Done{}, {}}; }

}  // namespace folivex
