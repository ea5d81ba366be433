// The web back end under a page of the test's own: a clock that moves only
// when the viewer sleeps, keys typed at given moments, and a record of what
// the back end asked of the page. The viewer must sleep, not spin, while it
// waits; auto-scroll must step on the page's clock; T must offer downloads,
// LPT1 and LPT2 the print dialog, and "~/X" must start nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/code_page_437.hpp"
#include "document/text_import.hpp"
#include "pc/live/bios_clock.hpp"
#include "pc/model/pc_keys.hpp"
#include "pc/web/web_pc.hpp"
#include "picture/cell_look.hpp"
#include "play.hpp"
#include "run/power_switch.hpp"

namespace folivex {
namespace {

using testing::doc;

struct TypedAt {
    double at;  // milliseconds on the page's clock
    std::vector<KeyEvent> keys;
};

// Keys of a text, as typed.
std::vector<KeyEvent> text(std::string_view s) {
    std::vector<KeyEvent> keys;
    for (char c : s) keys.push_back(*keys::typed(c));
    return keys;
}

class FakePage : public Browser {
public:
    explicit FakePage(std::vector<TypedAt> script) : script_(std::move(script)) {}

    Milliseconds now() override { return clock; }
    std::uint64_t time_of_day_at_start() override { return 3'600'000'000; }  // one o'clock

    // Time passes only here: to the deadline, or to the next keys. With no
    // keys left, time runs on to a second after the last one, and then the
    // page is closed.
    void wait(std::optional<Milliseconds> until, Waiting what) override {
        waits.push_back(until);
        waiting_for.push_back(what);
        if (!pending_.empty()) return;
        if (next_ == script_.size()) {
            double closed = script_.empty() ? 0 : script_.back().at + 1000;
            if (!until || *until > closed) throw MachineStopped{};
            clock = std::max(clock, *until);
            return;
        }
        const TypedAt& next = script_[next_];
        if (until && *until < next.at) {
            clock = std::max(clock, *until);
            return;
        }
        clock = std::max(clock, next.at);
        pending_ = next.keys;
        ++next_;
    }
    std::vector<KeyEvent> typed_keys() override { return std::exchange(pending_, {}); }

    void show(const std::uint8_t* rgba, PixelRect r) override {
        shown.push_back(r);
        picture.assign(rgba, rgba + WebScreen::width * WebScreen::height * 4);
    }
    void show_text(const std::string& rows) override { texts.push_back(rows); }
    void show_cursor(std::optional<CursorMark> c) override { cursors.push_back(c); }
    void offer_download(const std::string& name, std::span<const std::uint8_t> bytes) override {
        downloads.emplace_back(name, std::string(bytes.begin(), bytes.end()));
    }
    void print(const std::string& t) override { printed.push_back(t); }
    void bell() override { ++bells; }

    double clock = 0;
    std::vector<std::optional<Milliseconds>> waits;
    std::vector<Waiting> waiting_for;
    std::vector<PixelRect> shown;
    std::vector<std::uint8_t> picture;
    std::vector<std::optional<CursorMark>> cursors;
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> downloads;
    std::vector<std::string> printed;
    int bells = 0;

private:
    std::vector<TypedAt> script_;
    std::size_t next_ = 0;
    std::vector<KeyEvent> pending_;
};

// The viewer on the web back end until the page has no more keys.
struct WebRun {
    FakePage page;
    WebPc pc{page};

    WebRun(const DocumentPackage& package, std::vector<TypedAt> script) : page(std::move(script)) {
        Viewer viewer(pc, package);
        run_viewer(viewer);
    }
    std::string row(int r) const {
        std::string s;
        for (int c = 0; c < 80; ++c) s += static_cast<char>(pc.model().character_at(r, c));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
};

DocumentPackage numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
    return doc(text);
}

TEST(WebPc, SleepsUntilAKeyWhileTheViewerWaits) {
    WebRun run(numbered_lines(100), {{1000, {keys::page_down}}, {5000, {keys::page_down}}});
    // Three waits for a key, each without a deadline: nothing wakes the viewer
    // but the keys (the cursor blinks in the page by itself).
    ASSERT_EQ(run.page.waits.size(), 3u);
    for (auto w : run.page.waits) EXPECT_FALSE(w.has_value());
    for (auto what : run.page.waiting_for) EXPECT_EQ(what, Browser::Waiting::key);
    EXPECT_EQ(run.row(1), "line 47");
    // The first picture is the whole screen, the pages after it only the
    // rows that changed.
    ASSERT_EQ(run.page.shown.size(), 3u);
    EXPECT_EQ(run.page.shown[0], (PixelRect{0, 0, 720, 400}));
    EXPECT_EQ(run.page.shown[1].y, 16);
    EXPECT_LT(run.page.shown[1].height, 400);
    ASSERT_FALSE(run.page.cursors.empty());
    EXPECT_TRUE(run.page.cursors.front().has_value());
}

TEST(WebPc, TheCanvasShowsTheCellsAsTheRendererDrawsThem) {
    WebRun run(doc("~1Ehello~#1 world\nx\n"), {{10, {keys::down}}});
    picture::TextScreen screen = run.pc.text_screen();
    picture::PictureOptions options;
    options.cursor = false;
    auto expected = picture::render_screen(screen, options);
    for (int y = 0; y < WebScreen::height; y += 7)
        for (int x = 0; x < WebScreen::width; x += 5) {
            std::uint32_t colour = picture::vga_palette[expected.at(x, y)];
            const std::uint8_t* p = &run.page.picture[(static_cast<std::size_t>(y) * WebScreen::width + x) * 4];
            ASSERT_EQ((std::uint32_t{p[0]} << 16 | p[1] << 8 | p[2]), colour) << x << "," << y;
            ASSERT_EQ(p[3], 0xFF);
        }
    ASSERT_TRUE(run.page.cursors.back());
    auto cursor = *run.page.cursors.back();
    EXPECT_EQ(cursor.row, run.pc.model().cursor().row);
    EXPECT_EQ(cursor.colour, picture::vga_palette[run.pc.model().attribute_at(cursor.row, cursor.column) & 0x0F]);
}

TEST(WebPc, TheRowsGoToThePageAsTextWhenACharacterChanges) {
    // Up at the top changes nothing; the page hears of the rows twice.
    std::string text = "caf\x82 \xB3 ~0Eyellow\n";
    for (int i = 0; i < 40; ++i) text += "more\n";
    WebRun run(doc(text), {{10, {keys::up}}, {20, {keys::page_down}}});
    ASSERT_EQ(run.page.texts.size(), 2u);
    std::string rows = run.page.texts.back();
    ASSERT_EQ(std::count(rows.begin(), rows.end(), '\n'), 25);
    std::string expected;
    for (int r = 0; r < 25; ++r) expected += glyphs_utf8(run.row(r) + std::string(80 - run.row(r).size(), ' ')) + "\n";
    EXPECT_EQ(rows, expected);
    EXPECT_NE(run.page.texts.front().find("caf\u00e9 \u2502 yellow"), std::string::npos) << run.page.texts.front();
}

TEST(WebPc, AutoScrollStepsOnThePagesClockAndSleepsToEachTick) {
    // Ctrl+S at 1 s, Space to pause at 6 s, Space to go on at 20 s, Esc at 21 s.
    WebRun run(numbered_lines(200), {{1000, {*keys::ctrl_letter('S')}},
                                     {6000, {keys::space}},
                                     {20000, {keys::space}},
                                     {21000, {keys::esc}}});
    // A line every 8 ticks, at the multiples of 8 in the count. A key that
    // comes during a wait is seen after the step that ends the wait: one
    // more step before the pause, and one more before Esc ends the run.
    BiosClock clock(3'600'000'000);
    auto steps_between = [&](double from_ms, double to_ms) {
        auto ticks = [&](double ms) { return clock.count_at(static_cast<std::uint64_t>(ms * 1000)) / 8; };
        return static_cast<int>(ticks(to_ms) - ticks(from_ms));
    };
    int steps = steps_between(1000, 6000) + 1 + steps_between(20000, 21000) + 1;
    EXPECT_EQ(run.row(1), "line " + std::to_string(1 + steps));
    // The run slept to each tick: about one wait a tick while it ran (with up
    // to 8 ticks more to the step after each key, and a wait for each key),
    // none through the pause but the one that waited for the key.
    int ticks_running = static_cast<int>(clock.count_at(6'000'000) - clock.count_at(1'000'000) +
                                         clock.count_at(21'000'000) - clock.count_at(20'000'000));
    EXPECT_LE(static_cast<int>(run.page.waits.size()), ticks_running + 2 * 8 + 8);
    EXPECT_GE(static_cast<int>(run.page.waits.size()), ticks_running);
    for (std::size_t i = 1; i < run.page.waits.size(); ++i)
        if (auto w = run.page.waits[i]) {
            EXPECT_EQ(run.page.waiting_for[i], Browser::Waiting::tick);
            auto at = static_cast<std::uint64_t>(std::llround(*w * 1000));
            EXPECT_EQ(clock.next_tick_after(at - 1), at) << "a wait that ends at no tick: " << *w;
        }
}

TEST(WebPc, WritesOfTheDocumentBecomeDownloadsAndPrintJobs) {
    auto package = numbered_lines(3);
    std::vector<TypedAt> script = {{10, {*keys::typed('t')}}, {20, text("C:\\SAVED\\LINES.TXT")},
                                   {30, {keys::enter}},      {40, {*keys::typed('t')}},
                                   {50, {keys::end}},        {60, text("LPT2")},
                                   {70, {keys::enter}},      {80, {*keys::typed('t')}},
                                   {90, {keys::end}},        {100, text("C:\\")},
                                   {110, {keys::enter}}};
    WebRun run(package, script);
    std::string text_bytes(package.text.begin(), package.text.end());
    ASSERT_EQ(run.page.downloads.size(), 1u);
    EXPECT_EQ(run.page.downloads[0].first, "LINES.TXT");
    EXPECT_EQ(run.page.downloads[0].second, text_bytes);
    ASSERT_EQ(run.page.printed.size(), 1u);
    EXPECT_EQ(run.page.printed[0], "line 1\nline 2\nline 3\n");
    // A name with nothing to save under: nothing offered, and the bell.
    EXPECT_EQ(run.page.bells, 1);
    EXPECT_EQ(run.row(1), "line 1");
}

TEST(WebPc, ACommandLineRunsNothingButThePauseFollows) {
    // The screen is cleared, the message printed and a key awaited...
    WebRun waiting(doc("~/X{DIR}\nnext\n"), {});
    EXPECT_EQ(waiting.row(1), "Press any key to continue.......");
    EXPECT_EQ(waiting.pc.model().attribute_at(0, 0), 0x1F);
    // ...and after the key the document is back; nothing was started.
    WebRun answered(doc("~/X{DIR}\nnext\n"), {{10, {*keys::typed('x')}}});
    EXPECT_EQ(answered.row(2), "next");
    EXPECT_EQ(waiting.pc.machine().programs.runs().size() + answered.pc.machine().programs.runs().size(), 0u);
    EXPECT_TRUE(answered.pc.machine().programs.environment_block()[0] == 0);  // no COMSPEC, no entry at all
    // A program asked for all the same, by any path, is refused.
    const std::uint8_t tail[] = {6, '/', 'C', ' ', 'D', 'I', 'R', '\r'};
    EXPECT_EQ(answered.pc.machine().programs.execute("C:\\COMMAND.COM", tail).error, dos_error::access_denied);
}

}  // namespace
}  // namespace folivex
