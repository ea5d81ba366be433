#include "viewer/prompts/line_editor.hpp"

#include <algorithm>

#include "viewer/screen/screen_output.hpp"
#include "viewer/core/scan_codes.hpp"

namespace folivex {

namespace {

constexpr std::uint8_t backspace_character = 0x08;
constexpr std::uint8_t first_typed = 0x1C;
constexpr std::uint8_t last_typed = 0x7F;

// One editing session: the field, its first cell and the edit position.
class FieldEditor {
public:
    FieldEditor(Viewer& v, InputField& field)
        : v_(v), field_(field), text_(field.text()), m_(field.max_length),
          start_(v.pc.read_cursor()) {}

    KeyEvent run() {
        show_field(v_, field_);
        p_ = 0;
        for (;;) {
            KeyEvent key = v_.pc.read_key();
            if (key.character() == esc_character) {
                clear_field(field_);
                return key;
            }
            if (key.character() == enter_character) return key;
            take(key);
        }
    }

private:
    // Every key but the two that end the editing; the first rule that fits
    // decides, and the rules by scan code come first, so that the keypad's
    // editing keys act as such with Num Lock on and type nothing.
    void take(KeyEvent key) {
        switch (key.scan_code()) {
        case scan::del: delete_at_p(); return;
        case scan::left: left(); return;
        case scan::right: right(); return;
        case scan::insert: v_.insert_mode ^= 1; return;
        case scan::home:
        case scan::end: empty(); return;
        default: break;
        }
        if (key.character() == backspace_character) {
            if (p_ == 0) return;
            --p_;
            place_cursor();
            delete_at_p();
            return;
        }
        if (p_ < m_ && key.character() >= first_typed && key.character() <= last_typed)
            type(key.character());
    }

    // Left over a trailing space takes the space away again.
    void left() {
        if (p_ == 0) return;
        if (text_[p_] == 0 && text_[p_ - 1] == ' ') text_[p_ - 1] = 0;
        --p_;
        place_cursor();
    }

    // Right past the end of the text appends a space.
    void right() {
        if (p_ >= m_) return;
        if (text_[p_] == 0) text_[p_] = ' ';
        ++p_;
        place_cursor();
    }

    // Home and End: the text emptied and the whole field painted blank from
    // its first cell, where the cursor and the edit position go back to.
    void empty() {
        clear_field(field_);
        p_ = 0;
        place_cursor();
        show_field(v_, field_);
    }

    // The text closes up over the byte at p; the terminator moves in behind.
    void delete_at_p() {
        if (p_ < m_) std::copy(text_ + p_ + 1, text_ + m_ + 1, text_ + p_);
        repaint();
    }

    void type(std::uint8_t character) {
        if (v_.insert_mode) {
            // The byte at M - 1 is lost, even when it belonged to the text.
            if (p_ + 1 < m_) std::copy_backward(text_ + p_, text_ + m_ - 1, text_ + m_);
            repaint();
        }
        text_[p_] = character;
        v_.pc.write_char_attribute(character, field_attribute, 1);
        ++p_;
        place_cursor();
    }

    void repaint() {
        v_.pc.set_cursor(start_.row, start_.column);
        show_field(v_, field_);
        place_cursor();
    }

    void place_cursor() {
        v_.pc.set_cursor(start_.row, static_cast<std::uint8_t>(start_.column + p_));
    }

    Viewer& v_;
    InputField& field_;
    std::uint8_t* text_;
    std::uint8_t m_;
    CursorPosition start_;
    std::uint8_t p_ = 0;
};

}  // namespace

KeyEvent edit_field(Viewer& v, InputField& field) { return FieldEditor(v, field).run(); }

void show_field(Viewer& v, const InputField& field) {
    CursorPosition at = v.pc.read_cursor();
    v.pc.write_char_attribute(' ', field_attribute, field.max_length);
    const std::uint8_t* text = field.text();
    for (std::uint8_t i = 0; i < field.max_length && text[i] != 0 && text[i] != CR; ++i) {
        v.pc.set_cursor(at.row, static_cast<std::uint8_t>(at.column + i));
        v.pc.write_char_attribute(text[i], shown_attribute, 1);
    }
    v.pc.set_cursor(at.row, at.column);
}

void clear_field(InputField& field) {
    std::fill(field.text(), field.text() + field.max_length, std::uint8_t{0});
}

KeyEvent ask_on_status_row(Viewer& v, std::string_view prompt, InputField& field,
                           std::uint8_t column) {
    v.pc.set_cursor(status_row, 0);
    for (char c : prompt) {
        if (c == '\0') break;
        v.pc.teletype(static_cast<std::uint8_t>(c));
    }
    v.pc.set_cursor(status_row, column);
    return edit_field(v, field);
}

}  // namespace folivex
