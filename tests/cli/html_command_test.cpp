// folivex html as a user runs it: the page of the hint sheet, of a text and
// of a document executable, each carrying its document and titled by it,
// and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "cli/run_folivex.hpp"
#include "document/carried_document.hpp"
#include "document/image.hpp"
#include "document/make_package.hpp"
#include "pc/web/html_page.hpp"
#include "scratch_folder.hpp"

namespace folivex {
namespace {

using testing::run_folivex;
using testing::ScratchFolder;

// The base64 between the document's script tags, as bytes.
std::vector<std::uint8_t> carried_document_of(const std::string& page) {
    // The search string has to match the page's opening tag character for character; when it is
    // absent the result is an empty vector.
    const std::string open = "<script type=\"application/octet-stream\" id=\"document\">";
    std::size_t from = page.find(open);
    if (from == std::string::npos) return {};
    from += open.size();
    // The closing tag is looked for from the end of the opening one, so that the end of an earlier
    // script on the page is not taken for it.
    std::string text = page.substr(from, page.find("</script>", from) - from);
    std::vector<std::uint8_t> bytes;
    // `count` is the number of bits read but not yet put out. "TVo=" shows the steps: T (19) and V
    // (21) make 12 bits, whose upper 8 are 77, 'M', with 4 left; o (40) makes 10 bits, giving 90,
    // 'Z', with 2 left, which are dropped.
    unsigned bits = 0;
    int count = 0;
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (char c : text) {
        auto v = digits.find(c);
        // Padding and line breaks are no base64 digits and add no bits.
        if (v == std::string::npos) continue;
        bits = bits << 6 | static_cast<unsigned>(v);
        // Bits already put out stay in `bits`; the cast to one byte cuts them off, and the shift
        // uses `count` after its 8 are taken away.
        if ((count += 6) >= 8) bytes.push_back(static_cast<std::uint8_t>(bits >> (count -= 8)));
    }
    return bytes;
}

// Gives the title as it stands in the HTML, entities included, so expected values are written
// escaped. The 7 is the length of the opening tag; the page must have one.
std::string title_tag(const std::string& page) {
    std::size_t from = page.find("<title>") + 7;
    return page.substr(from, page.find("</title>") - from);
}

TEST(HtmlCommand, WritesOnePageThatCarriesTheHintSheet) {
    ScratchFolder scratch;
    // No DOCUMENT is named and the folder is empty, so the text on the page can only be the
    // program's own.
    auto out = run_folivex("html -o page.html", scratch.name());
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "");
    std::string page = scratch.read("page.html");
    EXPECT_EQ(title_tag(page), "Karrowmere - The Sunken Abbey: Hints and Walkthrough");
    auto document = read_executable(carried_document_of(page));
    ASSERT_TRUE(document) << document.error;
    auto text = carried_file("hint_sheet.txt");
    EXPECT_EQ(document.value->package.text, std::vector<std::uint8_t>(text.begin(), text.end()));
    // Everything is inline: no script, style or picture from elsewhere.
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("href="), std::string::npos);
    // Wider than the two attributes above: it also finds an address in a style or in a script.
    EXPECT_EQ(page.find("http"), std::string::npos);
}

TEST(HtmlCommand, TakesATextOrAnExecutableAndATitleForThePage) {
    ScratchFolder scratch;
    scratch.write_text("notes.txt", "first\nsecond\n");
    // The title row differs from both file names, so the checks below can tell which one a page
    // took its title from.
    ASSERT_EQ(run_folivex("make notes.txt -o NOTES.EXE --title \"Row title\"", scratch.name()).status, 0);

    ASSERT_EQ(run_folivex("html notes.txt -o text.html", scratch.name()).status, 0);
    std::string page = scratch.read("text.html");
    EXPECT_EQ(title_tag(page), "notes.txt");
    auto document = read_executable(carried_document_of(page));
    ASSERT_TRUE(document) << document.error;
    EXPECT_EQ(title_text(document.value->package.title_line), "notes.txt");
    // The file has 13 bytes, and each of its two line ends gains a CR: 13 + 2 = 15.
    EXPECT_EQ(document.value->package.text.size(), 15u);  // CR LF line ends

    // An executable keeps its own title row; --title names the page only.
    ASSERT_EQ(run_folivex("html NOTES.EXE -o exe.html", scratch.name()).status, 0);
    EXPECT_EQ(title_tag(scratch.read("exe.html")), "Row title");
    ASSERT_EQ(run_folivex("html NOTES.EXE --title \"Tips & tricks\" -o named.html", scratch.name()).status, 0);
    page = scratch.read("named.html");
    EXPECT_EQ(title_tag(page), "Tips &amp; tricks");
    // Equal bytes show that the title given for the page did not reach the executable inside it.
    EXPECT_EQ(carried_document_of(page), carried_document_of(scratch.read("exe.html")));
}

TEST(HtmlCommand, RefusesWhatMakesNoPage) {
    ScratchFolder scratch;
    // Only the two signature bytes of a DOS executable are there, so the file is taken by its
    // start but holds no document.
    std::vector<std::uint8_t> not_a_document(200, 0);
    not_a_document[0] = 'M', not_a_document[1] = 'Z';
    scratch.write("OTHER.EXE", not_a_document);
    struct Case {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"html", "folivex: html needs -o and the page's file name\n"},
        {"html -o", "folivex: --output needs a value: the page to write (.html) (folivex html --help gives the options)\n"},
        {"html --engine 8086 -o p.html", "folivex: unknown option --engine (folivex html --help gives the options)\n"},
        {"html a.txt b.txt -o p.html", "folivex: unexpected argument b.txt: html takes one DOCUMENT (folivex html --help gives the options)\n"},
        {"html missing.txt -o p.html", ""},
        {"html OTHER.EXE -o p.html", ""},
    };
    for (const auto& c : cases) {
        auto out = run_folivex(c.arguments, scratch.name());
        EXPECT_EQ(out.status, 2) << c.arguments;
        // An empty message leaves the wording open; the error must then only carry the program's
        // prefix.
        if (!c.message.empty()) {
            EXPECT_EQ(out.err, c.message) << c.arguments;
        } else {
            EXPECT_NE(out.err.find("folivex: "), std::string::npos) << c.arguments;
        }
        // The cases share one folder, so a page left by one of them would fail those after it too.
        EXPECT_FALSE(scratch.has("p.html")) << c.arguments;
    }
    EXPECT_NE(run_folivex("html OTHER.EXE -o p.html", scratch.name()).err.find("OTHER.EXE: "), std::string::npos);
}

}  // namespace
}  // namespace folivex
