// The page writer: the page's marks filled once each, the title escaped, the
// document carried as base64, and no page without the viewer's module.
#include <gtest/gtest.h>

#include "base/code_page_437.hpp"
#include "document/make_package.hpp"
#include "pc/web/html_page.hpp"
#include "play.hpp"

namespace folivex {
namespace {

// Takes a string_view, so a plain literal ends at its first zero byte; the base64 case with a zero
// inside needs the sv suffix.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(HtmlPage, FillsEachMarkOnceAndEscapesTheTitle) {
    const std::vector<std::uint8_t> module = bytes("wasm");
    // The page script holds a title mark of its own, which must come out untouched: text put in
    // for one mark is not searched for further marks.
    PageParts parts{"<title>@TITLE@</title><d>@DOCUMENT@</d><s>@PAGE_SCRIPT@</s><v>@VIEWER_SCRIPT@</v>"
                    "<m>@VIEWER_MODULE@</m>",
                    "page(\"@TITLE@\")", "viewer()", module};
    auto page = html_page(parts, bytes("MZ\x01"), "Tips & <Tricks> \"1\"");
    ASSERT_TRUE(page) << page.error;
    EXPECT_EQ(*page.value, "<title>Tips &amp; &lt;Tricks&gt; &quot;1&quot;</title><d>TVoB</d>"
                           "<s>page(\"@TITLE@\")</s><v>viewer()</v><m>d2FzbQ==</m>");
}

TEST(HtmlPage, IsRefusedWithoutTheViewersModuleOrWithAScriptThatEndsItsTag) {
    const std::vector<std::uint8_t> module = bytes("wasm");
    auto without = html_page({"@VIEWER_SCRIPT@", "", "", {}}, bytes("MZ"), "t");
    ASSERT_FALSE(without);
    EXPECT_NE(without.error.find("built without Emscripten"), std::string::npos);
    EXPECT_NE(without.error.find("./setup"), std::string::npos);
    // A viewer script without the module's bytes is refused too.
    EXPECT_FALSE(html_page({"@VIEWER_SCRIPT@", "", "viewer()", {}}, bytes("MZ"), "t"));
    // The module is given here, so the refusal comes from the script: an HTML parser ends the
    // element at the closing tag even inside a quoted JavaScript string.
    EXPECT_FALSE(html_page({"@VIEWER_SCRIPT@", "", "a = '</script>'", module}, bytes("MZ"), "t"));
}

TEST(HtmlPage, Base64) {
    using namespace std::string_view_literals;
    // One, two and three bytes end in two, one and no padding signs. In the last row FF FE FD
    // splits into 63, 63, 59 and 61, and the zero byte left over gives AA==.
    struct Case {
        std::string_view in, out;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xff\xfe\xfd\x00"sv, "//79AA=="}};
    for (auto c : cases) EXPECT_EQ(base64(bytes(c.in)), c.out) << c.in;
}

TEST(HtmlPage, TheTitleIsTheDocumentsTitleRowAsUtf8) {
    auto title = [](const DocumentPackage& p) { return glyphs_utf8(title_text(p.title_line)); };
    EXPECT_EQ(title(testing::doc("x\n", "Caf\x82 notes")), "Caf\xc3\xa9 notes");
    EXPECT_EQ(title(testing::doc("x\n", "")), "");
}

}  // namespace
}  // namespace folivex
