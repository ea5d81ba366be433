// folivex shot: the viewer on the virtual PC with a key script, as `play`
// runs it, and a picture of the screen it shows at the end (PNG, ANSI art,
// BIN) or an animated GIF of the whole run.
#include <CLI/CLI.hpp>

#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "cli/command.hpp"
#include "cli/output_name.hpp"
#include "cli/run_options.hpp"
#include "document/make_package.hpp"
#include "base/safe_write.hpp"
#include "base/code_page_437.hpp"
#include "run/gif_capture.hpp"
#include "run/picture_capture.hpp"
#include "picture/ansi_writer.hpp"
#include "picture/png_writer.hpp"

namespace folivex::cli {

namespace {

enum class Format { none, png, gif, ans, bin };

Format format_named(const std::string& name) {
    if (name == "png") return Format::png;
    if (name == "gif") return Format::gif;
    if (name == "ans") return Format::ans;
    if (name == "bin") return Format::bin;
    return Format::none;
}

Format format_of_file(const std::string& path) { return format_named(extension_of(path)); }

// What a file of the format is, for a note.
std::string_view picture_kind(Format format) {
    switch (format) {
    case Format::png: return "a PNG picture";
    case Format::gif: return "an animated GIF";
    case Format::ans: return "ANSI art";
    case Format::bin: return "a BIN picture";
    case Format::none: break;
    }
    return "";
}

// Today as CCYYMMDD, or the day of SOURCE_DATE_EPOCH when that is set, so
// that a picture can be made again byte for byte.
std::string today() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) now = std::strtoll(epoch, nullptr, 10);
    std::tm day{};
    gmtime_r(&now, &day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return text;
}

void utf8_glyph(std::string& out, std::uint8_t character) { append_utf8(out, code_page_437[character]); }

struct ShotOptions {
    RunOptions run;
    picture::PictureOptions picture;
    std::string out_path;
    std::string format_name;
    std::string blink;
    bool utf8 = false;
    bool eight_dot = false;
    int scale = 1;
};

int shot(ShotOptions& o, const CLI::App& app) {
    if (auto checked = o.run.check(); !checked) return fail(checked.error);
    RunOptions& run_options = o.run;
    picture::PictureOptions& picture_options = o.picture;
    const std::string& out_path = o.out_path;
    bool utf8 = o.utf8;
    Format format = Format::none;
    if (app.count("--format")) {
        format = format_named(o.format_name);
        if (format == Format::none) return fail("--format needs png, gif, ans or bin");
    }
    if (app.count("--blink")) {
        if (o.blink != "on" && o.blink != "off") return fail("--blink needs on or off");
        picture_options.blink = o.blink == "on";
    }
    bool scaled = app.count("--scale") > 0;
    if (scaled && (o.scale < 1 || o.scale > 16)) return fail("--scale needs a whole number from 1 to 16");
    picture_options.scale = o.scale;
    if (o.eight_dot) picture_options.nine_dot = false;
    if (out_path.empty()) return fail("shot needs -o and the picture's file name");
    if (format == Format::none) format = format_of_file(out_path);
    if (format == Format::none)
        return fail("cannot tell the picture format of " + out_path +
                    ": name it .png, .gif, .ans or .bin, or give --format");
    // A name that is one of the inputs is refused before the run, and so
    // gets no note about its extension.
    if (auto checked = run_options.inputs().check_output(out_path); !checked) return fail(checked.error);
    if (app.count("--format")) note_other_extension(out_path, {o.format_name}, picture_kind(format));
    if (utf8 && format != Format::ans) return fail("--utf8 is for ANSI pictures (.ans)");
    if (scaled && format != Format::png && format != Format::gif)
        return fail("--scale is for PNG and GIF pictures");

    auto script = run_options.script();
    if (!script) return fail(script.error);
    auto package = run_options.document.open();
    if (!package) return fail(package.error);
    auto prepare = [&](Machine& machine) { start_program(machine, run_options.document); };
    if (format == Format::gif) {
        auto written = write_gif_of_run(*package.value, std::move(*script.value), run_options.mode, picture_options,
                                      out_path, run_options.inputs(), prepare);
        return written ? 0 : fail(written.error);
    }
    // Only the last screen is drawn: the frames are let go as they come.
    RecordedRun recorded = run_recorded(*package.value, std::move(*script.value), run_options.mode,
                                        [](const picture::AnimationFrame&) {}, prepare);

    std::vector<std::uint8_t> bytes;
    switch (format) {
    case Format::png:
        bytes = picture::png_bytes(picture::render_screen(recorded.last, picture_options));
        break;
    case Format::gif: break;  // written above, as the run goes
    case Format::ans:
    case Format::bin: {
        picture::AnsiOptions ansi;
        ansi.blink = picture_options.blink;
        ansi.nine_dot = picture_options.nine_dot;
        ansi.title = title_text(package.value->title_line);  // as SAUCE keeps it
        ansi.date = today();
        if (utf8) ansi.glyphs = utf8_glyph;
        bytes = format == Format::ans ? picture::ansi_bytes(recorded.last, ansi)
                                      : picture::bin_bytes(recorded.last, ansi);
        break;
    }
    case Format::none: break;
    }
    if (auto written = write_file_safely(out_path, bytes, run_options.inputs()); !written) return fail(written.error);
    return 0;
}

}  // namespace

Run define_shot(CLI::App& app) {
    auto o = std::make_shared<ShotOptions>();
    o->run.document.note_acting_markup = true;
    o->run.add_to(app, false);
    app.add_option("-o,--output", o->out_path, "the picture to write: .png, .gif, .ans or .bin");
    app.add_option("--format", o->format_name, "png, gif, ans or bin, whatever the name's extension");
    app.add_option("--blink", o->blink, "on (blinking cells in the half that shows them) or off (bright backgrounds)");
    app.add_flag("--no-cursor", [o](std::int64_t) { o->picture.cursor = false; }, "leave the cursor out");
    app.add_option("--scale", o->scale, "draw every pixel N x N, 1 to 16 (PNG and GIF)");
    app.add_flag("--8dot", o->eight_dot, "cells of 8 x 16 pixels instead of 9 x 16");
    app.add_flag("--utf8", o->utf8, "ANSI art as UTF-8 glyphs for a modern terminal, without the SAUCE record");
    return [o, &app] { return shot(*o, app); };
}

}  // namespace folivex::cli
