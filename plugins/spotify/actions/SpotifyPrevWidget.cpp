#include "SpotifyPrevWidget.h"

#include "SpotifyAgent.h"

#include "ui_SpotifyPrevDisplayView.h"
#include "ui_SpotifyPrevPropertyView.h"

SpotifyPrevDisplayView::SpotifyPrevDisplayView(QWidget* parent)
    : SpotifySimpleDisplayView(parent)
    , ui(std::make_unique<Ui_SpotifyPrevDisplayView>())
{
    ui->setupUi(this);
    init(ui->base);
}

SpotifyPrevDisplayView::~SpotifyPrevDisplayView() = default;

SpotifyPrevPropertyView::SpotifyPrevPropertyView(QWidget* parent)
    : SpotifySimplePropertyView(parent)
    , ui(std::make_unique<Ui_SpotifyPrevPropertyView>())
{
    ui->setupUi(this);
    init(ui->base);
    registerLoginPane(ui->btnGoAuth, ui->txtWarningMessage);
}

SpotifyPrevPropertyView::~SpotifyPrevPropertyView() = default;

SpotifyPrevWidget::SpotifyPrevWidget(QObject* parent)
    : SpotifySimpleWidget(new SpotifyPrevDisplayView(), new SpotifyPrevPropertyView(), parent)
{
}

QStringList SpotifyPrevWidget::defaultTitles() const
{
    return {QStringLiteral("Previous")};
}

QStringList SpotifyPrevWidget::defaultIcons() const
{
    return {QStringLiteral(":/Spotify/images/mainpage_btn_spotify_previous.png")};
}

void SpotifyPrevWidget::trigger()
{
    qCInfo(lcSpotifyActions) << ">>> Set Spotify previous track";
    agent()->prevTrack();
}
