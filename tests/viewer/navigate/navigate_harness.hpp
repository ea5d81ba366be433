// What the navigation tests run the viewer on: a virtual PC that notes the
// window operations on the text area with the tick at which each came, the
// rows that cells were written to, and the ticks at which the status row was
// drawn; and that can stand in for a document's "~/" commands by changing the
// view state when the viewer writes a chosen character, as the command on
// that line would when the line is drawn. Also the screen that a full redraw
// gives at a chosen view, to compare one-line scrolls against.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "run/power_switch.hpp"
#include "play.hpp"
#include "viewer/screen/frame_rows.hpp"

namespace folivex::testing {

class RecordingPc : public VirtualPc {
public:
    enum class Op { clear, up, down };
    struct WindowOp {
        Op op;
        std::uint32_t tick;
        friend bool operator==(const WindowOp&, const WindowOp&) = default;
    };

    using VirtualPc::VirtualPc;

    std::vector<WindowOp> window_ops;               // on the text area only
    std::vector<std::uint32_t> status_draw_ticks;  // each drawing of row 24
    std::set<int> rows_written;                     // by write_char_attribute
    Viewer* viewer = nullptr;                       // set while the viewer runs
    // Set: every key taken clears the records, so that at the end they hold
    // what the last key did.
    bool only_last_key = false;

    // When the viewer writes `character`, `act` changes its state.
    void on_character(char character, std::function<void(ViewState&)> act) {
        actions_[static_cast<std::uint8_t>(character)] = std::move(act);
    }

    // The ticks of the one-line scrolls, in either direction.
    std::vector<std::uint32_t> step_ticks() const {
        std::vector<std::uint32_t> ticks;
        for (auto w : window_ops)
            if (w.op != Op::clear) ticks.push_back(w.tick);
        return ticks;
    }
    std::size_t count(Op op) const {
        std::size_t n = 0;
        for (auto w : window_ops) n += w.op == op;
        return n;
    }
    void forget() {
        window_ops.clear();
        status_draw_ticks.clear();
        rows_written.clear();
    }

    KeyEvent read_key() override {
        KeyEvent key = VirtualPc::read_key();
        if (only_last_key) forget();
        return key;
    }
    void scroll_window_up(std::uint8_t lines, std::uint8_t fill, Window w) override {
        note(lines, Op::up, w);
        VirtualPc::scroll_window_up(lines, fill, w);
    }
    void scroll_window_down(std::uint8_t lines, std::uint8_t fill, Window w) override {
        note(lines, Op::down, w);
        VirtualPc::scroll_window_down(lines, fill, w);
    }
    void write_char_attribute(std::uint8_t character, std::uint8_t attribute,
                              std::uint16_t count) override {
        CursorPosition at = read_cursor();
        rows_written.insert(at.row);
        if (at.row == 24 && at.column == 0) status_draw_ticks.push_back(ticks());
        VirtualPc::write_char_attribute(character, attribute, count);
        auto act = actions_.find(character);
        if (act != actions_.end() && viewer) act->second(viewer->view);
    }

private:
    void note(std::uint8_t lines, Op op, Window w) {
        if (w.top != 1 || w.bottom != 23) return;
        window_ops.push_back({lines == 0 ? Op::clear : op, ticks()});
    }

    std::map<std::uint8_t, std::function<void(ViewState&)>> actions_;
};

// A run of the viewer on a recording PC. The PC stays reachable through
// `pc()` once the run is over.
struct RecordedRun {
    Screen screen;
    RecordingPc& pc() const { return static_cast<RecordingPc&>(*screen.run.pc); }
};

// Runs the viewer on a recording PC until it ends or its key script is used up.
inline RecordedRun run_on(std::unique_ptr<RecordingPc> pc, const DocumentPackage& package) {
    HeadlessRun run;
    {
        Viewer v(*pc, package);
        pc->viewer = &v;
        run.end = headless_end(run_viewer(v));
        pc->viewer = nullptr;
        run.view = v.view;
    }
    run.pc = std::move(pc);
    return {Screen{std::move(run)}};
}

inline KeyScript script_of(const std::string& keys) {
    auto script = parse_key_script(keys);
    EXPECT_TRUE(script) << script.error;
    return script ? *script.value : KeyScript{};
}

// The same with a key script; `prepare` may set up the PC (its character
// actions) before the start.
inline RecordedRun run_recorded(const DocumentPackage& package, const std::string& keys,
                                const std::function<void(RecordingPc&)>& prepare = {}) {
    auto pc = std::make_unique<RecordingPc>(script_of(keys));
    if (prepare) prepare(*pc);
    return run_on(std::move(pc), package);
}

// The video memory after a full redraw and status update at the view given,
// on a fresh virtual PC.
inline std::array<std::uint8_t, screen_bytes> redrawn_at(const DocumentPackage& package,
                                                                   std::int16_t top_line,
                                                                   std::int16_t column_offset) {
    VirtualPc pc;
    Viewer v(pc, package);
    v.view.top_line = top_line;
    v.view.column_offset = column_offset;
    EXPECT_EQ(redraw_screen(v), Resume::status_update);
    update_status_line(v);
    return pc.video_memory();
}

// A document of `lines` lines "line 0", "line 1", ...
inline std::string numbered_lines(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The key script of `key` typed n times.
inline std::string times(int n, const std::string& key) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key + ' ';
    return s;
}

// from, from + period, from + 2 period, ... as long as not above `to`.
inline std::vector<std::uint32_t> multiples(std::uint32_t period, std::uint32_t from,
                                            std::uint32_t to) {
    std::vector<std::uint32_t> ticks;
    for (std::uint32_t t = from; t <= to; t += period) ticks.push_back(t);
    return ticks;
}

}  // namespace folivex::testing
