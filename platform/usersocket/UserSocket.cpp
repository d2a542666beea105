#include "UserSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UserSocket {

std::string userFolder()
{
    // The session's runtime folder when it is there: an absolute name of a
    // folder of this user's. A name left from an ended session (the folder
    // gone) or one of another account's is no runtime folder of this user.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        struct stat st{};
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            return std::string(runtime) + "/orvane";
    }
    // Else a folder with the user in its name in the temporary folder, as
    // the program's temporary files find it ($TMPDIR, else /tmp).
    std::string temp = "/tmp";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && tmpdir[0] == '/') {
        temp = tmpdir;
        while (temp.size() > 1 && temp.back() == '/')
            temp.pop_back();
    }
    return temp + (temp == "/" ? "" : "/") + "orvane-" + std::to_string(geteuid());
}

namespace {

bool fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

std::string ownerText(uid_t uid)
{
    return "uid " + std::to_string(uid);
}

} // namespace

bool prepareFolder(const std::string& folder, std::string* error)
{
    if (folder.empty())
        return fail(error, "no folder for the socket");
    // Every missing folder on the way is made for this user alone.
    for (size_t pos = folder.find('/', 1); ; pos = folder.find('/', pos + 1)) {
        const std::string partial = folder.substr(0, pos);
        struct stat st{};
        if (!partial.empty() && mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST
            && (stat(partial.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
            return fail(error, "cannot make the folder " + partial + ": " + std::strerror(errno));
        if (pos == std::string::npos)
            break;
    }
    // What is there now, whoever made it: opened without following a link.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(error, "the socket folder " + folder + " is a link or no folder (" + std::strerror(errno)
                               + "): refused");
    struct stat st{};
    bool ok = fstat(fd, &st) == 0;
    if (ok && st.st_uid != geteuid()) {
        close(fd);
        return fail(error, "the socket folder " + folder + " belongs to " + ownerText(st.st_uid)
                               + ", not to this user (" + ownerText(geteuid()) + "): refused");
    }
    if (ok && (st.st_mode & 077) != 0)
        ok = fchmod(fd, 0700) == 0 && fstat(fd, &st) == 0;
    close(fd);
    if (!ok || (st.st_mode & 077) != 0)
        return fail(error, "the socket folder " + folder + " is open to other users and cannot be closed: refused");
    return true;
}

bool peerUid(int fd, uid_t* uid)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    *uid = cred.uid;
    return true;
}

bool peerIsOwnUser(int fd, const std::string& path, std::string* error)
{
    uid_t uid = 0;
    if (!peerUid(fd, &uid))
        return fail(error, "cannot tell who listens on " + path + ": " + std::strerror(errno));
    if (uid != geteuid())
        return fail(error, path + " is served by " + ownerText(uid) + ", not by this user (" + ownerText(geteuid())
                               + "): refused");
    return true;
}

int reserveDescriptor()
{
    return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

int acceptOrRefuse(int listenFd, int flags, int* reserve, bool* refused)
{
    if (refused)
        *refused = false;
    const int fd = accept4(listenFd, nullptr, nullptr, flags);
    if (fd >= 0 || (errno != EMFILE && errno != ENFILE))
        return fd;
    // Out of descriptors: the connection waiting would wake the caller again
    // and again. It is taken with the reserve and closed.
    if (reserve && *reserve >= 0) {
        close(*reserve);
        const int taken = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        const int takenError = errno;
        if (taken >= 0)
            close(taken);
        *reserve = reserveDescriptor();
        if (refused)
            *refused = taken >= 0;
        // A listening socket shut down meanwhile says so.
        if (taken < 0 && takenError != EAGAIN && takenError != EWOULDBLOCK) {
            errno = takenError;
            return -1;
        }
    }
    errno = EMFILE;
    return -1;
}

} // namespace UserSocket
