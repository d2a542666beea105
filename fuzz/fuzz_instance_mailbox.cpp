// The single-instance mailbox: any local process can write the segment. A
// pending message is read only up to its zero byte; the raise event gets a
// link only when the codec accepts it with a plain id, else 0; a message
// written back fits the segment, ends with its zero byte and reads back as a
// prefix of itself. A later start reads its own message's fate from any
// segment: waiting while it stands there, answered once the quitting marker
// covers it, taken once the marker is back to "0"; the quitting marker
// holds whatever the segment held before.

#include "FuzzSupport.h"

#include "base/InstanceMailbox.h"
#include "base/UrlSchemeCodecUtility.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

namespace {

void checkFates(const QByteArray& segment)
{
    const char marker = segment.isEmpty() ? InstanceMailbox::kFree : segment.at(0);
    const InstanceMailbox::Found found = InstanceMailbox::found(segment);
    FuzzSupport::check((found == InstanceMailbox::Found::Pending) == (marker == InstanceMailbox::kPending)
                           && (found == InstanceMailbox::Found::Quitting) == (marker == InstanceMailbox::kQuitting),
                       "what a start finds follows the marker");
    if (segment.size() < 2)
        return;
    QByteArray quitting = segment;
    const bool pending = InstanceMailbox::markQuitting(quitting.data(), quitting.size());
    FuzzSupport::check(pending == (marker == InstanceMailbox::kPending), "a pending message is answered");
    FuzzSupport::check(InstanceMailbox::found(quitting) == InstanceMailbox::Found::Quitting, "the quit is marked");

    // A start's own message over the segment's old bytes.
    const QString text = QString::fromUtf8(segment.mid(1, 64));
    const QByteArray written = InstanceMailbox::encode(text, segment.size(), InstanceMailbox::newTag());
    QByteArray mine = segment;
    mine.replace(0, written.size(), written);
    FuzzSupport::check(InstanceMailbox::fate(mine, written) == InstanceMailbox::Fate::Waiting, "waiting");
    QByteArray answered = mine;
    InstanceMailbox::markQuitting(answered.data(), answered.size());
    FuzzSupport::check(InstanceMailbox::fate(answered, written) == InstanceMailbox::Fate::AnsweredQuitting, "answered");
    mine[0] = InstanceMailbox::kFree;
    FuzzSupport::check(InstanceMailbox::fate(mine, written) == InstanceMailbox::Fate::Taken, "taken");
    // Any bytes: an answer, never a crash.
    (void)InstanceMailbox::fate(segment, written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray segment(reinterpret_cast<const char*>(data), qsizetype(size));
    checkFates(segment);
    const std::optional<QString> message = InstanceMailbox::pendingMessage(segment);
    FuzzSupport::check(message.has_value() == (!segment.isEmpty() && segment.at(0) == '1'),
                       "only a marked segment holds a message");
    if (!message)
        return 0;
    FuzzSupport::check(!message->contains(QChar(0)), "a message ends at its zero byte");

    const QVariant raised = InstanceMailbox::raiseData(*message);
    if (raised.typeId() == QMetaType::QString)
        FuzzSupport::check(InstanceMailbox::isAcceptedLink(raised.toString()), "a raised link is an accepted link");
    else
        FuzzSupport::check(raised == QVariant(0), "otherwise the raise data is 0");

    const qsizetype capacity = qsizetype(size % 512) + 2;
    const QByteArray bytes = InstanceMailbox::encode(*message, capacity);
    FuzzSupport::check(bytes.size() <= capacity && bytes.endsWith('\0'), "a written message fits and is terminated");
    const std::optional<QString> back = InstanceMailbox::pendingMessage(bytes);
    FuzzSupport::check(back && message->toUtf8().startsWith(back->toUtf8()),
                       "a written message reads back as its prefix");
    return 0;
}
