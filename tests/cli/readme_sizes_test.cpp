// The sizes the README gives, measured as a reader would measure them: the
// hint sheet's web page and its parts, and the pictures whose sizes it
// names. A number in the README that differs from the one measured fails,
// with the number to write there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "cli/run_folivex.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::run_folivex;
using testing::ScratchFolder;

// Line ends become blanks so that a pattern written with single blanks matches a sentence wherever
// it is wrapped. A README that cannot be opened gives an empty text, which then fails as a missing
// sentence.
std::string readme() {
    std::ifstream in(std::string(FOLIVEX_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    // A sentence may break over lines.
    std::string flat = text.str();
    for (char& c : flat)
        if (c == '\n') c = ' ';
    return flat;
}

// The README's numbers where the pattern's groups stand, commas dropped.
std::vector<long> numbers_in_readme(const std::string& pattern) {
    std::smatch found;
    // Read once and kept for the whole run. It must also outlive the match, because found holds
    // iterators into this string rather than copies.
    static const std::string text = readme();
    if (!std::regex_search(text, found, std::regex(pattern))) {
        ADD_FAILURE() << "the README has no sentence like " << pattern;
        // The empty result makes the size check in expect_readme_says fail too, before anything is
        // indexed.
        return {};
    }
    std::vector<long> numbers;
    // Group 0 is the whole sentence, so the numbers start at 1.
    for (std::size_t i = 1; i < found.size(); ++i) {
        std::string digits = found[i];
        // std::stol stops at the first character that is not a digit: "12,622" would be read as 12
        // if the comma stayed.
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        numbers.push_back(std::stol(digits));
    }
    return numbers;
}

std::string with_commas(long n) {
    std::string s = std::to_string(n);
    // Works from the right so that earlier insertions do not move later ones: 1234567 becomes
    // 1234,567 and then 1,234,567. The size is made signed because a short number starts at zero
    // or below, which must end the loop instead of wrapping round.
    for (int at = static_cast<int>(s.size()) - 3; at > 0; at -= 3) s.insert(static_cast<std::size_t>(at), ",");
    return s;
}

void expect_readme_says(const std::vector<long>& readme, const std::vector<long>& measured,
                        const std::vector<std::string>& what) {
    // The lists are matched by position, so measured and what must follow the order of the numbers
    // in the README's sentence.
    ASSERT_EQ(readme.size(), measured.size());
    for (std::size_t i = 0; i < measured.size(); ++i)
        EXPECT_EQ(readme[i], measured[i]) << what[i] << ": the README should say " << with_commas(measured[i]);
}

// Exactly one capture group, so that a pattern yields one number for each use of it, in order.
// Another group in a pattern would add an entry and must be non-capturing.
const std::string number = "([0-9][0-9,]*)";

// The text between two marks of the page.
std::string between(const std::string& page, const std::string& open, const std::string& close) {
    // The marks themselves are not part of the result. A missing opening mark gives an empty text;
    // a missing closing mark gives everything to the end of the page, as substr cuts an overlong
    // count.
    std::size_t from = page.find(open);
    if (from == std::string::npos) return "";
    from += open.size();
    return page.substr(from, page.find(close, from) - from);
}

TEST(ReadmeSizes, TheHintSheetsPageAndItsParts) {
    ScratchFolder scratch;
    auto made = run_folivex("html -o page.html", scratch.name());
    ASSERT_EQ(made.status, 0) << made.err;
    std::string page = scratch.read("page.html");
    auto module = between(page, "<script type=\"application/gzip\" id=\"viewer-module\">", "</script>").size();
    auto document = between(page, "<script type=\"application/octet-stream\" id=\"document\">", "</script>").size();
    // The loader is taken from the last script tag without attributes, since the page has a script
    // of its own as well. The line ends next to the tags are left out of its size.
    auto loader = between(page.substr(page.rfind("<script>")), "<script>\n", "\n</script>").size();
    auto unpacked = std::filesystem::file_size(std::filesystem::path(FOLIVEX_BINARY).parent_path() / "web" /
                                               "folivex_page.wasm");
    // Whatever is not one of the three parts, their tags included, so the four sizes add up to the
    // page. The unpacked module is a separate file and stays out of the sum.
    auto rest = page.size() - module - document - loader;
    expect_readme_says(
        numbers_in_readme("The hint sheet's page is " + number + " bytes: " + number +
                          " of them the module in base64 \\(" + number + " bytes unpacked\\), " + number +
                          " its loader script, " + number + " the document executable in base64, and " + number +
                          " the page and its own script"),
        {static_cast<long>(page.size()), static_cast<long>(module), static_cast<long>(unpacked),
         static_cast<long>(loader), static_cast<long>(document), static_cast<long>(rest)},
        {"the page", "the module in base64", "the module unpacked", "the loader", "the document in base64",
         "the page and its script"});
}

TEST(ReadmeSizes, ThePictures) {
    ScratchFolder scratch;
    std::string hundred;
    // One Down and two ticks for each round, as the README's sentence describes the run.
    for (int i = 0; i < 100; ++i) hundred += "Down wait:2 ";
    scratch.write_text("hundred.keys", hundred);
    // The PC clock ticks about 18.2 times a second, so 546 ticks are the 30 s of auto-scroll the
    // README speaks of.
    for (const char* arguments : {"shot -o first.png", "shot --keys-file hundred.keys -o hundred.gif",
                                  "shot --keys 'Ctrl+S wait:546' -o auto.gif"}) {
        auto made = run_folivex(arguments, scratch.name());
        ASSERT_EQ(made.status, 0) << arguments << ": " << made.err;
    }
    auto size = [&](const char* name) { return static_cast<long>(std::filesystem::file_size(scratch.path / name)); };
    expect_readme_says(
        numbers_in_readme("the PNG of the first screen is " + number + " bytes, the GIF of 100 keys of Down " +
                          "\\(a one-line scroll each, 2 ticks apart\\) " + number +
                          " bytes, and the GIF of 30 s of auto-scroll " + number + " bytes"),
        {size("first.png"), size("hundred.gif"), size("auto.gif")},
        {"the PNG of the first screen", "the GIF of 100 keys", "the GIF of 30 s of auto-scroll"});
}

}  // namespace
}  // namespace folivex
