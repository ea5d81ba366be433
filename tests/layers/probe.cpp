// A layer probe: one source of a layer that includes the header its build
// names. Built with that layer's include root, it builds when the layer may
// see the header and stops at the include when it may not.
#include FOLIVEX_PROBE_HEADER
