// Test helpers: PNG and GIF files decoded with the libraries that wrote
// them, to 0xRRGGBB pixels.
#pragma once

#include <gif_lib.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "scratch_folder.hpp"

namespace folivex::testing {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Pixels run row by row from the top left, so in a picture 720 wide (0, 1) is pixel 720.
    // Nothing checks the range: an x past the width reads from the next row.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

inline RgbImage decode_png(std::span<const std::uint8_t> bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::runtime_error(std::string("not a PNG: ") + image.message);
    // Beginning the read sets the file's own format, so the wanted one goes in after it, and
    // before PNG_IMAGE_SIZE, which takes three bytes a pixel from it: 864,000 for 720 by 400.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error(std::string("bad PNG: ") + image.message);
    RgbImage out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        out.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return out;
}

struct GifFrameSeen {
    RgbImage picture;  // the whole picture once this frame is drawn
    int delay = 0;     // centiseconds
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle the frame stores
    int transparent = NO_TRANSPARENT_COLOR;
    int disposal = DISPOSAL_UNSPECIFIED;
};

struct GifSeen {
    int width = 0;
    int height = 0;
    bool loops = false;
    std::vector<GifFrameSeen> frames;
};

namespace gif_detail {
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};
// giflib's input callback. The count is cut to what is left, so the position never passes the end
// and the subtraction cannot wrap; once the data is used up it gives 0, which giflib takes as a
// failed read.
inline int read_bytes(GifFileType* gif, GifByteType* into, int length) {
    auto* r = static_cast<Reader*>(gif->UserData);
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), r->bytes.size() - r->at);
    std::memcpy(into, r->bytes.data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}
}  // namespace gif_detail

// Every frame drawn over the ones before it, as a viewer shows them.
inline GifSeen decode_gif(std::span<const std::uint8_t> bytes) {
    // giflib keeps the pointer to this reader as UserData and reads through it, so the reader and
    // the bytes must outlive the slurp.
    gif_detail::Reader reader{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, gif_detail::read_bytes, &error);
    if (!gif) throw std::runtime_error("not a GIF");
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        throw std::runtime_error("bad GIF");
    }
    GifSeen seen{gif->SWidth, gif->SHeight, false, {}};
    RgbImage canvas{gif->SWidth, gif->SHeight,
                    std::vector<std::uint32_t>(static_cast<std::size_t>(gif->SWidth) * gif->SHeight)};
    // The canvas is carried from frame to frame, black at first. The disposal mode is recorded for
    // the tests but not acted on, so the pictures are a viewer's where frames are left in place.
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = image.ExtensionBlocks[e];
            // Only the application's name is looked for; the loop count that follows it is not
            // read.
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
                seen.loops = true;
        }
        // A frame without a graphics control block leaves these values as they are: no delay, and
        // a transparent colour of -1, which no index can equal.
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                int index = image.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
                if (index == control.TransparentColor) continue;
                const GifColorType& c = map->Colors[index];
                // The raster covers the frame's rectangle only, so Left and Top shift it: pixel
                // (0, 0) of a frame at top 16 lands on canvas row 16.
                canvas.pixels[static_cast<std::size_t>(d.Top + y) * canvas.width + d.Left + x] =
                    std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
            }
        seen.frames.push_back({canvas, control.DelayTime, d.Left, d.Top, d.Width, d.Height,
                               control.TransparentColor, control.DisposalMode});
    }
    DGifCloseFile(gif, &error);
    return seen;
}

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::string text = read_file(path);
    return {text.begin(), text.end()};
}

}  // namespace folivex::testing
