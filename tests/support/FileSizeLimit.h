#pragma once

// A full disk that any user can make: while a FileSizeLimit lives, no file of this process grows
// beyond the given size (RLIMIT_FSIZE), and a write past it fails with EFBIG just as one past the
// end of a disk fails with ENOSPC.

#include <csignal>

#include <sys/resource.h>

namespace kalvora::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN); // as the programs do: a failed write, not a killed process
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
};

} // namespace kalvora::test
