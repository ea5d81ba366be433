// A back end source that includes one of the viewer's routines: with the
// back end's include root the header is not found, so this does not build.
#include "document/image_layout.hpp"
#include "frame/command_loop.hpp"

int probe_back_end_includes_viewer() { return folivex::command_count + folivex::text_address; }
