#include "network/ReplyTimeout.h"

#include <QtNetwork/QNetworkReply>

#include <algorithm>

namespace {
// Steps per time-out: fine enough that a time-out ends near its time.
constexpr qint64 kStepsPerTimeout = 20;
} // namespace

ReplyTimeout* ReplyTimeout::arm(QNetworkReply* reply, qint64 silenceMs, qint64 totalMs)
{
    if (!reply || reply->isFinished() || (silenceMs <= 0 && totalMs <= 0))
        return nullptr;
    return new ReplyTimeout(reply, silenceMs, totalMs);
}

ReplyTimeout::ReplyTimeout(QNetworkReply* reply, qint64 silenceMs, qint64 totalMs)
    : QObject(reply),
      m_reply(reply),
      m_silenceMs(std::max<qint64>(0, silenceMs)),
      m_totalMs(std::max<qint64>(0, totalMs)),
      m_stepMs(std::max<qint64>(1, (m_silenceMs > 0 ? m_silenceMs : m_totalMs) / kStepsPerTimeout))
{
    const auto news = [this] { m_silent = 0; };
    connect(reply, &QNetworkReply::metaDataChanged, this, news);
    connect(reply, &QNetworkReply::downloadProgress, this, news);
    connect(reply, &QNetworkReply::uploadProgress, this, news);
    connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
    connect(&m_timer, &QTimer::timeout, this, &ReplyTimeout::step);
    m_timer.start(int(m_stepMs));
    m_sinceStep.start();
}

void ReplyTimeout::step()
{
    // A step that came late: the thread was held meanwhile, and whatever the
    // reply received then is still on its way to it.
    const qint64 took = std::min(m_sinceStep.restart(), 2 * m_stepMs);
    m_silent += took;
    m_counted += took;
    if (m_reply->isFinished()) {
        m_timer.stop();
        return;
    }
    if ((m_silenceMs > 0 && m_silent >= m_silenceMs) || (m_totalMs > 0 && m_counted >= m_totalMs)) {
        m_timer.stop();
        m_reply->abort();
    }
}
