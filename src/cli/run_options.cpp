/*
 * Collects the options of a headless run and joins all key scripts into one text that is parsed as
 * a whole. The calls go in order: add_to before the command line is parsed, check after it, then
 * script. check fills script_text_ and notes where each piece starts, and script uses those starts
 * to turn a fault's offset back into a place in a key file. check appends to both, so it is meant
 * to run once for a command line.
 */
#include "cli/run_options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string_view>

#include "document/open_document.hpp"

namespace folivex::cli {

namespace {

// A key script file is small: this is far more keys than any run needs.
constexpr std::size_t largest_key_file = 1 << 20;

}  // namespace

// CLI11 writes into the members bound here and check reads app_ later, so this object must stay
// where it is, and the App must live, until check is done.
void RunOptions::add_to(CLI::App& app, bool with_engine) {
    app_ = &app;
    document.add_to(app, "DOCUMENT", with_engine);
    // A vector option would otherwise go on taking the words after its value, and swallow a
    // DOCUMENT that follows.
    app.add_option("--keys", keys_, "a key script: PgDn Down F1 \"text\" key:1F53 wait:80 (may be repeated)")
        ->allow_extra_args(false);
    app.add_option("--keys-file", key_files_, "a file that holds a key script (may be repeated)")
        ->allow_extra_args(false);
    app.add_option("--mode", mode_, "the video mode the run starts in, 0 to 255 (default 3)");
}

Checked<Done> RunOptions::check() {
    // Keys read from the standard input leave it to them.
    if (std::find(key_files_.begin(), key_files_.end(), "-") != key_files_.end()) document.takes_piped_text = false;
    if (auto checked = document.check(); !checked) return checked;
    // Without the option mode keeps its 3; the count tells that apart from an empty value, which
    // is refused.
    if (app_->count("--mode")) {
        // The length and digit tests come first, so stoi sees at most 999 and cannot throw. "007"
        // is taken as 7, while "256" and "+5" are refused.
        if (mode_.empty() || mode_.size() > 3 || mode_.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(mode_) > 255)
            return Failure{"--mode needs a mode number from 0 to 255"};
        mode = static_cast<std::uint8_t>(std::stoi(mode_));
    }
    // The scripts in the order given, --keys and --keys-file alike.
    std::size_t next_keys = 0, next_file = 0;
    // An option stands in parse_order once for each time it was given, so the two counters step
    // through keys_ and key_files_ in the order of the line.
    for (const CLI::Option* option : app_->parse_order()) {
        if (option->get_name() == "--keys") {
            // The space keeps the last key of one piece from running into the first of the next.
            // It goes in before the start is noted: after "--keys Down" the text is " Down", and
            // the next piece starts at 6.
            script_text_ += ' ';
            key_file_texts_.push_back({script_text_.size(), ""});
            script_text_ += keys_.at(next_keys++);
        } else if (option->get_name() == "--keys-file") {
            const std::string& name = key_files_.at(next_file++);
            auto read = read_limited_file(name, largest_key_file, " for a key script");
            if (!read) return read.failure();
            script_text_ += ' ';
            key_file_texts_.push_back({script_text_.size(), name});
            script_text_ += std::string(read.value->begin(), read.value->end());
        }
    }
    return done();
}

InputFiles RunOptions::inputs() const {
    InputFiles inputs;
    document.add_input(inputs);
    for (const auto& name : key_files_) inputs.add(name, "the key file");
    return inputs;
}

Checked<KeyScript> RunOptions::script() const {
    std::size_t at = 0;
    auto script = parse_key_script(script_text_, &at);
    if (script) return script;
    // The piece that holds the fault: a key file names itself as a compiler
    // does, FILE:LINE:COLUMN.
    const KeyFile* piece = nullptr;
    // The starts ascend, so the last one not beyond the fault is its piece. Pieces from --keys
    // have an empty name, and their error is returned unchanged.
    for (const auto& text : key_file_texts_)
        if (text.start <= at) piece = &text;
    if (!piece || piece->name.empty()) return script;
    std::string_view before = std::string_view(script_text_).substr(piece->start, at - piece->start);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t line_start = before.rfind('\n');
    std::size_t column = at - piece->start - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
    std::string why = script.error;
    const std::string prefix = "key script: ";
    if (why.starts_with(prefix)) why = why.substr(prefix.size());
    return Checked<KeyScript>::failure(piece->name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                                       ": " + why);
}

}  // namespace folivex::cli
