#pragma once
// Helpers of the store's cloud tests: every log line of the process (with an
// optional hook run, queued, after a line that holds a given text), and the
// progress and result objects of one package task in order, and a store
// window that records what the controller asks of it.

#include "cloud/store/IWidgetStoreWindow.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

#include <functional>

namespace StoreTest {

// One package of the cloud's list, as the list request answers it.
inline QJsonObject listEntry(const QString& key, const QString& name, const QString& id, const QString& version,
                             const QString& url)
{
    return {{"name", name}, {"package_uuid", key}, {"package_id", id}, {"package_url", url}, {"version", version}};
}

class LogCapture
{
public:
    // Install it after the test library set its own handler (in
    // initTestCase); lines other than debug lines still reach that one.
    LogCapture()
    {
        m_previous = qInstallMessageHandler(&LogCapture::handler);
        s_previous = m_previous;
    }
    ~LogCapture()
    {
        // Once the test library stopped logging it put back the handler it
        // found; its own handler must not come back after the run.
        const QtMessageHandler current = qInstallMessageHandler(m_previous);
        if (current != &LogCapture::handler)
            qInstallMessageHandler(current);
        s_previous = nullptr;
        clear();
    }
    static void clear()
    {
        QMutexLocker lock(&s_lock);
        s_lines.clear();
        s_hookText.clear();
        s_hook = nullptr;
    }
    static QStringList lines()
    {
        QMutexLocker lock(&s_lock);
        return s_lines;
    }
    static int count(const QString& text)
    {
        int n = 0;
        for (const QString& line : lines())
            n += line.contains(text) ? 1 : 0;
        return n;
    }
    static bool waitFor(const QString& text, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return count(text) > 0; }, timeoutMs);
    }
    // Runs `hook` on the GUI thread after the code that wrote a line holding
    // `text` has returned to the event loop (once).
    static void onLine(const QString& text, std::function<void()> hook)
    {
        QMutexLocker lock(&s_lock);
        s_hookText = text;
        s_hook = std::move(hook);
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_previous && type != QtDebugMsg && type != QtInfoMsg)
            s_previous(type, context, text);
        std::function<void()> hook;
        {
            QMutexLocker lock(&s_lock);
            s_lines << text;
            if (s_hook && text.contains(s_hookText)) {
                hook = std::move(s_hook);
                s_hook = nullptr;
            }
        }
        if (hook)
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(hook), Qt::QueuedConnection);
    }
    QtMessageHandler m_previous = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_lock;
    static inline QStringList s_lines;
    static inline QString s_hookText;
    static inline std::function<void()> s_hook;
};

// The objects one package task hands to its owner.
struct TaskRecord
{
    QList<QJsonObject> progress;
    QList<QJsonObject> results;

    std::function<void(const QJsonObject&)> progressFunc()
    {
        return [this](const QJsonObject& o) { progress << o; };
    }
    std::function<void(const QJsonObject&)> resultFunc()
    {
        return [this](const QJsonObject& o) { results << o; };
    }
    QList<int> percents() const
    {
        QList<int> out;
        for (const QJsonObject& o : progress)
            out << o.value(QStringLiteral("progress")).toInt();
        return out;
    }
    bool waitResult(int timeoutMs = 15000)
    {
        return QTest::qWaitFor([this] { return !results.isEmpty(); }, timeoutMs);
    }
};

// What the controller asked of the store window, in order.
class RecordingWindow : public IWidgetStoreWindow
{
public:
    void setCloudModel(std::shared_ptr<WidgetStoreSourceModel> m) override { model = m; calls << "setCloudModel"; }
    void setWebDetailPageUrlGetter(std::function<QString(const QString&)> g) override { getter = g; }
    void setLanguage(const QString& code) override { calls << "setLanguage:" + code; }
    void setBearerAccessToken(const QString&) override { calls << "setBearerAccessToken"; }
    void setGaSetting(bool on) override { calls << QStringLiteral("setGaSetting:%1").arg(on); }
    void loadWebView() override { calls << "loadWebView"; }
    void handleUpdateProgress(const QJsonObject& p) override { progress << p; }
    void handleCancelResult(const QJsonObject& c) override { cancels << c; }
    void handleRemoveResult(const QJsonObject& r) override { removals << r; }

    QStringList calls;
    std::shared_ptr<WidgetStoreSourceModel> model;
    std::function<QString(const QString&)> getter;
    QList<QJsonObject> progress;
    QList<QJsonObject> cancels;
    QList<QJsonObject> removals;
};

} // namespace StoreTest
