#include "picture/gif_writer.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "picture/cell_look.hpp"
#include "picture/gif_lzw.hpp"
#include "picture/vga_font.hpp"

namespace folivex::picture {

namespace {

constexpr int longest_delay = 0xFFFF;  // a GIF frame's delay is 16 bits
constexpr int palette_bits = 4;        // 16 colours

std::int64_t centiseconds(std::uint64_t ticks) {
    return std::llround(static_cast<double>(ticks) * 100.0 / ticks_per_second);
}

std::int64_t blink_boundary(std::int64_t phase) {
    return std::llround(static_cast<double>(phase) * blink_phase_seconds * 100.0);
}

// One GIF frame: a rectangle of the picture with its pixels.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<GifPixelType> pixels;
    int transparent = NO_TRANSPARENT_COLOR;
    std::int64_t delay = 0;  // centiseconds
};

int hand_on(GifFileType* gif, const GifByteType* data, int length) {
    (*static_cast<const GifWriter::Sink*>(gif->UserData))({data, static_cast<std::size_t>(length)});
    return length;
}

// A GIF file being written, with the 16 VGA colours as its colour table.
class GifStream {
public:
    GifStream(int width, int height, bool loop, GifWriter::Sink sink) : sink_(std::move(sink)) {
        int error = 0;
        gif_ = EGifOpen(&sink_, hand_on, &error);
        if (!gif_) fail(error);
        try {
            start(width, height, loop);
        } catch (...) {
            EGifCloseFile(gif_, nullptr);
            throw;
        }
    }
    GifStream(const GifStream&) = delete;
    GifStream& operator=(const GifStream&) = delete;
    ~GifStream() {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }

    void put(GifFrame& f) {
        // A delay longer than a frame can hold goes on in frames that change
        // nothing: one transparent pixel each.
        std::int64_t first = std::min<std::int64_t>(f.delay, longest_delay);
        put_one(f, static_cast<int>(first));
        for (std::int64_t rest = f.delay - first; rest > 0; rest -= longest_delay) {
            GifFrame hold{0, 0, 1, 1, {0}, 0, 0};
            put_one(hold, static_cast<int>(std::min<std::int64_t>(rest, longest_delay)));
        }
    }

    void finish() {
        int error = 0;
        GifFileType* gif = gif_;
        gif_ = nullptr;
        if (EGifCloseFile(gif, &error) != GIF_OK) fail(error);
    }

private:
    void start(int width, int height, bool loop) {
        EGifSetGifVersion(gif_, true);
        GifColorType colours[16];
        for (int i = 0; i < 16; ++i)
            colours[i] = {static_cast<GifByteType>(vga_palette[i] >> 16),
                          static_cast<GifByteType>(vga_palette[i] >> 8),
                          static_cast<GifByteType>(vga_palette[i])};
        std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(16, colours),
                                                                       GifFreeMapObject);
        check(EGifPutScreenDesc(gif_, width, height, 8, 0, map.get()));
        if (!loop) return;
        GifByteType for_ever[3] = {1, 0, 0};
        check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
        check(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0"));
        check(EGifPutExtensionBlock(gif_, 3, for_ever));
        check(EGifPutExtensionTrailer(gif_));
    }
    void put_one(GifFrame& f, int delay) {
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, f.transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension));
        check(EGifPutImageDesc(gif_, f.left, f.top, f.width, f.height, false, nullptr));
        // The pixels go in compressed by our own encoder, a table look-up a
        // pixel; giflib writes the code size before them and the end after.
        std::vector<std::uint8_t> blocks = gif_lzw_blocks(f.pixels, palette_bits);
        for (std::size_t at = 0; at < blocks.size(); at += blocks[at] + 1u)
            check(at == 0 ? EGifPutCode(gif_, palette_bits, &blocks[at]) : EGifPutCodeNext(gif_, &blocks[at]));
        check(EGifPutCodeNext(gif_, nullptr));
    }
    void check(int result) {
        if (result != GIF_OK) fail(gif_->Error);
    }
    [[noreturn]] static void fail(int error) {
        const char* why = GifErrorString(error);
        throw std::runtime_error(std::string("giflib: ") + (why ? why : "failed"));
    }

    GifWriter::Sink sink_;
    GifFileType* gif_ = nullptr;
};

// The frame that turns `shown` into `next`, or nothing when they are equal:
// the rectangle that changed, as it is or with its unchanged pixels
// transparent, whichever has fewer colour changes from pixel to pixel, row
// after row (what the compressed size follows most closely: runs of one
// colour and repeated patterns are what LZW packs well). A scroll is smaller
// as it is, its rows being glyphs over one background; a few changes far
// apart are smaller with the rest transparent.
std::optional<GifFrame> changes(const IndexedImage& shown, const IndexedImage& next) {
    const int width = next.width;
    auto row_of = [width](const IndexedImage& image, int y) {
        return image.pixels.data() + static_cast<std::size_t>(y) * width;
    };
    int top = 0, bottom = next.height - 1;
    while (top <= bottom && std::memcmp(row_of(shown, top), row_of(next, top), width) == 0) ++top;
    if (top > bottom) return std::nullopt;
    while (std::memcmp(row_of(shown, bottom), row_of(next, bottom), width) == 0) --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t *a = row_of(shown, y), *b = row_of(next, y);
        int x = 0;
        while (x < left && a[x] == b[x]) ++x;
        left = std::min(left, x);
        x = width - 1;
        while (x > right && a[x] == b[x]) --x;
        right = std::max(right, x);
    }

    GifFrame frame{left, top, right - left + 1, bottom - top + 1, {}, NO_TRANSPARENT_COLOR, 0};
    const int frame_width = frame.width;
    frame.pixels.resize(static_cast<std::size_t>(frame_width) * frame.height);
    std::array<bool, 16> used{};
    std::size_t as_is_changes = 0;
    GifPixelType* out = frame.pixels.data();
    GifPixelType before = next.pixels[static_cast<std::size_t>(top) * width + left];
    for (int y = top; y <= bottom; ++y, out += frame_width) {
        const std::uint8_t *a = row_of(shown, y) + left, *b = row_of(next, y) + left;
        for (int x = 0; x < frame_width; ++x) {
            out[x] = b[x];
            used[b[x] & 15] |= a[x] != b[x];
            as_is_changes += b[x] != before;
            before = b[x];
        }
    }
    auto unused = std::find(used.begin(), used.end(), false);
    if (unused == used.end()) return frame;

    // The same count for the pixels that stay made transparent, before
    // making them so.
    const auto clear = static_cast<GifPixelType>(unused - used.begin());
    auto seen = [&](const std::uint8_t* a, const std::uint8_t* b, int x) {
        return a[x] == b[x] ? clear : b[x];
    };
    std::size_t see_through_changes = 0;
    before = seen(row_of(shown, top) + left, row_of(next, top) + left, 0);
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t *a = row_of(shown, y) + left, *b = row_of(next, y) + left;
        for (int x = 0; x < frame_width; ++x) {
            GifPixelType p = seen(a, b, x);
            see_through_changes += p != before;
            before = p;
        }
    }
    if (see_through_changes >= as_is_changes) return frame;
    frame.transparent = clear;
    out = frame.pixels.data();
    for (int y = top; y <= bottom; ++y, out += frame_width) {
        const std::uint8_t *a = row_of(shown, y) + left, *b = row_of(next, y) + left;
        for (int x = 0; x < frame_width; ++x) out[x] = seen(a, b, x);
    }
    return frame;
}

GifFrame whole(const IndexedImage& image) {
    return {0, 0, image.width, image.height,
            std::vector<GifPixelType>(image.pixels.begin(), image.pixels.end()),
            NO_TRANSPARENT_COLOR, 0};
}

}  // namespace

// The screens as they come: each is kept until the next one shows whether
// it was the last, and the frame on its way out until the next picture
// shows how long it stays.
struct GifWriter::State {
    State(const PictureOptions& o, Sink sink)
        : options(o),
          stream(cell_width(o) * screen_columns * o.scale, glyph_height * screen_rows * o.scale, true,
                 std::move(sink)) {}

    // One screen, in each phase of the blink it goes through.
    void screen(const AnimationFrame& frame, bool last) {
        std::int64_t start = centiseconds(ticks);
        ticks += frame.ticks;
        std::int64_t end = centiseconds(ticks);
        if (last && frame.ticks == 0) end = start + final_hold_centiseconds;
        drawn[0] = drawn[1] = IndexedImage{};
        if (!shows_blinking(frame.screen, options) || end == start) {
            picture(frame.screen, true, end - start, last);
            return;
        }
        // The blink runs on its own clock from the start of the run.
        auto phase = static_cast<std::int64_t>(static_cast<double>(start) / (blink_phase_seconds * 100.0));
        while (phase > 0 && blink_boundary(phase) > start) --phase;
        while (blink_boundary(phase + 1) <= start) ++phase;
        for (std::int64_t from = start; from < end; ++phase) {
            std::int64_t to = std::min(end, blink_boundary(phase + 1));
            picture(frame.screen, phase % 2 == 0, to - from, last && to == end);
            from = to;
        }
    }

    // A picture shown for `time` centiseconds.
    void picture(const TextScreen& screen, bool blink_on, std::int64_t time, bool last) {
        IndexedImage& image = drawn[blink_on ? 1 : 0];
        if (image.pixels.empty()) image = render_screen(screen, options, blink_on);
        if (!pending) {
            if (time < shortest_delay_centiseconds && !last) {
                carried += time;
                return;
            }
            pending = whole(image);
            pending->delay = time + std::exchange(carried, 0);
            shown = image;
            return;
        }
        std::optional<GifFrame> frame = changes(shown, image);
        if (!frame) {
            pending->delay += time;
            return;
        }
        if (time < shortest_delay_centiseconds && !last) {
            carried += time;
            return;
        }
        stream.put(*pending);
        pending = std::move(*frame);
        pending->delay = time + std::exchange(carried, 0);
        shown = image;
    }

    PictureOptions options;
    GifStream stream;
    std::optional<AnimationFrame> latest;  // not yet drawn: it may be the last
    std::uint64_t ticks = 0;               // the time of the screens drawn
    IndexedImage drawn[2];                 // the screen being drawn, off and on
    IndexedImage shown;                    // the picture the GIF shows so far
    std::optional<GifFrame> pending;       // its frame, its delay still growing
    std::int64_t carried = 0;              // the time of pictures too short to show
};

GifWriter::GifWriter(const PictureOptions& options, Sink sink)
    : state_(std::make_unique<State>(options, std::move(sink))) {}

GifWriter::~GifWriter() = default;

void GifWriter::add(const AnimationFrame& frame) {
    if (state_->latest) state_->screen(*state_->latest, false);
    state_->latest = frame;
}

void GifWriter::finish() {
    State& s = *state_;
    if (!s.latest) throw std::runtime_error("an animation needs a screen");
    s.screen(*s.latest, true);
    s.latest.reset();
    s.pending->delay = std::max<std::int64_t>(s.pending->delay + s.carried, shortest_delay_centiseconds);
    s.stream.put(*s.pending);
    s.stream.finish();
}

std::vector<std::uint8_t> gif_bytes(const Animation& animation, const PictureOptions& options) {
    std::vector<std::uint8_t> bytes;
    GifWriter writer(options, [&bytes](std::span<const std::uint8_t> b) { bytes.insert(bytes.end(), b.begin(), b.end()); });
    for (const AnimationFrame& frame : animation) writer.add(frame);
    writer.finish();
    return bytes;
}

}  // namespace folivex::picture
