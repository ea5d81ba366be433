// The one-line editor behind every prompt. A prompt prints its question,
// puts the cursor on its field's first cell and hands the keyboard to
// edit_field until Enter or Esc. The editor writes through the BIOS only,
// touches nothing but its field's cells and the cursor, and leaves the
// field's text in place for the next prompt.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/core/platform.hpp"
#include "viewer/core/viewer.hpp"

namespace folivex {

// The character codes of the two keys that end the editing.
inline constexpr std::uint8_t enter_character = 0x0D;
inline constexpr std::uint8_t esc_character = 0x1B;

inline constexpr std::uint8_t field_attribute = 0x71;  // blank cells, characters just typed
inline constexpr std::uint8_t shown_attribute = 0x70;  // the text as a repaint shows it

// Edits the field from the cursor's cell on. Gives the key that ended the
// editing: character code 0Dh (Enter) or 1Bh (Esc); after Esc the text is
// empty. The cursor is left at the last edit position.
KeyEvent edit_field(Viewer&, InputField&);

// M blank cells from the cursor on, the text over them; the cursor stays.
void show_field(Viewer&, const InputField&);

// The M text bytes become zero; the terminator is left alone.
void clear_field(InputField&);

// The prompts of the status row: the question by teletype from column 0 of
// row 24, then edit_field on the field whose first cell is at `column`.
KeyEvent ask_on_status_row(Viewer&, std::string_view prompt, InputField&, std::uint8_t column);

}  // namespace folivex
