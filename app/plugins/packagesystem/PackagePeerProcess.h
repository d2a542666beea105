#pragma once
// Which local process holds the other end of a loopback connection. A
// package program's registration counts only when its connection comes from
// the program the application launched (or a program that one started): the
// connection's socket is looked up in the kernel's table of TCP sockets
// (/proc/net/tcp and tcp6) and then among the open descriptors of the
// launched process and its descendants. Nothing that a process could learn
// from outside (a command line, a token) takes a package's place.

#include <QtCore/QtGlobal>

class QWebSocket;

namespace PackagePeerProcess {

// The socket inode of the established loopback TCP connection whose local
// end is `clientPort` and whose far end is `serverPort`, 0 when none.
quint64 socketInode(quint16 clientPort, quint16 serverPort);

// Whether process `pid` or one of its descendants holds the socket `inode`.
bool heldByProcessTree(qint64 pid, quint64 inode);

// Whether the far end of the accepted connection `socket` belongs to the
// process tree of `pid`; false for a pid of 0 or less or a closed socket.
bool connectionFrom(const QWebSocket* socket, qint64 pid);

} // namespace PackagePeerProcess
