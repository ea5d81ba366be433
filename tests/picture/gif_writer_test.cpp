#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "run/picture_capture.hpp"
#include "picture/gif_writer.hpp"
#include "picture/png_writer.hpp"
#include "picture/picture_decode.hpp"
#include "play.hpp"

namespace {

using namespace folivex;
namespace ft = folivex::testing;
using folivex::testing::decode_gif;
using folivex::testing::decode_png;
using folivex::testing::GifSeen;

std::string numbered_lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

RecordedRun recorded(const DocumentPackage& package, const std::string& keys) {
    auto script = parse_key_script(keys);
    EXPECT_TRUE(script) << script.error;
    return run_recorded(package, script ? *script.value : KeyScript{}, 3);
}

GifSeen gif_of(const picture::Animation& animation, picture::PictureOptions o = {}) {
    auto bytes = picture::gif_bytes(animation, o);
    return decode_gif(bytes);
}

ft::RgbImage png_of(const picture::TextScreen& screen) {
    auto bytes = picture::png_bytes(picture::render_screen(screen, {}));
    return decode_png(bytes);
}

TEST(GifPicture, OneFrameForEachScreenHeldUntilTheNext) {
    DocumentPackage package = ft::doc(numbered_lines(80));
    // Up at the top changes nothing, so its time belongs to the first screen.
    RecordedRun run = recorded(package, "Up wait:5 PgDn wait:18 PgDn wait:91 Down");
    ASSERT_EQ(run.animation.size(), 4u);
    const char* keys[] = {"", "PgDn", "PgDn PgDn", "PgDn PgDn Down"};
    for (int i = 0; i < 4; ++i) {
        ft::Screen want = ft::play(package, keys[i]);
        EXPECT_EQ(run.animation[i].screen.video, want.run.pc->video_memory()) << i;
        EXPECT_EQ(run.animation[i].screen.cursor.row, want.cursor().row) << i;
    }
    std::vector<std::uint32_t> ticks;
    for (const auto& f : run.animation) ticks.push_back(f.ticks);
    EXPECT_EQ(ticks, (std::vector<std::uint32_t>{5, 18, 91, 0}));

    GifSeen gif = gif_of(run.animation);
    EXPECT_EQ(gif.width, 720);
    EXPECT_EQ(gif.height, 400);
    EXPECT_TRUE(gif.loops);
    ASSERT_EQ(gif.frames.size(), 4u);
    // At 18.2 ticks a second: 5 ticks end at 0.27 s, 23 at 1.26 s, 114 at
    // 6.26 s; the last screen, which has no time of its own, is held 2 s.
    std::vector<int> delays;
    for (const auto& f : gif.frames) delays.push_back(f.delay);
    EXPECT_EQ(delays, (std::vector<int>{27, 99, 500, 200}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gif.frames[i].picture, png_of(run.animation[i].screen)) << i;
        EXPECT_EQ(gif.frames[i].disposal, DISPOSE_DO_NOT) << i;
    }
    // The title row stays, so a scroll stores the rows under it only.
    EXPECT_EQ(gif.frames[0].height, 400);
    EXPECT_GE(gif.frames[3].top, 16);
}

TEST(GifPicture, TheScreenLeftAtTheEndIsTheLastFrame) {
    RecordedRun run = recorded(ft::doc("one\n"), "Esc");
    ASSERT_EQ(run.animation.size(), 2u);
    EXPECT_EQ(run.animation[1].screen, run.last);
    EXPECT_EQ(run.last.cursor.row, 23);  // parked as DOS leaves it
    EXPECT_NE(run.animation[0].screen.video, run.animation[1].screen.video);
}

TEST(GifPicture, BlinkingCellsAlternateWhileNothingElseChanges) {
    // A blinking word, held 30 ticks (1.65 s).
    RecordedRun run = recorded(ft::doc("~8Eblink~1F and not\n"), "wait:30");
    ASSERT_EQ(run.animation.size(), 1u);
    GifSeen gif = gif_of(run.animation);
    ASSERT_GE(gif.frames.size(), 7u);
    int total = 0;
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        const auto& f = gif.frames[i];
        total += f.delay;
        if (i + 1 < gif.frames.size()) {
            EXPECT_NEAR(f.delay, 23, 1) << i;
        }
        // On in even frames, off in odd ones: the first cell of the word.
        bool on = i % 2 == 0;
        bool lit = false;
        for (int y = 16; y < 32; ++y)
            for (int x = 0; x < 9; ++x) lit = lit || f.picture.at(x, y) == 0xFFFF55;
        EXPECT_EQ(lit, on) << i;
        EXPECT_EQ(f.picture.at(5 * 9 + 4, 16 + 8), 0x0000AA) << i;  // the space after it
        if (i > 0) {
            EXPECT_LE(f.width * f.height, 5 * 9 * 16) << "only the word is stored";
        }
    }
    EXPECT_EQ(total, 165);

    picture::PictureOptions steady;
    steady.blink = false;
    EXPECT_EQ(gif_of(run.animation, steady).frames.size(), 1u);
}

TEST(GifPicture, TheBlinkKeepsItsOwnClockFromTheStartOfTheRun) {
    // A still screen for 10 ticks (0.55 s), then the blinking one for 20: its
    // first half-blink is the rest of the one that began at 0.46 s.
    RecordedRun run = recorded(ft::doc("~8Eblink\n"), "wait:30");
    picture::TextScreen still = run.last;
    for (std::size_t i = 1; i < still.video.size(); i += 2) still.video[i] &= 0x7F;
    still.video[80 * 2] = 'B';  // not the same picture as the blink's first half
    picture::Animation animation{{still, 10}, {run.last, 20}};
    std::vector<int> delays;
    for (const auto& f : gif_of(animation).frames) delays.push_back(f.delay);
    EXPECT_EQ(delays, (std::vector<int>{55, 13, 23, 23, 23, 23, 5}));
}

TEST(GifPicture, AHoldLongerThanAFrameCanTakeGoesOnInEmptyFrames) {
    // 20,000 ticks: 1,098.51 s, more than the 655.35 s of one frame.
    RecordedRun run = recorded(ft::doc("one\n"), "wait:20000");
    GifSeen gif = gif_of(run.animation);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delay, 65535);
    EXPECT_EQ(gif.frames[0].delay + gif.frames[1].delay, 109851);
    EXPECT_EQ(gif.frames[1].picture, gif.frames[0].picture);
}

TEST(GifPicture, AScreenShownForLessThanTwoHundredthsIsMergedIntoTheNext) {
    // Typed without waits: the first screen, the prompt and each letter have
    // no time of their own; the search's screen has the rest.
    RecordedRun run = recorded(ft::doc(numbered_lines(80)), "\"f\" \"line 4\" Enter wait:10 PgDn");
    ASSERT_GE(run.animation.size(), 8u);
    std::int64_t ticks = 0;
    for (const auto& f : run.animation) ticks += f.ticks;
    GifSeen gif = gif_of(run.animation);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].width * gif.frames[0].height, 720 * 400) << "the first frame is whole";
    EXPECT_EQ(gif.frames[0].picture, png_of(run.animation[run.animation.size() - 2].screen));
    EXPECT_EQ(gif.frames[0].delay, std::llround(ticks * 100 / picture::ticks_per_second));
    EXPECT_EQ(gif.frames[1].picture, png_of(run.last));
    EXPECT_EQ(gif.frames[1].delay, 200);

    // A blink's phase cut to one hundredth by a change goes to the next picture.
    RecordedRun blinking = recorded(ft::doc("~8Eblink\n"), "wait:30");
    picture::TextScreen still = blinking.last;
    still.video[80 * 2] = 'B';
    picture::Animation animation{{still, 4}, {blinking.last, 0}, {still, 20}};
    for (const auto& f : gif_of(animation).frames) EXPECT_GE(f.delay, 2);
}

TEST(GifPicture, NoisyScreensComeBackAsDrawn) {
    // Every character in every attribute: many codes, and the dictionary
    // starts over many times in each frame.
    picture::Animation animation(3);
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 2000; ++i) {
            animation[k].screen.video[i * 2] = static_cast<std::uint8_t>(i * (k + 7));
            animation[k].screen.video[i * 2 + 1] = static_cast<std::uint8_t>(i * 101 + k);
        }
        animation[k].ticks = 3;
    }
    picture::PictureOptions steady;
    steady.blink = false;
    GifSeen gif = decode_gif(picture::gif_bytes(animation, steady));
    ASSERT_EQ(gif.frames.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(gif.frames[k].picture, decode_png(picture::png_bytes(picture::render_screen(animation[k].screen, steady))))
            << k;
}

TEST(GifPicture, FramesAreWrittenAsTheScreensCome) {
    RecordedRun run = recorded(ft::doc(numbered_lines(80)), "wait:2 PgDn wait:2 PgDn wait:2 PgDn wait:2 PgUp");
    ASSERT_EQ(run.animation.size(), 5u);
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> written;
    picture::GifWriter writer({}, [&](std::span<const std::uint8_t> b) { bytes.insert(bytes.end(), b.begin(), b.end()); });
    for (const auto& f : run.animation) {
        writer.add(f);
        written.push_back(bytes.size());
    }
    writer.finish();
    // A screen waits for the next to know whether it is the last, and its
    // frame for the next picture to know its delay; then it is written.
    EXPECT_EQ(written[1], written[0]);
    EXPECT_GT(written[2], written[1]);
    EXPECT_GT(written[3], written[2]);
    EXPECT_GT(written[4], written[3]);
    EXPECT_EQ(bytes, picture::gif_bytes(run.animation, {}));
    EXPECT_EQ(decode_gif(bytes).frames.size(), 5u);
}

}  // namespace
