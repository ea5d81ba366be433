/*
 * Ties a viewer to its platform and package by reference, so both must outlive it, and copies the
 * title, colour and status line.
 */
#include "viewer/core/viewer.hpp"

#include <algorithm>

#include "viewer/core/system_texts.hpp"

namespace folivex {

Viewer::Viewer(Platform& platform, const DocumentPackage& document)
    : pc(platform), package(document), title_line(document.title_line) {
    view.text_attribute = document.initial_attribute;
    std::copy(initial_status_line.begin(), initial_status_line.end(), status_line.begin());
}

}  // namespace folivex
