// The document's web page in headless Chromium, opened from a file URL and
// typed at as a person types: after each key script the screen in the
// page's video memory (read through the page's test hook) must be the
// screen folivex play shows for the same keys, cell for cell, with the
// cursor; a screenshot must show those cells in their colours; the screen
// must fit windows from a phone's to a desktop's whole and centred; the rows
// must be text that the browser finds and copies, with its own keys left to
// it; the address must keep the place; swipes and the bar of keys must type;
// printing must print the shown text; T must offer the text as a download,
// LPT1 must reach the print dialog, and the page must cost next to nothing
// while nobody types.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "cli/run_folivex.hpp"
#include "document/carried_document.hpp"
#include "base/code_page_437.hpp"
#include "document/text_import.hpp"
#include "picture/cell_look.hpp"
#include "picture/cell_renderer.hpp"
#include "picture/picture_decode.hpp"
#include "play.hpp"
#include "scratch_folder.hpp"
#include "web/chromium.hpp"

namespace folivex::web {
namespace {

using testing::ScratchFolder;
using namespace std::chrono_literals;

struct Shown {
    std::vector<std::uint8_t> video;
    int row = 0;
    int column = 0;
};

// The screen of a headless run in the same form.
Shown played(testing::Screen& s) {
    auto video = s.run.pc->video_memory();
    return {{video.begin(), video.end()}, s.cursor().row, s.cursor().column};
}

// The first cell where two screens differ, for the failure message.
std::string first_difference(const Shown& page, const Shown& play) {
    for (std::size_t i = 0; i < page.video.size() && i < play.video.size(); ++i)
        if (page.video[i] != play.video[i]) {
            char text[120];
            std::snprintf(text, sizeof text, "row %zu column %zu: the page has %02X, play %02X (%s)", i / 160,
                          i % 160 / 2, page.video[i], play.video[i], i % 2 ? "attribute" : "character");
            return text;
        }
    if (page.row != play.row || page.column != play.column)
        return "the cursor: the page has " + std::to_string(page.row) + "," + std::to_string(page.column) +
               ", play " + std::to_string(play.row) + "," + std::to_string(play.column);
    return "";
}

class WebPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchFolder;
        auto made = testing::run_folivex("html -o '" + scratch_->file("hint.html") + "'");
        ASSERT_EQ(made.status, 0) << made.err;
        std::string why;
        browser_ = Chromium::start(scratch_->path, why).release();
        ASSERT_NE(browser_, nullptr) << why;
    }
    static void TearDownTestSuite() {
        delete browser_;
        delete scratch_;
    }

    void SetUp() override {
        ASSERT_NE(browser_, nullptr);
        downloads_.emplace();
        page_ = std::make_unique<BrowserPage>(*browser_, scratch_->path / "hint.html", downloads_->path);
    }
    void TearDown() override { page_.reset(); }

    // Types the keys and waits until the viewer waits for the next one with
    // every key taken.
    void type(const std::string& keys) {
        page_->type(keys);
        ASSERT_TRUE(page_->wait_until("folivexPage.idle()", 10s)) << keys;
    }

    Shown shown() {
        Json video = page_->evaluate("folivexPage.video()");
        Json cursor = page_->evaluate("folivexPage.cursor()");
        return {video.get<std::vector<std::uint8_t>>(), cursor["row"], cursor["column"]};
    }

    void expect_as_played(const std::string& keys, const std::string& play_keys) {
        auto play = testing::play(carried_package(), play_keys);
        Shown page = shown(), expected = played(play);
        EXPECT_TRUE(page.video == expected.video && page.row == expected.row && page.column == expected.column)
            << "after " << keys << ": " << first_difference(page, expected);
    }

    static ScratchFolder* scratch_;
    static Chromium* browser_;
    std::optional<ScratchFolder> downloads_;
    std::unique_ptr<BrowserPage> page_;
};

ScratchFolder* WebPage::scratch_ = nullptr;
Chromium* WebPage::browser_ = nullptr;

TEST_F(WebPage, ShowsWhatPlayShowsAfterEachKeyScript) {
    const char* scripts[] = {
        "",
        "PgDn",
        "PgDn PgDn Up Right Right",
        "F1",
        "End Home",
        "\"f\" \"walk\" Enter \"c\"",
        "\"n\" \"100\" Enter",
        "\"n\" \"12\" Backspace \"5\" Enter",
        "\"S\" PgDn",
    };
    for (const char* keys : scripts) {
        page_.reset();
        page_ = std::make_unique<BrowserPage>(*browser_, scratch_->path / "hint.html", downloads_->path);
        type(keys);
        expect_as_played(keys, keys);
    }
}

TEST_F(WebPage, TheScreenshotShowsTheCellsInTheirColours) {
    type("PgDn \"f\" \"abbey\" Enter");
    Shown page = shown();
    Json box = page_->evaluate(
        "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
        " return [r.x, r.y, r.width, r.height]; })()");
    double x = box[0], y = box[1], width = box[2], height = box[3];
    int scale = static_cast<int>(width / 720);
    ASSERT_GE(scale, 1);
    ASSERT_EQ(width, 720.0 * scale) << "the screen is scaled by a whole number";
    ASSERT_EQ(height, 400.0 * scale);
    auto shot = testing::decode_png(page_->screenshot(x, y, width, height));
    ASSERT_EQ(shot.width, 720 * scale);
    // The whole page is kept for the README (build/web_artefacts/page.png).
    std::filesystem::create_directories(FOLIVEX_WEB_ARTEFACTS);
    Json size = page_->evaluate("[window.innerWidth, window.innerHeight]");
    auto whole = page_->screenshot(0, 0, size[0], size[1]);
    std::ofstream(std::filesystem::path(FOLIVEX_WEB_ARTEFACTS) / "page.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size()));

    picture::TextScreen screen;
    std::copy(page.video.begin(), page.video.end(), screen.video.begin());
    screen.cursor = {page.row, page.column, true};
    // Either phase of the blinks may be on the screen at the moment of the
    // shot; every other cell must be exactly as the renderer draws it.
    picture::PictureOptions on, off;
    off.cursor = false;
    auto with_cursor = picture::render_screen(screen, on);
    auto without = picture::render_screen(screen, off, false);
    int wrong_cells = 0;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            bool as_on = true, as_off = true;
            for (int py = 0; py < 16; ++py)
                for (int px = 0; px < 9; ++px) {
                    int ix = c * 9 + px, iy = r * 16 + py;
                    std::uint32_t seen = shot.at(ix * scale + scale / 2, iy * scale + scale / 2);
                    as_on &= seen == picture::vga_palette[with_cursor.at(ix, iy)];
                    as_off &= seen == picture::vga_palette[without.at(ix, iy)];
                }
            if (!as_on && !as_off && ++wrong_cells <= 3)
                ADD_FAILURE() << "row " << r << " column " << c << " does not show its cell";
        }
    EXPECT_EQ(wrong_cells, 0);
}

TEST_F(WebPage, AutoScrollRunsOnTheClockAndPausesOnSpace) {
    page_->type("Ctrl+S");
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2500ms);
    type("Space");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A step every 8 ticks of 18.2 a second: the run moved about five lines.
    // Held against play after the same number of steps.
    Shown page = shown();
    int steps = -1;
    for (int n = 0; n <= 40 && steps < 0; ++n) {
        std::string keys = "Ctrl+S wait:" + std::to_string(8 * n + 4) + " Space";
        auto play = testing::play(carried_package(), keys);
        if (played(play).video == page.video) steps = n;
    }
    ASSERT_GE(steps, 1) << "the page's screen is no screen of an auto-scroll run";
    EXPECT_LE(steps, static_cast<int>(seconds * 18.2 / 8) + 1);
    // Paused, it stays where it is.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(shown().video, page.video);
}

TEST_F(WebPage, TOffersTheTextAsADownloadUnderTheTypedName) {
    type("\"t\" \"HINTS.TXT\" Enter");
    auto text = carried_file("hint_sheet.txt");
    ASSERT_EQ(text.size(), 12622u);
    ASSERT_TRUE(page_->wait_until("folivexPage.downloads.length === 1", 5s));
    for (int i = 0; i < 250 && !downloads_->has("HINTS.TXT"); ++i) std::this_thread::sleep_for(20ms);
    std::string saved = downloads_->read("HINTS.TXT");
    EXPECT_EQ(saved, std::string(text.begin(), text.end()));
    // The screen is the document again, as after play's T.
    ScratchFolder folder;
    auto script = parse_key_script("\"t\" \"HINTS.TXT\" Enter");
    auto pc = std::make_unique<VirtualPc>(*script.value);
    pc->set_folder(folder.name());
    testing::Screen play{run_headless(carried_package(), std::move(pc))};
    Shown page = shown(), expected = played(play);
    EXPECT_EQ(page.video, expected.video) << first_difference(page, expected);
}

TEST_F(WebPage, LptOneOpensThePrintDialogOnTheText) {
    page_->evaluate("window.print = () => { window.printCalls = (window.printCalls || 0) + 1; }");
    type("\"t\" \"LPT1\" Enter");
    ASSERT_TRUE(page_->wait_until("window.printCalls === 1", 5s));
    EXPECT_EQ(page_->evaluate("folivexPage.printed.length"), 1);
    EXPECT_EQ(page_->evaluate("folivexPage.printed[0]"), text_to_utf8(carried_file("hint_sheet.txt")));
    EXPECT_EQ(page_->evaluate("document.getElementById('printout').textContent"),
              text_to_utf8(carried_file("hint_sheet.txt")));
    expect_as_played("T LPT1 Enter", "\"t\" \"LPT1\" Enter");
}

TEST_F(WebPage, EscEndsTheViewerAndGivesTheKeysBackToTheBrowser) {
    page_->type("PgDn Esc");
    ASSERT_TRUE(page_->wait_until("folivexPage.ended", 5s));
    expect_as_played("PgDn Esc", "PgDn Esc");
    EXPECT_EQ(page_->evaluate("document.getElementById('ended').hidden"), false);
    EXPECT_EQ(page_->evaluate("document.getElementById('ended').textContent"), "The document has ended. Read again");
}

TEST_F(WebPage, CostsNextToNothingWhileNobodyTypes) {
    double before = page_->busy_seconds();
    std::this_thread::sleep_for(10s);
    double busy = page_->busy_seconds() - before;
    std::printf("busy for %.4f s of 10 s with the page open and no key\n", busy);
    // A page that polled its keys or the clock would be busy most of the time.
    EXPECT_LT(busy, 0.2);
}

// The screen's box in CSS pixels and the window's size.
struct Box {
    double x, y, width, height, window_width, window_height;
};

Box screen_box(BrowserPage& page) {
    Json b = page.evaluate(
        "new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => {"
        " const r = document.getElementById('screen').getBoundingClientRect();"
        " const w = document.documentElement;"
        " done([r.x, r.y, r.width, r.height, Math.min(w.clientWidth, innerWidth), Math.min(w.clientHeight, innerHeight)]);"
        " })))");
    return {b[0], b[1], b[2], b[3], b[4], b[5]};
}

TEST_F(WebPage, TheScreenFitsEveryWindowWholeAndCentred) {
    struct Case {
        int width, height;
        double ratio;
        bool mobile;
        double whole;  // the whole number of device pixels a screen pixel takes, 0: smooth
    } cases[] = {
        {390, 844, 3, true, 0},     // a phone upright: 1.625 device pixels a screen pixel
        {844, 390, 3, true, 0},     // turned
        {390, 844, 3, true, 0},     // and back
        {600, 500, 1, false, 0},
        {800, 413, 1, false, 0},
        {1500, 1000, 1, false, 2},
        {1280, 720, 2, false, 0},
        {1920, 1080, 1, false, 2},
    };
    std::optional<Box> upright;
    for (const auto& c : cases) {
        page_->call("Emulation.setDeviceMetricsOverride", {{"width", c.width}, {"height", c.height},
                                                          {"deviceScaleFactor", c.ratio}, {"mobile", c.mobile}});
        Box b = screen_box(*page_);
        std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_GE(b.x, 0) << size;
        EXPECT_GE(b.y, 0) << size << ": the title row is cut";
        EXPECT_LE(b.x + b.width, b.window_width + 0.5) << size;
        EXPECT_LE(b.y + b.height, b.window_height + 0.5) << size;
        EXPECT_NEAR(b.x, b.window_width - b.x - b.width, 1) << size << ": centred";
        EXPECT_NEAR(b.width / b.height, 720.0 / 400, 0.01) << size;
        // The legend under it is in the window too, and the screen is not
        // needlessly small: it, or it and the legend, nearly fill one side.
        double legend_bottom = page_->evaluate("document.getElementById('keys').getBoundingClientRect().bottom");
        EXPECT_LE(legend_bottom, b.window_height + 0.5) << size;
        EXPECT_GT(std::max(b.width / b.window_width, (legend_bottom - b.y) / b.window_height), 0.75) << size;
        if (c.whole != 0) {
            EXPECT_DOUBLE_EQ(b.width * c.ratio, 720 * c.whole) << size;
        }
        if (c.width == 390 && !upright) upright = b;
        if (c.width == 390) {
            EXPECT_EQ(b.width, upright->width) << "after turning the phone and back";
        }
    }
}

TEST_F(WebPage, TheRowsAreTextToFindSelectAndCopyAndTheBrowserKeepsItsKeys) {
    type("PgDn");
    auto play = testing::play(carried_package(), "PgDn");
    Json rows = page_->evaluate("Array.from(document.querySelectorAll('#rows div'), (d) => d.textContent)");
    ASSERT_EQ(rows.size(), 25u);
    for (int r = 0; r < 25; ++r) {
        std::string expected;
        for (int c = 0; c < 80; ++c) expected += glyph_utf8(play.run.pc->character_at(r, c));
        EXPECT_EQ(rows[r], expected) << "row " << r;
    }
    EXPECT_EQ(page_->evaluate("document.querySelectorAll('#rows div')[24].getAttribute('aria-live')"), "polite");
    // The browser's find finds a word of the screen and selects it.
    std::string row5 = rows[5];
    std::string word = row5.substr(row5.find_first_not_of(' '), row5.find(' ', row5.find_first_not_of(' ')) - row5.find_first_not_of(' '));
    ASSERT_GE(word.size(), 3u);
    EXPECT_EQ(page_->evaluate("getSelection().removeAllRanges(), window.find(" + Json(word).dump() + ")"), true) << word;
    EXPECT_EQ(page_->evaluate("getSelection().toString()"), word);
    // Ctrl+F, Ctrl+C, Ctrl+A and Ctrl+P are the browser's: the viewer opens no prompt.
    for (const char* letter : {"F", "C", "A", "P"})
        page_->press(std::string("Key") + letter, std::string(1, char(letter[0] + 32)), letter[0], 2);
    type("");
    expect_as_played("Ctrl+F Ctrl+C", "PgDn");
}

TEST_F(WebPage, TheAddressKeepsThePlaceAndReadAgainOpensThere) {
    page_.reset();
    page_ = std::make_unique<BrowserPage>(*browser_, scratch_->path / "hint.html", downloads_->path, "#line=200");
    expect_as_played("#line=200", "\"n\" \"200\" Enter");
    type("PgUp Right");
    EXPECT_EQ(page_->evaluate("location.hash"), "#line=177&col=21");
    type("Home");
    EXPECT_EQ(page_->evaluate("location.hash"), "") << "the top needs no fragment";
    type("Right");
    EXPECT_EQ(page_->evaluate("location.hash"), "#line=1&col=21");
    page_->type("Esc");
    ASSERT_TRUE(page_->wait_until("folivexPage.ended", 5s));
    page_->evaluate("document.getElementById('again').click()");
    ASSERT_TRUE(page_->wait_until(
        "window.folivexPage && !folivexPage.ended && folivexPage.memory !== null && folivexPage.idle()", 20s));
    expect_as_played("Read again", "Right");
}

TEST_F(WebPage, SwipesScrollAndTheBarTypesIntoThePrompts) {
    page_->call("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 1}});
    Box b = screen_box(*page_);
    auto swipe = [&](double from, double to) {
        double x = b.x + b.width / 2;
        page_->call("Input.dispatchTouchEvent", {{"type", "touchStart"}, {"touchPoints", {{{"x", x}, {"y", from}}}}});
        page_->call("Input.dispatchTouchEvent", {{"type", "touchMove"}, {"touchPoints", {{{"x", x}, {"y", to}}}}});
        page_->call("Input.dispatchTouchEvent", {{"type", "touchEnd"}, {"touchPoints", Json::array()}});
        ASSERT_TRUE(page_->wait_until("folivexPage.idle()", 10s));
    };
    double row = b.height / 25;
    swipe(b.y + row * 20, b.y + row * 17);  // three rows up: three lines on
    expect_as_played("a swipe of three rows", "Down Down Down");
    swipe(b.y + row * 22, b.y + row * 2);   // most of the screen: a page
    expect_as_played("a long swipe", "Down Down Down PgDn");
    EXPECT_EQ(page_->evaluate("document.getElementById('bar').hidden"), false);
    // N on the bar, the number in its field, Enter from the phone's keyboard.
    page_->evaluate("document.querySelector('#bar button[data-code=KeyN]').click()");
    EXPECT_EQ(page_->evaluate("document.activeElement.id"), "typing");
    page_->evaluate("const f = document.getElementById('typing'); f.value = '100'; f.dispatchEvent(new Event('input'));"
                    "f.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))");
    type("");
    expect_as_played("N 100 Enter on the bar", "Down Down Down PgDn \"n\" \"100\" Enter");
}

// Documents of their own, each on a page made from its text.
class WebPageOfAText : public ::testing::Test {
protected:
    void open(const std::string& text, const std::string& fragment = "") {
        scratch_.write_text("document.txt", text);
        auto made = testing::run_folivex("html '" + scratch_.file("document.txt") + "' --title Document -o '" +
                                         scratch_.file("document.html") + "'");
        ASSERT_EQ(made.status, 0) << made.err;
        std::string why;
        browser_ = Chromium::start(scratch_.path, why);
        ASSERT_NE(browser_, nullptr) << why;
        page_ = std::make_unique<BrowserPage>(*browser_, scratch_.path / "document.html", scratch_.path, fragment);
    }
    void expect_as_played(const std::string& text, const std::string& play_keys) {
        Json video = page_->evaluate("folivexPage.video()");
        auto play = testing::play(testing::doc(text, "Document"), play_keys);
        Shown expected = played(play), seen{video.get<std::vector<std::uint8_t>>(), 0, 0};
        EXPECT_EQ(seen.video, expected.video) << first_difference(seen, expected);
    }

    ScratchFolder scratch_;
    std::unique_ptr<Chromium> browser_;
    std::unique_ptr<BrowserPage> page_;
};

TEST_F(WebPageOfAText, PrintingThePagePrintsTheTextAsTheViewerShowsIt) {
    std::string text = "~1Etitle~#2 line\nshown ~/Osecret\nall secret\n~/Nshown again\n";
    open(text, "#label=2");
    expect_as_played(text, "F2");
    page_->call("Emulation.setEmulatedMedia", {{"media", "print"}});
    EXPECT_EQ(page_->evaluate("getComputedStyle(document.getElementById('printout')).display"), "block");
    EXPECT_EQ(page_->evaluate("getComputedStyle(document.getElementById('display')).display"), "none");
    EXPECT_EQ(page_->evaluate("document.getElementById('printout').textContent"), "title line\nshown \nshown again\n");
    // The bar offers the labels in use.
    EXPECT_EQ(page_->evaluate("Array.from(document.querySelectorAll('#bar button'), (b) => b.textContent).join(' ')"),
              "PgUp PgDn Home End F C N T F2 Esc");
}

TEST_F(WebPageOfAText, RunsNoCommandButShowsTheMessageAndWaits) {
    std::string text = "~/X{DIR}\nsecond line\n";
    open(text);
    EXPECT_EQ(page_->evaluate("document.title"), "Document");
    expect_as_played(text, "");
    // play's machine has an interpreter and lists the run; the page's has none.
    EXPECT_EQ(testing::play(testing::doc(text, "Document"), "").run.pc->runs().size(), 1u);
}

TEST_F(WebPageOfAText, SleepsInAPauseThatAnAutoScrollStepDraws) {
    // Auto-scroll from the first line; the pause comes into view on the
    // fourth step and waits for a key deep inside the step's drawing.
    std::string text = "~/S start\n";
    for (int i = 1; i <= 40; ++i) text += (i == 26 ? "~/W pause " : "line ") + std::to_string(i) + "\n";
    open(text);
    ASSERT_TRUE(page_->wait_until("folivexPage.idle()", 20s));
    expect_as_played(text, "wait:100");
    page_->type("Esc");
    ASSERT_TRUE(page_->wait_until("folivexPage.ended", 5s));
    expect_as_played(text, "wait:100 Esc");
}

}  // namespace
}  // namespace folivex::web
