// The single-instance mailbox: any local process can write the segment. A
// pending message is read only up to its zero byte; the raise event gets a
// link only when the codec accepts it with a plain id, else 0; a message
// written back fits the segment, ends with its zero byte and reads back as a
// prefix of itself.

#include "FuzzSupport.h"

#include "base/InstanceMailbox.h"
#include "base/UrlSchemeCodecUtility.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray segment(reinterpret_cast<const char*>(data), qsizetype(size));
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
