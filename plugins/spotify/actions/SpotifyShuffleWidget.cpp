#include "SpotifyShuffleWidget.h"

#include "SpotifyAgent.h"

#include "ui_SpotifyShuffleDisplayView.h"
#include "ui_SpotifyShufflePropertyView.h"

SpotifyShuffleDisplayView::SpotifyShuffleDisplayView(QWidget* parent)
    : SpotifySimpleDisplayView(parent)
    , ui(std::make_unique<Ui_SpotifyShuffleDisplayView>())
{
    ui->setupUi(this);
    init(ui->base);
}

SpotifyShuffleDisplayView::~SpotifyShuffleDisplayView() = default;

SpotifyShufflePropertyView::SpotifyShufflePropertyView(QWidget* parent)
    : SpotifySimplePropertyView(parent)
    , ui(std::make_unique<Ui_SpotifyShufflePropertyView>())
{
    ui->setupUi(this);
    init(ui->base);
    registerLoginPane(ui->btnGoAuth, ui->txtWarningMessage);
}

SpotifyShufflePropertyView::~SpotifyShufflePropertyView() = default;

void SpotifyShuffleDisplayView::playerStateChanged(const QJsonObject& playerState)
{
    m_shuffle = playerState.contains(QStringLiteral("device"))
        && playerState.value(QStringLiteral("shuffle_state")).toBool(false);
}

int SpotifyShuffleDisplayView::wantedFaceState(bool ready) const
{
    return ready && m_shuffle ? 1 : 0;
}

SpotifyShuffleWidget::SpotifyShuffleWidget(QObject* parent)
    : SpotifySimpleWidget(new SpotifyShuffleDisplayView(), new SpotifyShufflePropertyView(), parent)
{
}

QStringList SpotifyShuffleWidget::defaultTitles() const
{
    return {QStringLiteral("Shuffle Off"), QStringLiteral("Shuffle")};
}

QStringList SpotifyShuffleWidget::defaultIcons() const
{
    return {QStringLiteral(":/Spotify/images/mainpage_btn_spotify_shuffle_off.png"),
            QStringLiteral(":/Spotify/images/mainpage_btn_spotify_shuffle_on.gif")};
}

void SpotifyShuffleWidget::trigger()
{
    auto* view = qobject_cast<SpotifyShuffleDisplayView*>(pluginWidget());
    if (!view) {
        qCCritical(lcSpotifyActions) << "???no display view??? WTF???";
        return;
    }
    const int state = view->currentState();
    qCInfo(lcSpotifyActions) << "Toggle shuffle state from" << state;
    agent()->setShuffleState(state == 0);
}

void SpotifyShuffleWidget::migrateLegacyKeys(const QJsonObject& legacy)
{
    static const struct { const char* key; int index; bool title; } keys[] = {
        {"TitleTextOn", 1, true}, {"TitleTextOff", 0, true}, {"ImageOnFilename", 1, false}, {"ImageOffFilename", 0, false}};
    for (const auto& k : keys) {
        const QString key = QLatin1String(k.key);
        if (!legacy.contains(key))
            continue;
        if (k.title)
            changeTitle(k.index, legacy.value(key).toString(), false);
        else
            changeIcon(k.index, legacy.value(key).toString(), false);
    }
}
