#pragma once

namespace kalvora {

/** Settles how the running program treats the user's files, once at start: whatever the umask,
 *  what it creates (folders, settings, exports) is its owner's alone; and a write past a file
 *  size limit (ulimit -f) fails like a full disk, with a message, rather than ending the program.
 */
void protectUsersFiles();

} // namespace kalvora
