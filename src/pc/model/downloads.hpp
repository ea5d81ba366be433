// Where a machine without a folder of its own (a web page) puts the files a
// program writes: each is handed over whole, under the name the program
// gave, when its handle is closed, and the reader saves it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace folivex {

class DownloadPort {
public:
    virtual ~DownloadPort() = default;
    // Takes a file's bytes; false when they could not be offered.
    virtual bool download(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace folivex
