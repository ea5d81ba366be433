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

// The name's temporary twin in its folder: the extension becomes "$$$".
std::string temporary_name(const std::string& name) {
    auto folder_end = name.find_last_of("/\\:");
    auto dot = name.rfind('.');
    std::size_t stem_end = dot == std::string::npos || (folder_end != std::string::npos && dot < folder_end)
                               ? name.size()
                               : dot;
    return name.substr(0, stem_end) + ".$$$";
}

bool write_whole(Viewer& v, FileHandle handle) {
    auto written = v.pc.write_file(handle, v.package.text);
    bool closed = v.pc.close_file(handle);
    return closed && written == v.package.text_length();
}

}  // namespace

// A device (a printer) takes the text directly. A file is written whole or
// not at all: the text goes into NAME.$$$, which replaces the file only when
// every byte is in it; a write that stops short leaves the old file.
Resume write_document(Viewer& v) {
    clear_and_draw_title(v);
    v.pc.set_cursor(2, 0);
    v.pc.print_string(text_bytes(write_prompt));
    if (edit_field(v, v.file_name_field).character() != enter_character) return Resume::redraw;

    std::string name = field_text(v.file_name_field);
    if (auto existing = v.pc.open_file(name)) {
        auto info = v.pc.device_info(*existing);
        if (info && (*info & Platform::device_information_bit)) {
            if (!write_whole(v, *existing)) v.ring_after_redraw = true;
            return Resume::redraw;
        }
        v.pc.close_file(*existing);
    }
    std::string temporary = temporary_name(name);
    auto handle = v.pc.create_file(temporary);
    if (!handle) return Resume::redraw;
    // A document not written whole rings the bell once the screen is back.
    if (!write_whole(v, *handle)) {
        v.pc.delete_file(temporary);
        v.ring_after_redraw = true;
        return Resume::redraw;
    }
    v.pc.delete_file(name);
    if (!v.pc.rename_file(temporary, name)) {
        v.pc.delete_file(temporary);
        v.ring_after_redraw = true;
    }
    return Resume::redraw;
}

}  // namespace folivex
