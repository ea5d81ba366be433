// An animated GIF of a headless run, written to its file as the run goes:
// each frame is encoded and written once the next screen shows how long it
// lasted, so that neither the frames nor the file are held in memory.
#pragma once

#include <optional>
#include <string>

#include "base/safe_write.hpp"
#include "picture/cell_renderer.hpp"
#include "run/picture_capture.hpp"

namespace folivex {

// Writes the run's GIF, or fails with the one-line reason ("cannot write
// OUT: ...", or the refusal of a name that is one of the inputs); `prepare`
// as for run_recorded.
Checked<Done> write_gif_of_run(const DocumentPackage&, KeyScript, std::uint8_t mode, const picture::PictureOptions&,
                               const std::string& path, const InputFiles& inputs, const Prepare& prepare = nullptr);

}  // namespace folivex
