// A back end source that includes the viewer's vocabulary: it builds.
#include "document/image_layout.hpp"
#include "viewer/key_map.hpp"

int probe_back_end_includes_vocabulary() { return folivex::command_count + folivex::text_address; }
