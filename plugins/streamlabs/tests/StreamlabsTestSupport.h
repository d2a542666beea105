#pragma once
// Shared by the Streamlabs tests: a capture of every log line of the test
// program (passed on to Qt Test's own handler, so that ignoreMessage still
// works), the compact JSON text of an object, and a waiting helper.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QStringList>
#include <QtTest/QtTest>

namespace StreamlabsTest {

constexpr int kWaitMs = 10000;

inline QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

class LogCapture
{
public:
    static void install()
    {
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    static QStringList lines()
    {
        QMutexLocker locker(&s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            QMutexLocker locker(&s_mutex);
            s_lines.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

} // namespace StreamlabsTest
