// The page's printed text and the labels its bar offers, from the markup of
// small documents.
#include <gtest/gtest.h>

#include "pc/web/page_text.hpp"
#include "play.hpp"

namespace folivex {
namespace {

// Colour codes vanish with their two hex digits, while an unknown code and a tilde at the line's
// end stay as typed. In the hidden-text row the first line keeps its line end, the line hidden
// from end to end leaves no blank line, and the third prints only what follows the code that shows
// text again.
TEST(PageText, PrintsTheLinesAsTheViewerShowsThemWithoutHiddenText) {
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"plain\nlines\n", "plain\nlines\n"},
        {"~1Ecolour~4F and ~~ tilde ~{ brace ~x ~\n", "colour and ~ tilde { brace ~x ~\n"},
        {"a~#1 label, a digit ~7 alone\n", "a label, a digit 7 alone\n"},
        {"~/Fhelp ~/F{help} ~/H{title} ~/{find} ~/X{DIR} ~/S~/3 end\n", "elp      end\n"},  // F drops the byte after it
        {"shown ~/Ohidden\nhidden line\nstill ~/Nshown again\n", "shown \nshown again\n"},
        {"line with a long tail " "0123456789012345678901234567890123456789012345678901234567890123456789\n",
         "line with a long tail 0123456789012345678901234567890123456789012345678901234567890123456789\n"},
        {"caf\x82 \xB3\n", "caf\xC3\xA9 \xE2\x94\x82\n"},
        {"\n\nafter two blanks\n", "\n\nafter two blanks\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(printed_text(testing::doc(c.text)), c.printed) << c.text;
}

// Each label counts once however often it is used, and 0 stands for the tenth key, so it comes
// last: 0, 3, 3, 1 gives "130". The doubled tilde is a printed tilde, which leaves the #2 after it
// plain text.
TEST(PageText, LabelsInUseInTheOrderOfTheFunctionKeys) {
    EXPECT_EQ(labels_in_use(testing::doc("~#0 ten ~#3 three\n~#3 again ~#1 one ~~#2 not one\n")), "130");
    EXPECT_EQ(labels_in_use(testing::doc("no labels ~#x\n")), "");
}

}  // namespace
}  // namespace folivex
