#include "SpotifyInfoWidget.h"

#include "SpotifyInfoUi.h"

#include "ui_SpotifyInfoPropertyView.h"
#include "widgets/BasePropertyWidget.h"

namespace {
const QString kEvent = QStringLiteral("event");
const QString kPayload = QStringLiteral("payload");
const QString kRefreshPlayerState = QStringLiteral("refreshPlayerState");

QJsonObject message(const QString& event, const QJsonObject& payload)
{
    return QJsonObject{{kEvent, event}, {kPayload, payload}};
}
} // namespace

// The face.

class SpotifyInfoDisplayView::Impl
{
public:
    SpotifyState authState = kSpotifyStateUnknown;
    std::unique_ptr<SpotifyInfoUi> ui;
};

SpotifyInfoDisplayView::SpotifyInfoDisplayView(int layout, QWidget* parent)
    : BaseSpotifyDisplayView(parent)
    , d(std::make_unique<Impl>())
{
    setLayoutIndex(layout);
}

SpotifyInfoDisplayView::~SpotifyInfoDisplayView()
{
    d->ui.reset();
}

void SpotifyInfoDisplayView::setLayoutIndex(int layout)
{
    d->ui.reset();
    if (layout == 2)
        d->ui = std::make_unique<SpotifyInfoLayout3x1>();
    else if (layout == 1)
        d->ui = std::make_unique<SpotifyInfoLayout2x2>();
    else
        d->ui = std::make_unique<SpotifyInfoLayout3x2>();
    d->ui->setupUi(this);
}

SpotifyInfoUi* SpotifyInfoDisplayView::infoUi() const
{
    return d->ui.get();
}

void SpotifyInfoDisplayView::onWidgetMessageReceived(const QJsonObject& msg)
{
    if (msg.value(kEvent).toString() == kRefreshPlayerState)
        d->ui->refreshPlayState(d->authState, msg.value(kPayload).toObject());
}

void SpotifyInfoDisplayView::onSpotifyAuthStateChanged(SpotifyState state)
{
    d->authState = state;
    d->ui->refreshPlayState(state, QJsonObject());
}

// The pane.

SpotifyInfoPropertyView::SpotifyInfoPropertyView(int, QWidget* parent)
    : SpotifySimplePropertyView(parent)
    , ui(std::make_unique<Ui_SpotifyInfoPropertyView>())
{
    ui->setupUi(this);
    init(ui->base);
    ui->base->setIconChangeable(false);
    ui->base->setTitleIsReadOnly(true);
    ui->base->setTextEditable(false);
    ui->base->setIconType(BaseIconProperty::LiveView, true);
    registerLoginPane(ui->btnGoAuth, ui->txtWarningMessage);
}

SpotifyInfoPropertyView::~SpotifyInfoPropertyView() = default;

// The action.

class SpotifyInfoWidget::PayloadImpl
{
public:
    SpotifyState authState = kSpotifyStateUnknown;
};

SpotifyInfoWidget::SpotifyInfoWidget(int layout, QObject* parent)
    : BaseSpotifyWidget(new SpotifyInfoDisplayView(layout), new SpotifyInfoPropertyView(layout), parent)
    , m_record(std::make_unique<PayloadImpl>())
{
}

SpotifyInfoWidget::~SpotifyInfoWidget() = default;

void SpotifyInfoWidget::startWithDefault()
{
    setTitleList(QJsonArray{QStringLiteral("Song Information")});
    setIconList(QJsonArray{QStringLiteral(":/Spotify/images/touchpanel_widget_spotify_songinfor.png")});
}

void SpotifyInfoWidget::startWithPayload(const QJsonObject& payload)
{
    const QJsonObject settings = message(QStringLiteral("getWidgetSettings"), payload);
    emit sendToPropertyView(settings);
    emit sendToDisplayView(settings);
}

void SpotifyInfoWidget::prepareWidgetSettings(QJsonObject&)
{
}

bool SpotifyInfoWidget::migrateLegacyPayload(const QJsonObject&, int version)
{
    if (version <= 1)
        startWithDefault();
    return version < 2;
}

int SpotifyInfoWidget::onAppTriggeredEvent(const QJsonObject& event)
{
    if (m_record->authState != kSpotifyStateAuthorized)
        qCDebug(lcSpotifyActions) << "[APP EVENT][APP Triggered]" << event;
    return 0;
}

void SpotifyInfoWidget::onSpotifyAuthStateChanged(SpotifyState state)
{
    m_record->authState = state;
}

void SpotifyInfoWidget::onSpotifyPlayStateChanged(const QJsonObject& playerState)
{
    const QJsonObject out = message(kRefreshPlayerState, playerState);
    emit sendToDisplayView(out);
    emit sendToPropertyView(out);
}
