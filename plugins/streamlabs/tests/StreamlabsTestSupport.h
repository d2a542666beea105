#pragma once
// Shared by the Streamlabs tests: a capture of every log line of the test
// program (passed on to Qt Test's own handler, so that ignoreMessage still
// works), the compact JSON text of an object, a waiting helper and the grey
// level a closed drop-down draws its text in.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QWidget>

namespace StreamlabsTest {

constexpr int kWaitMs = 10000;

inline QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The panels' drop-down text: rgb(161,161,161) for a listed choice, #5E5E5E
// for a stored choice no longer listed.
constexpr int kListedTextLevel = 161;
constexpr int kStaleTextLevel = 0x5E;

// The brightest grey level of the text a closed drop-down shows (left of
// its arrow), as the user sees the box.
inline int closedBoxTextLevel(QWidget* box)
{
    const QImage picture = box->grab().toImage();
    int brightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() - 30; ++x)
            brightest = qMax(brightest, qGray(picture.pixel(x, y)));
    return brightest;
}

// Whether the closed box draws its text at `level` (antialiasing aside).
inline bool drawsTextAt(QWidget* box, int level)
{
    const int drawn = closedBoxTextLevel(box);
    if (qAbs(drawn - level) <= 8)
        return true;
    qWarning("the closed box draws its text at grey level %d, not %d", drawn, level);
    return false;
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
