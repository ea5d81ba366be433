// An animated GIF of a headless run, written to its file as the run goes:
// each frame is encoded and written once the next screen shows how long it
// lasted, so that neither the frames nor the file are held in memory.
#pragma once

#include <optional>
#include <string>

#include "picture/cell_renderer.hpp"
#include "run/headless_run.hpp"

namespace folivex {

// Nothing on success, otherwise the one-line reason ("cannot write OUT: ...").
std::optional<std::string> write_gif_of_run(const DocumentPackage&, KeyScript, std::uint8_t mode,
                                            const picture::PictureOptions&, const std::string& path);

}  // namespace folivex
