// A viewer source that includes the viewer's own headers: it builds.
#include "frame/command_loop.hpp"
#include "output/write_document.hpp"

int probe_viewer_includes_viewer() { return folivex::command_count; }
