#include "TranslationFileCheck.h"

#include <QtCore/QtEndian>

#include <cstring>

#include <vector>

namespace {

constexpr uchar kMagic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                              0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

// Blocks of the file: a tag byte, a 32-bit length, the content.
enum Block : uchar
{
    Contexts = 0x2f,
    Hashes = 0x42,
    Messages = 0x69,
    Dependencies = 0x96
};
// Fields of one message.
enum Field : uchar
{
    End = 1,
    Translation = 3,
    Obsolete1 = 5,
    SourceText = 6,
    Context = 7,
    Comment = 8
};

struct Span
{
    const uchar* data = nullptr;
    quint64 size = 0;
};

quint16 be16(const uchar* p)
{
    return qFromBigEndian<quint16>(p);
}
quint32 be32(const uchar* p)
{
    return qFromBigEndian<quint32>(p);
}

bool fail(QString* reason, const char* why)
{
    if (reason)
        *reason = QString::fromLatin1(why);
    return false;
}

// The context table: a count, that many 16-bit entries, then lists of names
// (a length byte and the name) each closed by a zero length; an entry points
// at a list in units of two bytes after the table.
bool contextsFit(const Span& c, QString* reason)
{
    if (c.size == 0)
        return true;
    if (c.size < 2)
        return fail(reason, "context table without its size");
    const quint64 count = be16(c.data);
    if (count == 0)
        return fail(reason, "empty context table");
    const quint64 lists = 2 + 2 * count;
    if (lists > c.size)
        return fail(reason, "context table beyond its block");
    // Positions already followed to the end of their list.
    std::vector<bool> seen(size_t(c.size), false);
    for (quint64 i = 0; i < count; ++i) {
        const quint64 offset = be16(c.data + 2 + 2 * i);
        if (offset == 0)
            continue;
        for (quint64 at = lists + 2 * offset;;) {
            if (at >= c.size)
                return fail(reason, "context name beyond its block");
            if (seen[size_t(at)])
                break;
            seen[size_t(at)] = true;
            const quint64 length = c.data[at++];
            if (length == 0)
                break;
            if (at + length > c.size)
                return fail(reason, "context name beyond its block");
            at += length;
        }
    }
    return true;
}

// One message from `at`: fields until End (or a field a lookup does not
// know, where it stops reading).
bool messageFits(const Span& m, quint64 at, std::vector<bool>& seen, QString* reason)
{
    while (at < m.size) {
        if (seen[size_t(at)])
            return true;
        seen[size_t(at)] = true;
        const uchar field = m.data[at++];
        switch (field) {
        case Translation:
            if (at + 4 > m.size)
                return fail(reason, "message field without its length");
            // An unfinished translation is written with the length ~0: a
            // lookup stops there. Any other odd length is damage.
            if (be32(m.data + at) == 0xFFFFFFFFu)
                return true;
            if (be32(m.data + at) % 2 != 0)
                return fail(reason, "translation of an odd length");
            Q_FALLTHROUGH();
        case SourceText:
        case Context:
        case Comment: {
            if (at + 4 > m.size)
                return fail(reason, "message field without its length");
            const quint64 length = be32(m.data + at);
            at += 4;
            if (at + length > m.size)
                return fail(reason, "message field beyond its block");
            // A lookup reads the first byte of a comment even when it is empty.
            if (field == Comment && at >= m.size)
                return fail(reason, "message field beyond its block");
            at += length;
            break;
        }
        case Obsolete1:
            if (at + 4 > m.size)
                return fail(reason, "message field beyond its block");
            at += 4;
            break;
        default: // End, or a field that ends the lookup
            return true;
        }
    }
    return true;
}

} // namespace

bool TranslationFileCheck::isWellFormed(const QByteArray& qm, QString* reason)
{
    const auto* data = reinterpret_cast<const uchar*>(qm.constData());
    const quint64 size = quint64(qm.size());
    if (size < sizeof(kMagic) || memcmp(data, kMagic, sizeof(kMagic)) != 0)
        return fail(reason, "not a translation file");

    // The blocks as QTranslator finds them: the last block of a kind counts,
    // a zero tag or length ends the list.
    Span contexts, hashes, messages;
    for (quint64 at = sizeof(kMagic); at + 5 < size;) {
        const uchar tag = data[at];
        const quint64 length = be32(data + at + 1);
        at += 5;
        if (tag == 0 || length == 0)
            break;
        if (length > size - at)
            return fail(reason, "block beyond the end of the file");
        const Span block{data + at, length};
        switch (tag) {
        case Contexts: contexts = block; break;
        case Hashes: hashes = block; break;
        case Messages: messages = block; break;
        case Dependencies: return fail(reason, "names other translation files");
        default: break;
        }
        at += length;
    }

    if (!contextsFit(contexts, reason))
        return false;
    // The hash table: pairs of a hash and the offset of a message.
    if (hashes.size % 8 != 0)
        return fail(reason, "hash table of a broken size");
    std::vector<bool> seen(size_t(messages.size), false);
    for (quint64 at = 0; at < hashes.size; at += 8) {
        const quint64 offset = be32(hashes.data + at + 4);
        if (offset >= messages.size)
            return fail(reason, "message offset beyond the messages");
        if (!messageFits(messages, offset, seen, reason))
            return false;
    }
    return true;
}
