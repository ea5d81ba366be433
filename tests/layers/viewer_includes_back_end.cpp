// A viewer source that includes a back end: with the viewer's include root
// the header is not found, so this does not build.
#include "frame/command_loop.hpp"
#include "pc/model/machine.hpp"

int probe_viewer_includes_back_end() { return folivex::command_count; }
