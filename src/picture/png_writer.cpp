/*
 * Encodes an indexed picture as a PNG in memory. libpng drives the work: it hands finished bytes
 * to append_bytes, which adds them to the result, and calls on_error when it fails. That callback
 * keeps the message and jumps back into png_bytes, where the structures are freed before the
 * exception is thrown.
 */
#include "picture/png_writer.hpp"

#include <png.h>

#include <stdexcept>
#include <string>

#include "picture/cell_look.hpp"

namespace folivex::picture {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given no flush function, libpng would use its own, which takes the output pointer for a FILE;
// here it is a vector.
void flush_nothing(png_structp) {}

// libpng reports errors through a longjmp; this turns them into an exception
// once the C structures are gone.
struct PngErrors {
    std::string message;
};

void on_error(png_structp png, png_const_charp message) {
    static_cast<PngErrors*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

std::vector<std::uint8_t> png_bytes(const IndexedImage& image) {
    std::vector<std::uint8_t> out;
    PngErrors errors;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, on_error, on_warning);
    if (!png) throw std::runtime_error("libpng cannot start");
    png_infop info = png_create_info_struct(png);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i].red = static_cast<png_byte>(vga_palette[i] >> 16);
        palette[i].green = static_cast<png_byte>(vga_palette[i] >> 8);
        palette[i].blue = static_cast<png_byte>(vga_palette[i]);
    }
    // The jump lands here a second time with a nonzero result. It runs no destructors, so objects
    // that need one are made before this line.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        throw std::runtime_error("libpng: " + errors.message);
    }
    png_set_write_fn(png, &out, append_bytes, flush_nothing);
    // A picture of 0 x 0 fails here, as libpng refuses a zero width or height.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // Pixels 1 and 15 become the byte 1Fh, the left one in the high half.
    png_set_packing(png);  // one palette index a byte in, two a byte out
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, &image.pixels[static_cast<std::size_t>(y) * image.width]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace folivex::picture
