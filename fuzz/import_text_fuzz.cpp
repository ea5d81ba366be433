// libFuzzer entry point for importing a text. The first byte chooses the
// options (bit 0: take the bytes as code page 437, bit 1: count columns
// without the markup); the rest is the text, and also a title. An imported
// text has a document's line ends and makes a package whenever its size
// fits; an imported title fits the title row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "document/make_package.hpp"
#include "document/text_import.hpp"

namespace {

// Every line ends in CR LF, and no CR, LF or zero byte stands anywhere else.
bool has_document_line_ends(std::span<const std::uint8_t> text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0) return false;
        if (text[i] == folivex::CR && (i + 1 == text.size() || text[i + 1] != folivex::LF)) return false;
        if (text[i] == folivex::LF && (i == 0 || text[i - 1] != folivex::CR)) return false;
    }
    return text.empty() || text.back() == folivex::LF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    folivex::ImportOptions options{.code_page_437 = (data[0] & 1) != 0, .markup = (data[0] & 2) == 0};
    std::span<const std::uint8_t> bytes(data + 1, size - 1);

    if (auto text = folivex::import_text(bytes, options); text && !text.value->empty()) {
        const auto& imported = *text.value;
        if (!has_document_line_ends(imported)) __builtin_trap();
        auto lines = static_cast<std::size_t>(std::count(imported.begin(), imported.end(), folivex::LF));
        bool fits = lines + 1 < 0x8000 &&
                    folivex::text_address + imported.size() + 2 * (lines + 1) <= folivex::package_limit;
        auto package = folivex::make_package(imported, "", 0x1F);
        if (fits != static_cast<bool>(package)) __builtin_trap();
        if (package && !folivex::check_package(*package.value)) __builtin_trap();
    }

    std::string_view title(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto imported = folivex::import_title(title)) {
        if (!folivex::centred_title(*imported.value)) __builtin_trap();
    }
    return 0;
}
