#include "SpotifyNextWidget.h"

#include "SpotifyAgent.h"

#include "ui_SpotifyNextDisplayView.h"
#include "ui_SpotifyNextPropertyView.h"

SpotifyNextDisplayView::SpotifyNextDisplayView(QWidget* parent)
    : SpotifySimpleDisplayView(parent)
    , ui(std::make_unique<Ui_SpotifyNextDisplayView>())
{
    ui->setupUi(this);
    init(ui->base);
}

SpotifyNextDisplayView::~SpotifyNextDisplayView() = default;

SpotifyNextPropertyView::SpotifyNextPropertyView(QWidget* parent)
    : SpotifySimplePropertyView(parent)
    , ui(std::make_unique<Ui_SpotifyNextPropertyView>())
{
    ui->setupUi(this);
    init(ui->base);
    registerLoginPane(ui->btnGoAuth, ui->txtWarningMessage);
}

SpotifyNextPropertyView::~SpotifyNextPropertyView() = default;

SpotifyNextWidget::SpotifyNextWidget(QObject* parent)
    : SpotifySimpleWidget(new SpotifyNextDisplayView(), new SpotifyNextPropertyView(), parent)
{
}

QStringList SpotifyNextWidget::defaultTitles() const
{
    return {QStringLiteral("Next")};
}

QStringList SpotifyNextWidget::defaultIcons() const
{
    return {QStringLiteral(":/Spotify/images/mainpage_btn_spotify_next.png")};
}

void SpotifyNextWidget::trigger()
{
    qCInfo(lcSpotifyActions) << ">>> Set Spotify next track";
    agent()->nextTrack();
}
