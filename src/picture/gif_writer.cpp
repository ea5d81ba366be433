#include "picture/gif_writer.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "picture/cell_look.hpp"

namespace folivex::picture {

namespace {

constexpr int longest_delay = 0xFFFF;  // a GIF frame's delay is 16 bits

std::int64_t centiseconds(std::uint64_t ticks) {
    return std::llround(static_cast<double>(ticks) * 100.0 / ticks_per_second);
}

std::int64_t blink_boundary(std::int64_t phase) {
    return std::llround(static_cast<double>(phase) * blink_phase_seconds * 100.0);
}

// A part of the animation that shows one image: a screen in one phase of
// the blink.
struct Piece {
    std::size_t frame;
    bool blink_on;
    std::int64_t start;  // centiseconds from the start
    std::int64_t end;
};

std::vector<Piece> pieces_of(const Animation& animation, const PictureOptions& options) {
    std::vector<Piece> pieces;
    std::uint64_t ticks = 0;
    for (std::size_t i = 0; i < animation.size(); ++i) {
        std::int64_t start = centiseconds(ticks);
        ticks += animation[i].ticks;
        std::int64_t end = centiseconds(ticks);
        if (i + 1 == animation.size() && animation[i].ticks == 0) end = start + final_hold_centiseconds;
        if (!shows_blinking(animation[i].screen, options) || end == start) {
            pieces.push_back({i, true, start, end});
            continue;
        }
        // The blink runs on its own clock from the start of the run.
        auto phase = static_cast<std::int64_t>(static_cast<double>(start) / (blink_phase_seconds * 100.0));
        while (phase > 0 && blink_boundary(phase) > start) --phase;
        while (blink_boundary(phase + 1) <= start) ++phase;
        for (std::int64_t from = start; from < end; ++phase) {
            std::int64_t to = std::min(end, blink_boundary(phase + 1));
            pieces.push_back({i, phase % 2 == 0, from, to});
            from = to;
        }
    }
    return pieces;
}

// One GIF frame: a rectangle of the picture with its pixels.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<GifPixelType> pixels;
    int transparent = NO_TRANSPARENT_COLOR;
    std::int64_t delay = 0;  // centiseconds
};

int append_bytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// A GIF file being written, with the 16 VGA colours as its colour table.
class GifStream {
public:
    GifStream(int width, int height, bool loop) {
        int error = 0;
        gif_ = EGifOpen(&out_, append_bytes, &error);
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

    std::vector<std::uint8_t> finish() {
        int error = 0;
        GifFileType* gif = gif_;
        gif_ = nullptr;
        if (EGifCloseFile(gif, &error) != GIF_OK) fail(error);
        return std::move(out_);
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
        for (int y = 0; y < f.height; ++y)
            check(EGifPutLine(gif_, &f.pixels[static_cast<std::size_t>(y) * f.width], f.width));
    }
    void check(int result) {
        if (result != GIF_OK) fail(gif_->Error);
    }
    [[noreturn]] static void fail(int error) {
        const char* why = GifErrorString(error);
        throw std::runtime_error(std::string("giflib: ") + (why ? why : "failed"));
    }

    std::vector<std::uint8_t> out_;
    GifFileType* gif_ = nullptr;
};

// How often a pixel differs from the one before it, row after row: what the
// compressed size of a frame follows most closely (runs of one colour and
// repeated patterns are what LZW packs well).
std::size_t colour_changes(const GifFrame& f) {
    std::size_t n = 0;
    for (std::size_t i = 1; i < f.pixels.size(); ++i) n += f.pixels[i] != f.pixels[i - 1];
    return n;
}

// The frame that turns `shown` into `next`, or nothing when they are equal:
// the rectangle that changed, as it is or with its unchanged pixels
// transparent, whichever has fewer colour changes. (A scroll is smaller as
// it is, its rows being glyphs over one background; a few changes far apart
// are smaller with the rest transparent.)
std::optional<GifFrame> changes(const IndexedImage& shown, const IndexedImage& next) {
    int left = next.width, right = -1, top = next.height, bottom = -1;
    std::array<bool, 16> used{};
    for (int y = 0; y < next.height; ++y)
        for (int x = 0; x < next.width; ++x)
            if (shown.at(x, y) != next.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                used[next.at(x, y)] = true;
            }
    if (right < 0) return std::nullopt;
    GifFrame as_is{left, top, right - left + 1, bottom - top + 1, {}, NO_TRANSPARENT_COLOR, 0};
    as_is.pixels.reserve(static_cast<std::size_t>(as_is.width) * as_is.height);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) as_is.pixels.push_back(next.at(x, y));
    auto unused = std::find(used.begin(), used.end(), false);
    if (unused == used.end()) return as_is;
    GifFrame see_through = as_is;
    see_through.transparent = static_cast<int>(unused - used.begin());
    std::size_t i = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x, ++i)
            if (shown.at(x, y) == next.at(x, y))
                see_through.pixels[i] = static_cast<GifPixelType>(see_through.transparent);
    return colour_changes(see_through) < colour_changes(as_is) ? see_through : as_is;
}

GifFrame whole(const IndexedImage& image) {
    return {0, 0, image.width, image.height,
            std::vector<GifPixelType>(image.pixels.begin(), image.pixels.end()),
            NO_TRANSPARENT_COLOR, 0};
}

}  // namespace

std::vector<std::uint8_t> gif_bytes(const Animation& animation, const PictureOptions& options) {
    if (animation.empty()) throw std::runtime_error("an animation needs a screen");
    std::vector<Piece> pieces = pieces_of(animation, options);

    // Each screen is drawn once for each phase it shows.
    std::size_t drawn_frame = animation.size();
    IndexedImage drawn[2];
    auto image_of = [&](const Piece& p) -> const IndexedImage& {
        if (p.frame != drawn_frame) {
            drawn_frame = p.frame;
            drawn[0] = drawn[1] = IndexedImage{};
        }
        IndexedImage& image = drawn[p.blink_on ? 1 : 0];
        if (image.pixels.empty()) image = render_screen(animation[p.frame].screen, options, p.blink_on);
        return image;
    };

    IndexedImage shown = image_of(pieces[0]);
    GifStream encoder(shown.width, shown.height, true);
    GifFrame pending = whole(shown);
    pending.delay = pieces[0].end - pieces[0].start;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const IndexedImage& next = image_of(pieces[i]);
        std::optional<GifFrame> frame = changes(shown, next);
        if (!frame) {
            pending.delay += pieces[i].end - pieces[i].start;
            continue;
        }
        encoder.put(pending);
        pending = std::move(*frame);
        pending.delay = pieces[i].end - pieces[i].start;
        shown = next;
    }
    encoder.put(pending);
    return encoder.finish();
}

}  // namespace folivex::picture
