#pragma once
// The Unix-domain sockets on which a user's own programs meet. Their folder
// belongs to the user alone, so that no other user can take a socket's name
// first or replace it; a client makes sure that the process at the other end
// runs as the same user before it sends anything; and a server that runs out
// of descriptors refuses one connection and goes on listening.

#include <string>

#include <sys/types.h>

namespace UserSocket {

// The folder of this user's own that the user's programs meet in (their
// sockets, the single-instance lock and mailbox): $XDG_RUNTIME_DIR/orvane
// when $XDG_RUNTIME_DIR names a folder of this user's, else
// orvane-<uid> in the temporary folder ($TMPDIR, else /tmp). Only the name:
// prepareFolder makes and checks it.
std::string userFolder();

// Makes `folder` (and the missing folders above it) with mode 0700, then
// checks what is there: a folder (not a link) owned by this user that no
// other user can write into. A folder of the user's own that is open to
// others is closed to 0700 first. False with a reason naming the folder and
// its owner otherwise.
bool prepareFolder(const std::string& folder, std::string* error);

// The user id of the process at the other end of the connected socket `fd`.
bool peerUid(int fd, uid_t* uid);

// True when a process of this user listens at the other end of `fd`;
// otherwise false with a reason naming `path` and the other end's uid.
bool peerIsOwnUser(int fd, const std::string& path, std::string* error);

// A descriptor kept in reserve for acceptOrRefuse (-1 when none could be had).
int reserveDescriptor();

// Accepts the next connection on the listening socket `listenFd` (with
// `flags` of accept4). When the process has no descriptor left, the
// connection is taken with the reserve descriptor, closed at once (the peer
// sees its end) and the reserve taken again: `*refused` is set and -1
// returned, with errno EMFILE. Other failures return -1 with errno as accept4
// left it.
int acceptOrRefuse(int listenFd, int flags, int* reserve, bool* refused);

} // namespace UserSocket
