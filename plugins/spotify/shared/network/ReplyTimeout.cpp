#include "network/ReplyTimeout.h"

#include "OrvFreeTime.h"

#include <QtNetwork/QNetworkReply>

#include <algorithm>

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
      m_steps(new OrvFreeTime((m_silenceMs > 0 ? m_silenceMs : m_totalMs) / OrvFreeTime::kStepsPerWait,
                              [this](qint64 took) { step(took); }, this))
{
    const auto news = [this] { m_silent = 0; };
    connect(reply, &QNetworkReply::metaDataChanged, this, news);
    connect(reply, &QNetworkReply::downloadProgress, this, news);
    connect(reply, &QNetworkReply::uploadProgress, this, news);
    connect(reply, &QNetworkReply::finished, m_steps, &OrvFreeTime::stop);
}

void ReplyTimeout::step(qint64 took)
{
    m_silent += took;
    m_counted += took;
    if (m_reply->isFinished()) {
        m_steps->stop();
        return;
    }
    if ((m_silenceMs > 0 && m_silent >= m_silenceMs) || (m_totalMs > 0 && m_counted >= m_totalMs)) {
        m_steps->stop();
        m_reply->abort();
    }
}
