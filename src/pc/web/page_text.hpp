// What the page tells of its document besides the screen: the text that
// printing the page prints, and the labels that the page's bar of keys
// offers.
//
// The printed text is the document as the viewer shows it when it draws
// the lines from the top, one after the other, with nothing typed: every
// line whole (the screen shows 80 columns of it at a time), its markup read
// as the line renderer reads it. A colour code, a label and a command take
// no room; a command that carries a text ("~/F{...}", "~/H{...}",
// "~/X{...}", "~/{...}") takes its text as well; "~~" is a tilde and "~{" a
// brace. Hidden text, from a "~/O" to the next "~/N" (across lines, as the
// viewer hides it), is left out; a line that is hidden from its start to
// its end is left out whole.
#pragma once

#include <string>

#include "viewer/core/document_package.hpp"

namespace folivex {

// The printed text: UTF-8 glyphs of code page 437, lines ended by LF.
std::string printed_text(const DocumentPackage&);

// The label characters that the document places ("~#1" ... "~#0"), each
// once, in the order of the function keys: '1' to '9', then '0'.
std::string labels_in_use(const DocumentPackage&);

}  // namespace folivex
