#include "SpotifyRepeatWidget.h"

#include "SpotifyAgent.h"

#include "ui_SpotifyRepeatDisplayView.h"
#include "ui_SpotifyRepeatPropertyView.h"

SpotifyRepeatDisplayView::SpotifyRepeatDisplayView(QWidget* parent)
    : SpotifySimpleDisplayView(parent)
    , ui(std::make_unique<Ui_SpotifyRepeatDisplayView>())
{
    ui->setupUi(this);
    init(ui->base);
}

SpotifyRepeatDisplayView::~SpotifyRepeatDisplayView() = default;

SpotifyRepeatPropertyView::SpotifyRepeatPropertyView(QWidget* parent)
    : SpotifySimplePropertyView(parent)
    , ui(std::make_unique<Ui_SpotifyRepeatPropertyView>())
{
    ui->setupUi(this);
    init(ui->base);
    registerLoginPane(ui->btnGoAuth, ui->txtWarningMessage);
}

SpotifyRepeatPropertyView::~SpotifyRepeatPropertyView() = default;

void SpotifyRepeatDisplayView::playerStateChanged(const QJsonObject& playerState)
{
    m_mode = playerState.contains(QStringLiteral("device")) ? playerState.value(QStringLiteral("repeat_state")).toInt(0) : 0;
}

int SpotifyRepeatDisplayView::wantedFaceState(bool ready) const
{
    return ready ? m_mode : 0;
}

SpotifyRepeatWidget::SpotifyRepeatWidget(QObject* parent)
    : SpotifySimpleWidget(new SpotifyRepeatDisplayView(), new SpotifyRepeatPropertyView(), parent)
{
}

int SpotifyRepeatWidget::toggleRepeatState(int current)
{
    switch (current) {
    case 0:
        qCInfo(lcSpotifyActions) << "Toggle Repeat state none -> all";
        return 2;
    case 2:
        qCInfo(lcSpotifyActions) << "Toggle Repeat state all -> one";
        return 1;
    case 1:
        qCInfo(lcSpotifyActions) << "Toggle Repeat state one -> none";
        return 0;
    default:
        return 0;
    }
}

QStringList SpotifyRepeatWidget::defaultTitles() const
{
    return {QStringLiteral("Repeat Off"), QStringLiteral("Repeat Track"), QStringLiteral("Repeat All")};
}

QStringList SpotifyRepeatWidget::defaultIcons() const
{
    return {QStringLiteral(":/Spotify/images/mainpage_btn_spotify_repeat_off.png"),
            QStringLiteral(":/Spotify/images/mainpage_btn_spotify_repeat_track_on.gif"),
            QStringLiteral(":/Spotify/images/mainpage_btn_spotify_repeat_on.gif")};
}

void SpotifyRepeatWidget::trigger()
{
    auto* view = qobject_cast<SpotifyRepeatDisplayView*>(pluginWidget());
    if (!view) {
        qCCritical(lcSpotifyActions) << "???no display view??? WTF???";
        return;
    }
    agent()->setRepeateState(toggleRepeatState(view->currentState()));
}

void SpotifyRepeatWidget::migrateLegacyKeys(const QJsonObject& legacy)
{
    static const struct { const char* key; int index; bool title; } keys[] = {
        {"TitleTextOn", 2, true},         {"TitleTextOff", 1, true},      {"TitleTextRepeatOff", 0, true},
        {"ImageOnFilename", 2, false},    {"ImageOffFilename", 1, false}, {"ImageRepeatOffFilename", 0, false}};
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
