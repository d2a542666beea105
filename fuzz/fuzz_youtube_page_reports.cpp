// Page reports and cloud lookup bodies into the YouTube live services, one a
// line: "L<kind><body>" is a lookup body for user "u" (kind 0 watching,
// 1 subscribe, 2 chat), "R<kind><json>" a report relayed to the users "u"
// and "v", "D<mode>|<json>" a report into a page receiver of that mode.
// Every message the services publish has a "task" and "params" holding a
// "userName".

#include "FuzzSupport.h"

#include "KxInterfaceRcc.h"
#include "YoutubeLiveDelegate.h"
#include "YoutubeLiveServices.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

namespace {

class CheckingRouter : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString&, const QJsonObject& message) override
    {
        FuzzSupport::check(message.value(QStringLiteral("task")).isString(), "a message has a task");
        const QJsonValue params = message.value(QStringLiteral("params"));
        FuzzSupport::check(params.isObject(), "a message has params");
        FuzzSupport::check(params.toObject().value(QStringLiteral("userName")).isString(), "params hold the user name");
    }
    void addExternalTaskHandler(const QString&, ExternalTaskHandler) override {}
    void removeExternalTaskHandler(const QString&) override {}
    void dispatchEvent(const QJsonObject&) override {}
    void executeEvent(const QJsonObject&, QJsonObject&) override {}
};

QJsonValue jsonValue(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]");
    return document.isArray() ? document.array().first() : QJsonValue(QString::fromUtf8(text));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    FuzzSupport::ensureApp<QApplication>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    static CheckingRouter router;
    // One services object for the run (its web profile takes far longer to
    // make than an input to read): each input finds it as a new one, without
    // pages and with its handlers just registered.
    static YoutubeLiveServices* const services = new YoutubeLiveServices;
    services->init(&router);
    for (const QByteArray& line : input.split('\n')) {
        if (line.size() < 2)
            continue;
        const int kind = line.at(1) - '0';
        const QByteArray rest = line.mid(2);
        if (line.at(0) == 'L') {
            services->handleLookupBody(kind, QStringLiteral("u"), rest);
        } else if (line.at(0) == 'R') {
            services->relayReport(kind, {QStringLiteral("u"), QStringLiteral("v")}, jsonValue(rest));
        } else if (line.at(0) == 'D') {
            const qsizetype bar = line.indexOf('|');
            YoutubeLiveDelegate receiver;
            receiver.setUserName(QStringLiteral("u"));
            receiver.setMode(QString::fromUtf8(line.mid(1, bar < 0 ? -1 : bar - 1)));
            QObject::connect(&receiver, &YoutubeLiveDelegate::ackWatchingContent, services,
                             [](const QString& user, const QJsonValue& v) { services->relayReport(0, {user}, v); });
            QObject::connect(&receiver, &YoutubeLiveDelegate::ackSubscribeContent, services,
                             [](const QString& user, const QJsonValue& v) { services->relayReport(1, {user}, v); });
            QObject::connect(&receiver, &YoutubeLiveDelegate::ackChatContent, services,
                             [](const QString& user, const QJsonValue& v) { services->relayReport(2, {user}, v); });
            receiver.updateChatboxContent(jsonValue(bar < 0 ? QByteArray() : line.mid(bar + 1)));
        }
    }
    services->suspenWebview();
    services->deinit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
