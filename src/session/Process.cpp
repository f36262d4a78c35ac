/*
 * Adds the group and other bits to the umask, and ignores SIGXFSZ so that an oversized write
 * returns EFBIG.
 */
#include "Process.h"

#include <csignal>

#include <sys/stat.h>

namespace kalvora {

void protectUsersFiles() {
    ::umask(::umask(0) | S_IRWXG | S_IRWXO);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace kalvora
