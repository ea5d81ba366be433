#include "output/write_document.hpp"

#include "frame/system_texts.hpp"
#include "prompts/line_editor.hpp"
#include "screen/frame_rows.hpp"

namespace folivex {

namespace {

std::string field_text(const InputField& field) {
    std::string name;
    for (std::size_t i = 0; i < field.max_length && field.bytes[i] != 0; ++i)
        name += static_cast<char>(field.bytes[i]);
    return name;
}

}  // namespace

Resume write_document(Viewer& v) {
    clear_and_draw_title(v);
    v.pc.set_cursor(2, 0);
    v.pc.print_string(text_bytes(write_prompt));
    if (edit_field(v, v.file_name_field).character() != enter_character) return Resume::redraw;

    std::string name = field_text(v.file_name_field);
    auto handle = v.pc.create_file(name);
    if (!handle) handle = v.pc.open_file(name);
    if (!handle) return Resume::redraw;
    auto written = v.pc.write_file(*handle, v.package.text);
    bool closed = v.pc.close_file(*handle);
    // A document not written whole rings the bell once the screen is back.
    if (!closed || written != v.package.text_length()) v.ring_after_redraw = true;
    return Resume::redraw;
}

}  // namespace folivex
