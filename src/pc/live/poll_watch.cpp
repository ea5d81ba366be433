/*
 * Remembers the last call with a copy of the screen and cursor, so that the next can be recognised
 * as a repeat.
 */
#include "pc/live/poll_watch.hpp"

#include <algorithm>

namespace folivex {

bool PollWatch::repeats(Call call) const {
    if (call != last_ || !(model_.cursor() == cursor_)) return false;
    auto cells = model_.screen();
    return std::equal(cells.begin(), cells.end(), screen_.begin());
}

void PollWatch::note(Call call) {
    last_ = call;
    auto cells = model_.screen();
    std::copy(cells.begin(), cells.end(), screen_.begin());
    cursor_ = model_.cursor();
}

}  // namespace folivex
