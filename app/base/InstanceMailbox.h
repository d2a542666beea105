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
    // The bytes to write for `message` into a segment of `capacity` bytes:
    // "1", the message cut at a character boundary (and at an embedded zero)
    // so that all fits, and the zero byte. Empty when capacity < 2.
    static QByteArray encode(const QString& message, qsizetype capacity);

    // The pending message of a copy of the whole segment; none when its
    // marker is not "1". A segment without a zero byte is read to its end.
    static std::optional<QString> pendingMessage(const QByteArray& segment);

    // The data of the raise event for a message: the link it carries when the
    // codec accepts it with a safe id, else the integer 0.
    static QVariant raiseData(const QString& message);

    // A link of one of the three install forms with a safe id.
    static bool isAcceptedLink(const QString& link);
};
