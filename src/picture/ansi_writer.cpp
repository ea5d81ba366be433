#include "picture/ansi_writer.hpp"


#include "picture/cell_look.hpp"

namespace folivex::picture {

namespace {

// PC colour order to ANSI's: red and blue change places.
int ansi_colour(std::uint8_t colour) {
    return (colour & 0x02) | (colour & 0x01) << 2 | (colour & 0x04) >> 2;
}

void code_page_437_glyph(std::string& out, std::uint8_t character) {
    switch (character) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case 0x1A: case 0x1B: out += ' '; break;
    default: out += static_cast<char>(character); break;
    }
}

// The rendition the SGR sequences have set.
struct Pen {
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool blink = false;  // SGR 5: blink, or in iCE colour a bright background
    bool underline = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

Pen pen_for(const CellLook& look) { return {look.foreground, look.background, look.blinks, look.underline}; }

class SgrWriter {
public:
    explicit SgrWriter(bool terminal) : terminal_(terminal) {}

    // SGR 0. ANSI-art viewers then draw light grey on black; a terminal
    // draws its own colours, which may be any.
    void reset(std::string& out) {
        out += "\x1b[0m";
        pen_ = Pen{};
        if (terminal_) pen_.foreground = pen_.background = unknown_colour;
    }

    // Sets the pen with as few parameters as it can.
    void set(std::string& out, const Pen& want) {
        if (want == pen_) return;
        std::string params;
        auto add = [&params](int p) {
            if (!params.empty()) params += ';';
            params += std::to_string(p);
        };
        bool bright_off = !terminal_ && (pen_.foreground & 8) && !(want.foreground & 8);
        bool bright_back_off = !terminal_ && (pen_.background & 8) && !(want.background & 8);
        if (bright_off || bright_back_off || (pen_.blink && !want.blink) ||
            (pen_.underline && !want.underline)) {
            add(0);
            pen_.blink = pen_.underline = false;
            if (!terminal_) pen_.foreground = 7, pen_.background = 0;
            else pen_.foreground = pen_.background = unknown_colour;
        }
        if (want.underline && !pen_.underline) add(4);
        if (terminal_) {
            if (want.blink && !pen_.blink) add(5);
            if (want.foreground != pen_.foreground)
                add(((want.foreground & 8) ? 90 : 30) + ansi_colour(want.foreground & 7));
            if (want.background != pen_.background)
                add(((want.background & 8) ? 100 : 40) + ansi_colour(want.background & 7));
        } else {
            if ((want.foreground & 8) && !(pen_.foreground & 8)) add(1);
            if ((want.blink || (want.background & 8)) && !(pen_.blink || (pen_.background & 8))) add(5);
            if ((want.foreground & 7) != (pen_.foreground & 7)) add(30 + ansi_colour(want.foreground & 7));
            if ((want.background & 7) != (pen_.background & 7)) add(40 + ansi_colour(want.background & 7));
        }
        pen_ = want;
        if (!params.empty()) out += "\x1b[" + params + "m";
    }

private:
    static constexpr std::uint8_t unknown_colour = 0xFF;
    bool terminal_;
    Pen pen_;
};

bool blank_glyph(std::uint8_t character) { return character == ' ' || character == 0x00 || character == 0xFF; }

void put_le(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put_text(std::vector<std::uint8_t>& out, std::size_t at, const std::string& text, std::size_t size,
              std::uint8_t pad) {
    for (std::size_t i = 0; i < size; ++i)
        out[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : pad;
}

// The record of an ANSI file (its width and height in the type fields) or
// of a BIN (its width in half characters as its file type).
std::vector<std::uint8_t> sauce_record(std::uint32_t file_size, const AnsiOptions& options, bool binary) {
    std::vector<std::uint8_t> r(sauce::size, ' ');
    put_text(r, 0, "SAUCE00", 7, ' ');
    put_text(r, sauce::title, options.title, sauce::title_size, ' ');
    // The author and group fields stay blank.
    put_text(r, sauce::date, options.date, 8, ' ');
    put_le(r, sauce::file_size, file_size, 4);
    if (binary) {
        r[sauce::data_type] = sauce::binary_text;
        r[sauce::file_type] = screen_columns / 2;
        put_le(r, sauce::width, 0, 8);  // the four type fields
    } else {
        r[sauce::data_type] = sauce::character;
        r[sauce::file_type] = 1;  // ANSi
        put_le(r, sauce::width, screen_columns, 2);
        put_le(r, sauce::height, screen_rows, 2);
        put_le(r, 100, 0, 4);  // the third and fourth type fields
    }
    r[104] = 0;            // no comment lines
    r[sauce::flags] = static_cast<std::uint8_t>((options.blink ? 0 : sauce::ice_colours) |
                                                (options.nine_dot ? sauce::nine_pixel_font
                                                                  : sauce::eight_pixel_font));
    put_text(r, sauce::font, "IBM VGA", 22, 0);
    return r;
}

// The end-of-file byte and the record after the file's bytes.
void with_record(std::vector<std::uint8_t>& bytes, const AnsiOptions& options, bool binary) {
    auto size = static_cast<std::uint32_t>(bytes.size());
    bytes.push_back(0x1A);
    auto record = sauce_record(size, options, binary);
    bytes.insert(bytes.end(), record.begin(), record.end());
}

}  // namespace

std::vector<std::uint8_t> ansi_bytes(const TextScreen& screen, const AnsiOptions& options) {
    const bool terminal = options.glyphs != nullptr;
    GlyphWriter glyph = terminal ? options.glyphs : code_page_437_glyph;
    SgrWriter sgr(terminal);
    std::string out;
    sgr.reset(out);
    for (int r = 0; r < screen_rows; ++r) {
        int end = screen_columns;
        if (!terminal) {
            // Black blanks at the end of a row need not be written.
            while (end > 0 && blank_glyph(screen.character(r, end - 1))) {
                CellLook look = look_of(screen.attribute(r, end - 1), screen.mode, options.blink);
                if (look.background != 0 || look.underline) break;
                --end;
            }
        }
        for (int c = 0; c < end; ++c) {
            sgr.set(out, pen_for(look_of(screen.attribute(r, c), screen.mode, options.blink)));
            glyph(out, screen.character(r, c));
        }
        if (terminal) {
            sgr.reset(out);
            out += '\n';
        } else if (end < screen_columns && r + 1 < screen_rows) {
            out += "\r\n";
        }
    }
    if (!terminal) sgr.reset(out);
    std::vector<std::uint8_t> bytes(out.begin(), out.end());
    if (terminal) return bytes;
    with_record(bytes, options, false);
    return bytes;
}

std::vector<std::uint8_t> bin_bytes(const TextScreen& screen, const AnsiOptions& options) {
    std::vector<std::uint8_t> bytes(screen.video.begin(), screen.video.end());
    with_record(bytes, options, true);
    return bytes;
}

}  // namespace folivex::picture
