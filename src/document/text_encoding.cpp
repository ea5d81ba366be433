/*
 * Converts a text to UTF-8 with iconv and names the place of a byte that cannot be converted. Each
 * call opens its own converter and closes it again, so nothing is kept between calls. The whole
 * text goes through one call of iconv, whose count of unread input bytes becomes the line and
 * column of a refusal.
 */
#include "document/text_encoding.hpp"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace folivex {

namespace {

// Line and column (from 1, in bytes) of the byte at `offset`.
std::string place_of(std::span<const std::uint8_t> bytes, std::size_t offset) {
    auto before = bytes.first(offset);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    // Searching backwards finds the last line end before the offset, and the bytes passed on the
    // way give the column. With "ab\ncd" before the offset, two are passed and the column is 3;
    // with no line end it is the offset plus 1.
    auto last_end = std::find(before.rbegin(), before.rend(), '\n');
    std::size_t column = static_cast<std::size_t>(last_end - before.rbegin()) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool names_code_page_437(const std::string& encoding) {
    std::string name;
    for (char c : encoding) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "cp437" || name == "ibm437" || name == "437";
}

bool encoding_known(const std::string& encoding) {
    iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    ::iconv_close(converter);
    return true;
}

Checked<std::vector<std::uint8_t>> utf8_from(std::span<const std::uint8_t> bytes, const std::string& encoding) {
    using Result = Checked<std::vector<std::uint8_t>>;
    iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return Result::failure("iconv does not know the encoding " + encoding);
    std::vector<std::uint8_t> out(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t in_left = bytes.size();
    char* to = reinterpret_cast<char*>(out.data());
    std::size_t to_left = out.size();
    std::size_t result = ::iconv(converter, &in, &in_left, &to, &to_left);
    // errno is copied at once, since the calls below may change it.
    int error = errno;
    // A call without input makes iconv write out what a stateful encoding still holds back.
    if (result != static_cast<std::size_t>(-1)) result = ::iconv(converter, nullptr, nullptr, &to, &to_left);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        std::size_t offset = bytes.size() - in_left;
        if (error == EINVAL) return Result::failure("the text ends within a character of " + encoding);
        return Result::failure(place_of(bytes, offset) + ": the bytes there are no character of " + encoding);
    }
    out.resize(out.size() - to_left);
    return {std::move(out), {}};
}

}  // namespace folivex
