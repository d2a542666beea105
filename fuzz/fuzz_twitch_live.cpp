// What the Twitch live services read from the maker's cloud: chat page
// lookup replies. The first byte picks the reader: even, a lookup body
// through the acceptance rule; odd, the rest as an address straight into
// the rule. No address passes unless it is https on a chat page host of the
// setting (default "www.twitch.tv"), or plain http on a loopback host.

#include "FuzzSupport.h"

#include "live/TwitchLiveServices.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

namespace {

bool withinRule(const QUrl& url)
{
    if (!url.isValid() || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host();
    if (url.scheme() == QLatin1String("https"))
        return host.compare(QLatin1String("www.twitch.tv"), Qt::CaseInsensitive) == 0;
    if (url.scheme() == QLatin1String("http")) {
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return true;
        const QHostAddress address(host);
        return !address.isNull() && address.isLoopback();
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        const QString accepted = TwitchLiveServices::acceptedChatUrl(rest);
        if (!accepted.isEmpty())
            FuzzSupport::check(withinRule(QUrl(accepted, QUrl::StrictMode)), "an accepted chat page keeps to the rule");
        return 0;
    }
    const QUrl url(QString::fromUtf8(rest));
    if (TwitchLiveServices::isAllowedChatUrl(url))
        FuzzSupport::check(withinRule(url), "an allowed address keeps to the rule");
    return 0;
}
