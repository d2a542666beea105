#include "SpotifySimpleAction.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>

namespace {
QJsonArray toArray(const QStringList& list)
{
    QJsonArray out;
    for (const QString& s : list)
        out.append(s);
    return out;
}

bool readyOf(SpotifyState state, const QString& deviceId)
{
    return state == kSpotifyStateAuthorized && !deviceId.isEmpty();
}
} // namespace

QString SpotifySimple::deviceIdOf(const QJsonObject& playerState)
{
    if (!playerState.contains(QStringLiteral("device")))
        return QString();
    return playerState.value(QStringLiteral("device")).toObject().value(QStringLiteral("id")).toString();
}

bool SpotifySimple::isPlayerStateMessage(const QJsonObject& message, QJsonObject* playerState)
{
    if (!message.contains(QStringLiteral("event"))
        || message.value(QStringLiteral("event")).toString() != QLatin1String("refreshPlayerState"))
        return false;
    *playerState = message.value(QStringLiteral("payload")).toObject();
    return true;
}

// The key face.

class SpotifySimpleDisplayView::Impl
{
public:
    void onPlayerStateChanged(const QJsonObject& playerState) { deviceId = SpotifySimple::deviceIdOf(playerState); }

    SpotifyState state = kSpotifyStateUnknown;
    QString deviceId;
};

SpotifySimpleDisplayView::SpotifySimpleDisplayView(QWidget* parent)
    : BaseSpotifyDisplayView(parent)
    , d(std::make_unique<Impl>())
{
}

SpotifySimpleDisplayView::~SpotifySimpleDisplayView() = default;

void SpotifySimpleDisplayView::onWidgetMessageReceived(const QJsonObject& message)
{
    QJsonObject playerState;
    if (!SpotifySimple::isPlayerStateMessage(message, &playerState))
        return;
    d->onPlayerStateChanged(playerState);
    playerStateChanged(playerState);
    onSpotifyAuthStateChanged(d->state);
}

void SpotifySimpleDisplayView::onSpotifyAuthStateChanged(SpotifyState state)
{
    d->state = state;
    const bool ready = isReady();
    const int wanted = wantedFaceState(ready);
    if (wanted >= 0 && wanted != currentState())
        setWidgetState(wanted);
    if (ready)
        hideInvalid();
    else
        showInvalid();
}

int SpotifySimpleDisplayView::wantedFaceState(bool) const
{
    return -1;
}

bool SpotifySimpleDisplayView::isReady() const
{
    return readyOf(d->state, d->deviceId);
}

SpotifyState SpotifySimpleDisplayView::authState() const
{
    return d->state;
}

QString SpotifySimpleDisplayView::deviceId() const
{
    return d->deviceId;
}

void SpotifySimpleDisplayView::playerStateChanged(const QJsonObject&)
{
}

// The property pane.

class SpotifySimplePropertyView::Impl
{
public:
    void refreshPlayerState(const QJsonObject& playerState) { deviceId = SpotifySimple::deviceIdOf(playerState); }

    SpotifyState state = kSpotifyStateUnknown;
    QString deviceId;
};

SpotifySimplePropertyView::SpotifySimplePropertyView(QWidget* parent)
    : BaseSpotifyPropertyView(parent)
    , d(std::make_unique<Impl>())
{
}

SpotifySimplePropertyView::~SpotifySimplePropertyView() = default;

void SpotifySimplePropertyView::onWidgetMessageReceived(const QJsonObject& message)
{
    QJsonObject playerState;
    if (!SpotifySimple::isPlayerStateMessage(message, &playerState))
        return;
    d->refreshPlayerState(playerState);
    onSpotifyAuthStateChanged(d->state);
}

void SpotifySimplePropertyView::onSpotifyAuthStateChanged(SpotifyState state)
{
    d->state = state;
    if (state != kSpotifyStateAuthorized) {
        BaseSpotifyPropertyView::onSpotifyAuthStateChanged(state);
        return;
    }
    QLabel* label = loginLabel();
    if (!label)
        return;
    if (!d->deviceId.isEmpty()) {
        label->clear();
        label->hide();
    } else {
        label->setText(QCoreApplication::translate(metaObject()->className(), "LAB_SP_SELECT_DEVICE"));
        label->show();
    }
}

bool SpotifySimplePropertyView::isReady() const
{
    return readyOf(d->state, d->deviceId);
}

QString SpotifySimplePropertyView::deviceId() const
{
    return d->deviceId;
}

// The action.

class SpotifySimpleWidget::PayloadImpl
{
public:
    QString deviceId;
    SpotifyState state = kSpotifyStateUnknown;
};

SpotifySimpleWidget::SpotifySimpleWidget(SpotifySimpleDisplayView* display, SpotifySimplePropertyView* property,
                                         QObject* parent)
    : BaseSpotifyWidget(display, property, parent)
    , m_record(std::make_unique<PayloadImpl>())
{
}

SpotifySimpleWidget::~SpotifySimpleWidget() = default;

int SpotifySimpleWidget::onAppTriggeredEvent(const QJsonObject& event)
{
    if (!isReady()) {
        qCDebug(lcSpotifyActions) << "[APP EVENT][APP Triggered]" << event;
        return 0;
    }
    trigger();
    return 0;
}

void SpotifySimpleWidget::startWithDefault()
{
    setTitleList(toArray(defaultTitles()));
    setIconList(toArray(defaultIcons()));
}

void SpotifySimpleWidget::startWithPayload(const QJsonObject& payload)
{
    const QJsonObject message{{QStringLiteral("event"), QStringLiteral("getWidgetSettings")},
                              {QStringLiteral("payload"), payload}};
    emit sendToPropertyView(message);
    emit sendToDisplayView(message);
}

bool SpotifySimpleWidget::migrateLegacyPayload(const QJsonObject& legacy, int version)
{
    if (version >= 2)
        return false;
    startWithDefault();
    migrateLegacyKeys(legacy);
    return true;
}

void SpotifySimpleWidget::migrateLegacyKeys(const QJsonObject& legacy)
{
    if (legacy.contains(QStringLiteral("TitleTextOn")))
        changeTitle(0, legacy.value(QStringLiteral("TitleTextOn")).toString(), false);
    if (legacy.contains(QStringLiteral("ImageOnFilename")))
        changeIcon(0, legacy.value(QStringLiteral("ImageOnFilename")).toString(), false);
}

void SpotifySimpleWidget::onSpotifyAuthStateChanged(SpotifyState state)
{
    m_record->state = state;
    notePressOutcome(pressOutcome());
}

void SpotifySimpleWidget::onSpotifyPlayStateChanged(const QJsonObject& playerState)
{
    m_record->deviceId = SpotifySimple::deviceIdOf(playerState);
    notePressOutcome(pressOutcome());
    playerStateChanged(playerState);
    const QJsonObject message{{QStringLiteral("event"), QStringLiteral("refreshPlayerState")},
                              {QStringLiteral("payload"), playerState}};
    emit sendToDisplayView(message);
    emit sendToPropertyView(message);
}

void SpotifySimpleWidget::playerStateChanged(const QJsonObject&)
{
}

bool SpotifySimpleWidget::isReady() const
{
    return readyOf(m_record->state, m_record->deviceId);
}

QString SpotifySimpleWidget::pressOutcome() const
{
    if (m_record->state != kSpotifyStateAuthorized)
        return QStringLiteral("sends nothing (not authorised)");
    if (m_record->deviceId.isEmpty())
        return QStringLiteral("sends nothing (no device)");
    return QStringLiteral("is sent");
}

QString SpotifySimpleWidget::deviceId() const
{
    return m_record->deviceId;
}
