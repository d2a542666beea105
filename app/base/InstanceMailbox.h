#pragma once
// The message format of the single-instance mailbox: byte 0 is the marker
// ("0" nothing pending, "1" a message is pending), then the message in UTF-8
// and one zero byte. Any local process can write the segment, so a message is
// untrusted text: it is read only up to its zero byte (bytes behind it are
// what an older, longer message left), and only a link of the URL scheme that
// names a safe package or profile id is handed on.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

class InstanceMailbox
{
public:
    // The marker's values: nothing pending, a message pending, the first
    // instance quits (it takes no message any more).
    static constexpr char kFree = '0';
    static constexpr char kPending = '1';
    static constexpr char kQuitting = 'q';

    // The bytes to write for `message` into a segment of `capacity` bytes:
    // "1", the message cut at a character boundary (and at an embedded zero)
    // so that all fits, and the zero byte. Empty when capacity < 2.
    static QByteArray encode(const QString& message, qsizetype capacity);
    // The same, followed behind the zero byte (where no reader looks) by
    // `tag` when it fits: a start knows its own message from an equal one
    // another start wrote after it.
    static QByteArray encode(const QString& message, qsizetype capacity, const QByteArray& tag);
    // A tag of one start, unlike any other start's.
    static QByteArray newTag();

    // What a later start finds in a copy of the whole segment: room for its
    // message (also behind a marker it does not know), another start's
    // message not taken yet, or an instance that quits.
    enum class Found
    {
        Free,
        Pending,
        Quitting
    };
    static Found found(const QByteArray& segment);

    // What became of the message a start wrote (`written`, the bytes of
    // encode()), as a later copy of the same segment shows it: still
    // pending; taken (the marker back to "0" over it, or another start's
    // message or the quitting marker over a message taken before); answered
    // by the quitting marker while it was pending; or cleared unread (a new
    // owner of a segment its old owner left behind starts it afresh).
    enum class Fate
    {
        Waiting,
        Taken,
        AnsweredQuitting,
        Cleared
    };
    static Fate fate(const QByteArray& segment, const QByteArray& written);

    // Puts the quitting marker into a segment of `size` bytes. A pending
    // message stays behind it, as the answer its writer reads; with none
    // pending the last message is cleared, so that the writer of a message
    // taken before does not read the marker as an answer. True when a
    // message was pending.
    static bool markQuitting(char* data, qsizetype size);

    // The pending message of a copy of the whole segment; none when its
    // marker is not "1". A segment without a zero byte is read to its end.
    static std::optional<QString> pendingMessage(const QByteArray& segment);

    // The data of the raise event for a message: the link it carries when the
    // codec accepts it with a safe id, else the integer 0.
    static QVariant raiseData(const QString& message);

    // A link of one of the three install forms with a safe id.
    static bool isAcceptedLink(const QString& link);
};
