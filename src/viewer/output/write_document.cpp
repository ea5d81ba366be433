#include "viewer/output/write_document.hpp"

#include "viewer/core/system_texts.hpp"
#include "viewer/prompts/line_editor.hpp"
#include "viewer/prompts/text_search.hpp"
#include "viewer/screen/frame_rows.hpp"

namespace folivex {

namespace {

constexpr std::uint16_t device_bit = 0x80;  // in the device information word

std::string field_text(const InputField& field) {
    std::string name;
    for (std::size_t i = 0; i < field.max_length && field.bytes[i] != 0; ++i)
        name += static_cast<char>(field.bytes[i]);
    return name;
}

// The name with its extension, if it has one, replaced by $$$: a name DOS
// accepts for a temporary file in the same folder. A dot in a folder's name
// is no extension.
std::string temporary_name(const std::string& name) {
    std::size_t extension = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '.') extension = i;
        else if (name[i] == '\\' || name[i] == '/' || name[i] == ':') extension = std::string::npos;
    }
    return name.substr(0, extension) + ".$$$";
}

// Whether DOS takes the name for the running program's own file: its full
// form (truename) is the program's path behind the environment, letters
// compared without regard to case. A name without a full form, or a program
// without a path, is no match.
bool names_running_program(Viewer& v, const std::string& name) {
    auto full = v.pc.true_name(name);
    std::string program = v.pc.program_path();
    if (!full || program.empty() || full->size() != program.size()) return false;
    for (std::size_t i = 0; i < program.size(); ++i)
        if (upper_case(static_cast<std::uint8_t>((*full)[i])) != upper_case(static_cast<std::uint8_t>(program[i])))
            return false;
    return true;
}

// The text in one write, then the close: whether every byte went out and
// the close succeeded.
bool write_whole(Viewer& v, FileHandle handle) {
    auto written = v.pc.write_file(handle, v.package.text);
    bool closed = v.pc.close_file(handle);
    return closed && written == v.package.text_length();
}

// A device is written directly. A file is written to its temporary file,
// made new (an existing file of that name is someone else's, and the write
// fails); only when that is whole does the old file go and the temporary one
// take its name, so a failure leaves the old file as it was. Whether the
// document reached the name whole.
bool write_safely(Viewer& v, const std::string& name) {
    if (auto handle = v.pc.open_file(name)) {
        auto info = v.pc.device_info(*handle);
        if (info && (*info & device_bit)) return write_whole(v, *handle);
        v.pc.close_file(*handle);
    }
    std::string temporary = temporary_name(name);
    if (temporary == name) {  // a name that is its own temporary name
        auto handle = v.pc.create_file(name);
        return handle && write_whole(v, *handle);
    }
    auto handle = v.pc.create_new_file(temporary);
    if (!handle) return false;
    if (!write_whole(v, *handle)) {
        v.pc.delete_file(temporary);
        return false;
    }
    bool old_file_gone = v.pc.delete_file(name);
    if (v.pc.rename_file(temporary, name)) return true;
    // With the old file gone the temporary file holds the only copy.
    if (!old_file_gone) v.pc.delete_file(temporary);
    return false;
}

}  // namespace

Resume write_document(Viewer& v) {
    clear_and_draw_title(v);
    v.pc.set_cursor(2, 0);
    v.pc.print_string(text_bytes(write_prompt));
    if (edit_field(v, v.file_name_field).character() != enter_character) return Resume::redraw;
    std::string name = field_text(v.file_name_field);
    if (name.empty()) return Resume::redraw;  // nothing is written
    if (names_running_program(v, name) || !write_safely(v, name)) v.bell_pending = true;
    return Resume::redraw;
}

}  // namespace folivex
