#include "pc/model/folder_names.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <ctime>

namespace folivex {

namespace {

// The longest DOS name: eight characters, a dot and three more.
constexpr std::size_t longest_name = 12;

std::string capitals(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether a folder's modification time is old enough that a change now
// would give it another: past the coarsest step a file system keeps.
bool settled(const struct timespec& time) {
    constexpr long step_seconds = 2;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - time.tv_sec > step_seconds;
}

}  // namespace

bool FolderNames::current(int folder) const {
    struct stat st {};
    if (!read_as_ || ::fstat(folder, &st) != 0) return false;
    bool same = st.st_dev == read_as_->st_dev && st.st_ino == read_as_->st_ino &&
                same_time(st.st_mtim, read_as_->st_mtim);
    return same && (settled_ || !settled(st.st_mtim));
}

void FolderNames::note_time(int folder) {
    struct stat st {};
    if (::fstat(folder, &st) == 0) {
        read_as_ = st;
        settled_ = settled(st.st_mtim);
    } else {
        read_as_.reset();
    }
}

void FolderNames::read(int folder) {
    entries_.clear();
    ++readings_;
    // The time is taken before the listing: a change made while it is read
    // shows at the next look.
    note_time(folder);
    int listing = ::dup(folder);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    ::rewinddir(dir);
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() <= longest_name && name != "." && name != "..") entries_[capitals(name)].insert(name);
    }
    ::closedir(dir);
}

std::optional<std::string> FolderNames::find(int folder, const std::string& name) {
    if (!current(folder)) read(folder);
    auto it = entries_.find(capitals(name));
    if (it == entries_.end()) return std::nullopt;
    if (it->second.contains(name)) return name;
    return *it->second.begin();
}

void FolderNames::added(int folder, const std::string& name) {
    if (name.size() <= longest_name) entries_[capitals(name)].insert(name);
    note_time(folder);
}

void FolderNames::removed(int folder, const std::string& name) {
    auto it = entries_.find(capitals(name));
    if (it != entries_.end()) {
        it->second.erase(name);
        if (it->second.empty()) entries_.erase(it);
    }
    note_time(folder);
}

}  // namespace folivex
