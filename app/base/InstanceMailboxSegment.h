#pragma once
// The shared memory behind the single-instance mailbox: a POSIX shared memory
// object whose name is derived from the key, the user and the user's folder
// that the single-instance lock lives in (UserSocket::userFolder: the
// runtime folder, else one in the temporary folder), so that every user and
// every session (test sessions among them) has its own. The name is a digest, never a file's inode: two programs never meet in
// one segment by accident, which System V keys made from a key file's inode
// allowed once a file of another program took the same inode bits.
//
// The owner (the first instance) opens or creates the segment and removes its
// name when it goes; a segment a crashed owner left is taken over. A later
// instance only attaches to one that exists. Only a segment of this user with
// no access for anybody else is used. The lock is an exclusive file lock on
// the object, released by the system when a holder dies.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class InstanceMailboxSegment
{
public:
    InstanceMailboxSegment() = default;
    explicit InstanceMailboxSegment(const QString& key);
    ~InstanceMailboxSegment();
    InstanceMailboxSegment(const InstanceMailboxSegment&) = delete;
    InstanceMailboxSegment& operator=(const InstanceMailboxSegment&) = delete;

    // Detaches first when attached.
    void setKey(const QString& key);
    QString key() const { return m_key; }

    // The name of the shared memory object for `key` (with its leading "/").
    static QByteArray nativeName(const QString& key);
    // True when the process `pid` has the segment for `key` mapped (as the
    // system lists its mappings): it is the instance that owns the mailbox,
    // or one attached to it.
    static bool isMappedBy(qint64 pid, const QString& key);

    // Owner side: opens the segment or creates it, of `size` bytes.
    bool create(qsizetype size);
    // Later instance side: opens an existing segment.
    bool attach();
    void detach();
    bool isAttached() const { return m_data != nullptr; }
    // The segment attached to has lost its name: its owner has ended (a
    // later owner makes a segment of its own under the name). False when not
    // attached.
    bool isRemoved() const;

    bool lock();
    void unlock();

    char* data() { return m_data; }
    const char* constData() const { return m_data; }
    qsizetype size() const { return m_size; }
    QString errorString() const { return m_error; }

    // Removes the name of the segment of `key`, as its owner does at the end.
    static void remove(const QString& key);

    // Largest segment an attaching instance maps.
    static constexpr qsizetype kMaxSize = 64 * 1024;

private:
    bool open(bool owner, qsizetype size);
    bool fail(const char* what);

    QString m_key;
    QByteArray m_name;
    int m_fd = -1;
    char* m_data = nullptr;
    qsizetype m_size = 0;
    bool m_owner = false;
    bool m_locked = false;
    QString m_error;
};
