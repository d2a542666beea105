#pragma once
// Starting a program with environment variables set to bytes that need not
// be UTF-8 (a folder name of any bytes, as a file system holds it): QProcess
// passes its environment as text, so a shell sets the variables from octal
// escapes and then runs the program in its place. And what such a folder
// holds, by the bytes of its names.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QtCore/QFile>

#include <cctype>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvTest {

// The bytes of a folder's name: the kinds that are not UTF-8 (a stray byte,
// an overlong "/", an encoded surrogate), each with how a failed line writes
// it, and last a name that is UTF-8 beyond ASCII, a name like any other
// (shown empty).
struct FolderNameBytes
{
    QString kind;
    QByteArray bytes;
    QString shown;
};

inline QList<FolderNameBytes> folderNameBytes()
{
    return {{QStringLiteral("a stray byte"), QByteArray("\xff"), QStringLiteral("\\xFF")},
            {QStringLiteral("an overlong slash"), QByteArray("\xc0\xaf"), QStringLiteral("\\xC0\\xAF")},
            {QStringLiteral("an encoded surrogate"), QByteArray("\xed\xa0\x80"), QStringLiteral("\\xED\\xA0\\x80")},
            {QStringLiteral("UTF-8 beyond ASCII"), QByteArray("M\xc3\xbcller"), QString()}};
}

// The arguments of /bin/sh that set `variables` and run `program` with
// `arguments` (the process's pid is then the program's).
inline QStringList withByteVariables(const QList<QPair<QByteArray, QByteArray>>& variables, const QString& program,
                                     const QStringList& arguments = {})
{
    QByteArray script;
    for (const auto& [name, value] : variables) {
        script += "export " + name + "=\"$(printf '";
        for (const char c : value) {
            const bool plain = (uchar(c) < 0x80 && std::isalnum(uchar(c))) || QByteArrayView("/ ._-").contains(c);
            script += plain ? QByteArray(1, c) : '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
        }
        script += "')\"; ";
    }
    script += "exec \"$0\" \"$@\"";
    return QStringList{QStringLiteral("-c"), QString::fromLatin1(script), program} + arguments;
}

// The same for a program whose path is bytes that need not be UTF-8 (one
// that lies in such a folder).
inline QStringList withByteProgram(const QByteArray& program, const QStringList& arguments = {},
                                   QList<QPair<QByteArray, QByteArray>> variables = {})
{
    variables.append({"ORV_TEST_PROGRAM", program});
    return withByteVariables(
        variables, QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$ORV_TEST_PROGRAM\" \"$@\""), QStringLiteral("sh")}
            + arguments);
}

// A copy of the file at `from` at `to`, a new path of any bytes, with `mode`.
inline bool copyFileToBytes(const QString& from, const QByteArray& to, mode_t mode = 0755)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

// Every entry below `folder` by the bytes of its path (a name need not be
// UTF-8, and a name read as text would merge with another): its mode, size
// and time of the last change.
inline void rawSnapshot(const QByteArray& folder, QMap<QByteArray, QByteArray>* out)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            continue;
        out->insert(path, QByteArray::number(st.st_mode, 8) + ' ' + QByteArray::number(qint64(st.st_size)) + ' '
                              + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
                              + QByteArray::number(qint64(st.st_mtim.tv_nsec)));
        if (S_ISDIR(st.st_mode))
            rawSnapshot(path, out);
    }
    ::closedir(dir);
}

inline QMap<QByteArray, QByteArray> rawSnapshot(const QByteArray& folder)
{
    QMap<QByteArray, QByteArray> out;
    rawSnapshot(folder, &out);
    return out;
}

} // namespace OrvTest
