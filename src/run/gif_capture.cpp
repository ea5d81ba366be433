#include "run/gif_capture.hpp"

#include "document/safe_write.hpp"
#include "picture/gif_writer.hpp"
#include "run/picture_capture.hpp"

namespace folivex {

std::optional<std::string> write_gif_of_run(const DocumentPackage& package, KeyScript script, std::uint8_t mode,
                                            const picture::PictureOptions& options, const std::string& path) {
    auto failure = [&](const std::string& why) {
        return "cannot write " + (path == "-" ? std::string("the standard output") : path) + ": " + why;
    };
    std::string why;
    auto file = SafeFile::begin(path, why);
    if (!file) return failure(why);
    picture::GifWriter gif(options, [&file](std::span<const std::uint8_t> bytes) { file->write(bytes); });
    run_recorded(package, std::move(script), mode, [&gif](const picture::AnimationFrame& f) { gif.add(f); });
    gif.finish();
    if (auto error = file->commit()) return failure(*error);
    return std::nullopt;
}

}  // namespace folivex
