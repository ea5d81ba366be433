/*
 * Opens the output before the run starts, so that a refused path fails without running the
 * document. Screens then pass from the recorder through the GIF encoder to the file, and the
 * encoder must finish before the file does, since it still holds the last screen.
 */
#include "run/gif_capture.hpp"

#include "picture/gif_writer.hpp"
#include "run/picture_capture.hpp"

namespace folivex {

Checked<Done> write_gif_of_run(const DocumentPackage& package, KeyScript script, std::uint8_t mode,
                               const picture::PictureOptions& options, const std::string& path,
                               const InputFiles& inputs, const Prepare& prepare) {
    auto file = begin_output(path, inputs);
    if (!file) return file.failure();
    picture::GifWriter gif(options, [&file](std::span<const std::uint8_t> bytes) { file.value->write(bytes); });
    run_recorded(package, std::move(script), mode, [&gif](const picture::AnimationFrame& f) { gif.add(f); },
                 prepare);
    gif.finish();
    return finish_output(*file.value, path, {});
}

}  // namespace folivex
