// The markup scanner reads a line as the renderer draws it: what it says a
// line shows is what the viewer shows, and it finds every sequence with its
// line and column, telling those a writer likely did not mean.
#include <gtest/gtest.h>

#include <string>

#include "document/markup_scan.hpp"
#include "play.hpp"

namespace folivex {
namespace {

std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The events of a text as "COLUMN TEXT" (with a ! for one likely not
// meant), one line's events after another.
std::string events_of(const std::string& text) {
    std::string out;
    for (const MarkupEvent& e : scan_markup(bytes(text)))
        out += (out.empty() ? "" : " ") + std::to_string(e.line) + ":" + std::to_string(e.column) + e.text +
               (e.escape.unlikely ? "!" : "");
    return out;
}

// What the scanner says the line shows.
std::string shown_by_scanner(const std::string& line) {
    std::string shown;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] != '~') {
            shown += line[i++];
            continue;
        }
        MarkupEscape escape = read_markup(bytes(line), i);
        if (escape.columns == 1) shown += escape.bytes == 2 ? line[i + 1] : '~';
        i += escape.bytes;
    }
    return shown;
}

TEST(MarkupScan, FindsEverySequenceAndWhatIsLikelyNotMeant) {
    struct Case {
        std::string line;
        const char* events;
    } cases[] = {
        {"see ~/notes and ~/.bashrc", "1:5~/n! 1:17~/.!"},
        {"~1Ecolour ~#1 label ~4x ~~ ~{ ~G", "1:1~1E 1:11~#1 1:21~4! 1:25~~ 1:28~{"},
        {"~/Fhelp ~/F{help} ~/H{title", "1:1~/Fh! 1:9~/F{help} 1:19~/H{title!"},
        {"~/O hidden ~/N ~/S ~/9 ~/q", "1:1~/O 1:12~/N 1:16~/S 1:20~/9 1:24~/q!"},
        {"end ~", ""},
        {"end ~/", "1:5~/!"},
        {"end ~#", "1:5~#!"},
        {"~~~a", "1:1~~ 1:3~a!"},
        {"~/{find me} ~/X{ls}", "1:1~/{find me} 1:13~/X{ls}"},
    };
    for (const auto& c : cases) EXPECT_EQ(events_of(c.line + "\r\n"), c.events) << c.line;
    EXPECT_EQ(events_of("one\r\ntwo ~/n\r\n\r\n~12\r\n"), "2:5~/n! 4:1~12");
    EXPECT_EQ(events_of("lf only ~/n\nnext ~/m"), "1:9~/n! 2:6~/m!");
}

// The viewer draws what the scanner says a line shows, for lines whose
// markup does not act.
TEST(MarkupScan, ReadsALineAsTheViewerDrawsIt) {
    for (const std::string line : {"see ~/notes and ~/.bashrc", "~1Ecolour ~#1 label ~4x ~~ ~{ ~G ~",
                                   "~/Fhelp ~/F{help} and after", "~~~a ~a~ ~/q~/", "~9~99 ~/{x} z", "a ~#"}) {
        auto screen = testing::play(testing::doc(line + "\n"), "", 3);
        std::string shown = shown_by_scanner(line);
        EXPECT_EQ(screen.row(1), shown.substr(0, shown.find_last_not_of(' ') + 1)) << line;
    }
}

}  // namespace
}  // namespace folivex
