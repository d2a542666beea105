#include "SpotifyVolumeWidgets.h"

#include "OrvClock.h"
#include "SpotifyAgent.h"

#include "ui_SpotifyVolDnDisplayView.h"
#include "ui_SpotifyVolDnPropertyView.h"
#include "ui_SpotifyVolUpDisplayView.h"
#include "ui_SpotifyVolUpPropertyView.h"

#include <QtCore/QTimer>
#include <algorithm>

SpotifyVolUpDisplayView::SpotifyVolUpDisplayView(QWidget* parent)
    : SpotifySimpleDisplayView(parent)
    , ui(std::make_unique<Ui_SpotifyVolUpDisplayView>())
{
    ui->setupUi(this);
    init(ui->base);
}

SpotifyVolUpDisplayView::~SpotifyVolUpDisplayView() = default;

SpotifyVolUpPropertyView::SpotifyVolUpPropertyView(QWidget* parent)
    : SpotifySimplePropertyView(parent)
    , ui(std::make_unique<Ui_SpotifyVolUpPropertyView>())
{
    ui->setupUi(this);
    init(ui->base);
    registerLoginPane(ui->btnGoAuth, ui->txtWarningMessage);
}

SpotifyVolUpPropertyView::~SpotifyVolUpPropertyView() = default;

SpotifyVolDnDisplayView::SpotifyVolDnDisplayView(QWidget* parent)
    : SpotifySimpleDisplayView(parent)
    , ui(std::make_unique<Ui_SpotifyVolDnDisplayView>())
{
    ui->setupUi(this);
    init(ui->base);
}

SpotifyVolDnDisplayView::~SpotifyVolDnDisplayView() = default;

SpotifyVolDnPropertyView::SpotifyVolDnPropertyView(QWidget* parent)
    : SpotifySimplePropertyView(parent)
    , ui(std::make_unique<Ui_SpotifyVolDnPropertyView>())
{
    ui->setupUi(this);
    init(ui->base);
    registerLoginPane(ui->btnGoAuth, ui->txtWarningMessage);
}

SpotifyVolDnPropertyView::~SpotifyVolDnPropertyView() = default;

class SpotifyVolumeWidget::Impl
{
public:
    int step = 5;
    int volume = 100;
    QTimer repeatTimer;
    bool repeating = false;
    QTimer releaseTimer;
};

SpotifyVolumeWidget::SpotifyVolumeWidget(int step, SpotifySimpleDisplayView* display,
                                         SpotifySimplePropertyView* property, QObject* parent)
    : SpotifySimpleWidget(display, property, parent)
    , v(std::make_unique<Impl>())
{
    v->step = step;
    v->releaseTimer.setSingleShot(true);
    v->releaseTimer.setInterval(int(OrvClock::scaled(500)));
    connect(&v->repeatTimer, &QTimer::timeout, this, [this] {
        v->repeating = true;
        onAppTriggeredEvent(QJsonObject{{QStringLiteral("robot"), true}});
    });
    connect(&v->releaseTimer, &QTimer::timeout, this, [this] { v->repeating = false; });
}

SpotifyVolumeWidget::~SpotifyVolumeWidget()
{
    v->repeatTimer.stop();
}

int SpotifyVolumeWidget::onKeyDownEvent(const QJsonObject& event)
{
    qCDebug(lcSpotifyActions).noquote() << QStringLiteral("%1::onKeyDownEvent").arg(QLatin1String(metaObject()->className()));
    SpotifySimpleWidget::onKeyDownEvent(event);
    if (isReady())
        v->repeatTimer.start(int(OrvClock::scaled(1000)));
    return 0;
}

int SpotifyVolumeWidget::onKeyUpEvent(const QJsonObject& event)
{
    qCDebug(lcSpotifyActions).noquote() << QStringLiteral("%1::onKeyUpEvent").arg(QLatin1String(metaObject()->className()))
                                        << v->repeating;
    SpotifySimpleWidget::onKeyUpEvent(event);
    if (v->repeating)
        v->releaseTimer.start();
    // Every key up ends the repetition, also while not ready.
    v->repeatTimer.stop();
    return 0;
}

int SpotifyVolumeWidget::onAppTriggeredEvent(const QJsonObject& event)
{
    if (!isReady()) {
        qCDebug(lcSpotifyActions) << "[APP EVENT][APP Triggered]" << event;
        return 0;
    }
    const QString name = QLatin1String(metaObject()->className());
    if (v->repeating) {
        if (!event.contains(QStringLiteral("robot"))) {
            qCDebug(lcSpotifyActions).noquote() << name + QStringLiteral("::onAppTriggeredEvent release by user");
            return 0;
        }
        qCDebug(lcSpotifyActions).noquote() << name + QStringLiteral("::onAppTriggeredEvent by robot");
    }
    trigger();
    return 0;
}

void SpotifyVolumeWidget::trigger()
{
    const int next = v->step > 0 ? std::min(std::max(v->volume, -5), 95) + 5 : std::min(std::max(v->volume, 5), 105) - 5;
    qCInfo(lcSpotifyActions) << (v->step > 0 ? ">>> Set Spotify Vol UP: volume =" : ">>> Set Spotify Vol DOWN: volume =")
                             << next;
    agent()->setVolume(next);
    v->volume = next;
}

void SpotifyVolumeWidget::onSpotifyAuthStateChanged(SpotifyState state)
{
    SpotifySimpleWidget::onSpotifyAuthStateChanged(state);
    stopWhenNotReady();
}

void SpotifyVolumeWidget::playerStateChanged(const QJsonObject& playerState)
{
    if (playerState.contains(QStringLiteral("device"))) {
        const QJsonValue volume = playerState.value(QStringLiteral("device")).toObject().value(QStringLiteral("volume"));
        v->volume = std::clamp(volume.isDouble() ? volume.toInt(100) : 100, 0, 100);
    }
    stopWhenNotReady();
}

void SpotifyVolumeWidget::stopWhenNotReady()
{
    if (!isReady())
        v->repeatTimer.stop();
}

QStringList SpotifyVolumeWidget::defaultIcons() const
{
    return {v->step > 0 ? QStringLiteral(":/Spotify/images/mainpage_btn_spotify_volumeup.png")
                        : QStringLiteral(":/Spotify/images/mainpage_btn_spotify_volumedown.png")};
}

int SpotifyVolumeWidget::volume() const
{
    return v->volume;
}

bool SpotifyVolumeWidget::isRepeating() const
{
    return v->repeating;
}

SpotifyVolUpWidget::SpotifyVolUpWidget(QObject* parent)
    : SpotifyVolumeWidget(5, new SpotifyVolUpDisplayView(), new SpotifyVolUpPropertyView(), parent)
{
}

QStringList SpotifyVolUpWidget::defaultTitles() const
{
    return {QStringLiteral("Vol Up")};
}

SpotifyVolDnWidget::SpotifyVolDnWidget(QObject* parent)
    : SpotifyVolumeWidget(-5, new SpotifyVolDnDisplayView(), new SpotifyVolDnPropertyView(), parent)
{
}

QStringList SpotifyVolDnWidget::defaultTitles() const
{
    return {QStringLiteral("Vol Down")};
}
