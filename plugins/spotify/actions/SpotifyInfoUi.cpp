/*
 * Shows a player state, given as JSON to refreshPlayState, in the widgets of one of three layouts.
 * The base class does the work and asks the layout for its widgets through getters, which give
 * null for what a layout lacks. Impl keeps the values last read beside those last shown, so that
 * texts and pictures are renewed only when they change. Pictures arrive later, through a network
 * reply. A layout's setupUi must run before the first refresh, as it creates the widgets and sets
 * the view that the replies are tied to.
 */
#include "SpotifyInfoUi.h"

#include "MarqueeLabel.h"

#include "ui_SpotifyInfoDisplayView2x2.h"
#include "ui_SpotifyInfoDisplayView3x1.h"
#include "ui_SpotifyInfoDisplayView3x2.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QFontMetrics>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

namespace {
const QSize kAlbumSize(160, 160);
// A picture that has not arrived by then is given up.
constexpr int kImageTimeoutMs = 30000;
constexpr const char* kRefusedProperty = "orvImageRefused";

// Keeps a marquee at its place over the label it covers, moved up where
// the label, as laid out, is too short to hold it there whole.
class MarqueePlacement : public QObject
{
public:
    // The marquee must already have a parent, whose resizes are watched. As a child of the marquee
    // this object goes with it, and Qt then drops the filter.
    MarqueePlacement(MarqueeLabel* marquee, int y)
        : QObject(marquee)
        , m_marquee(marquee)
        , m_y(y)
    {
        marquee->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_marquee->parentWidget()) {
            // With y 30, a label 40 high and a marquee 26 high, the room is 14 and the marquee
            // moves up to 14. A label lower than the marquee gives a negative room, which becomes
            // 0.
            const int room = m_marquee->parentWidget()->height() - m_marquee->height();
            m_marquee->move(m_marquee->x(), qMax(0, qMin(m_y, room)));
        }
        // The event is only observed; the label still handles its own resize.
        return false;
    }

private:
    MarqueeLabel* m_marquee;
    int m_y;
};

QJsonObject objectOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toObject();
}
} // namespace

// Minutes and seconds with two digits each: 225000 ms gives 3 and 225 % 60 = 45, so "03:45". The
// minutes are not wrapped into hours: 6000000 ms gives "100:00".
QString time2str(int ms)
{
    return QStringLiteral("%1:%2").arg(ms / 60000, 2, 10, QLatin1Char('0')).arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'));
}

// Holds the state behind the public class and owns the running animation and the network manager.
// The marquees belong to the labels they cover, hence the guarded pointers: they turn null when
// the view is destroyed first.
class SpotifyInfoUi::Impl
{
public:
    struct Data
    {
        QString imageUrl;
        QString songName;
        QString artistName;
        QByteArray imageBytes;
    };

    ~Impl()
    {
        // A reply must not report into a half-destroyed object.
        for (QNetworkReply* reply : network.findChildren<QNetworkReply*>()) {
            reply->disconnect();
            reply->abort();
        }
    }

    MarqueeLabel* setupMarquee(MarqueeLabel* old, QLabel* placeholder, int size);
    void showBackground(QLabel* label, const QString& path);
    void stopMovie();
    void downloadHttpImage(QLabel* label, const QString& address);
    void onImageReply(QNetworkReply* reply, const QPointer<QLabel>& label, const QUrl& url);

    // Set by attach and not owned. It is the context of the reply connections, so it must be set
    // before a download.
    QWidget* view = nullptr;
    bool isPlaying = false;
    // What the last push said; imageBytes is filled later, when the picture arrives.
    Data current;
    // What was last written to the widgets, compared with the current data to skip needless
    // updates.
    Data shown;
    int durationMs = 0;
    int progressMs = 0;
    std::unique_ptr<QMovie> movie;
    QPointer<MarqueeLabel> songMarquee;
    QPointer<MarqueeLabel> artistMarquee;
    QNetworkAccessManager network;
};

// Replaces a marquee with a new, empty one inside the placeholder and returns it. Without a
// placeholder the old one is kept and returned.
MarqueeLabel* SpotifyInfoUi::Impl::setupMarquee(MarqueeLabel* old, QLabel* placeholder, int size)
{
    if (!placeholder) {
        qCCritical(lcSpotifyActions) << "SpotifyInfoUi::Impl::setupMarquee";
        return old;
    }
    // Deleted before the new one is made, so that two marquees never lie over one label; deleting
    // null does nothing.
    delete old;
    auto* marquee = new MarqueeLabel(MarqueeLabel::PausedLoop, placeholder);
    marquee->setAlignment(Qt::AlignVCenter);
    // The size in pixels, as a point is on the 72 dpi logical screen the
    // forms were drawn for: the fixed height then fits the label it covers.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(size);
    marquee->setFont(font);
    // The fixed height wins over the placeholder's height in setGeometry below.
    marquee->setFixedHeight(QFontMetrics(font).lineSpacing() + 6);
    marquee->setText(QString());
    // The placeholder must be blank, or its own text would show beneath the marquee.
    placeholder->setText(QString());
    // The label's rule applies to the marquee itself.
    QString style = placeholder->styleSheet();
    // Leaves the bare declarations: "QLabel{", a line break, a tab, "color: white;" and "}" become
    // "color: white;". The match is exact, so the form has to write its rule as "QLabel{" without
    // a space.
    style.remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
    style.remove(QLatin1String("QLabel{")).remove(QLatin1Char('}'));
    marquee->setStyleSheet(style);
    marquee->setGeometry(placeholder->geometry());
    new MarqueePlacement(marquee, placeholder->geometry().y());
    // A child added to a view that is already visible stays hidden until it is shown.
    marquee->show();
    return marquee;
}

void SpotifyInfoUi::Impl::stopMovie()
{
    if (movie)
        movie->stop();
    movie.reset();
}

// Puts a still or an animation on the label, chosen by the file suffix. Any earlier animation is
// ended first, so a movie exists only while the background is a GIF.
void SpotifyInfoUi::Impl::showBackground(QLabel* label, const QString& path)
{
    if (!label)
        return;
    stopMovie();
    if (QFileInfo(path).suffix().toLower() == QLatin1String("gif")) {
        movie = std::make_unique<QMovie>(path);
        // The label does not take ownership; the movie lives in Impl until stopMovie.
        label->setMovie(movie.get());
        movie->start();
        return;
    }
    label->setPixmap(QPixmap(path));
}

// Starts loading a picture and returns at once; the result comes to onImageReply. A refused
// address leaves both the label and the stored bytes as they were.
void SpotifyInfoUi::Impl::downloadHttpImage(QLabel* label, const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString path = url.path(QUrl::FullyDecoded);
    if (address.isEmpty() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
        qCWarning(lcSpotifyActions) << "SpotifyInfoUi::downloadHttpImage: Not http image" << path;
        return;
    }
    if (!url.isValid()) {
        qCWarning(lcSpotifyActions) << "SpotifyInfoUi::downloadHttpImage: Invalid url" << path;
        return;
    }
    // Pictures come over TLS only.
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        qCWarning(lcSpotifyActions) << "SpotifyInfoUi::downloadHttpImage: Not http image" << path;
        return;
    }
    QNetworkRequest request(url);
    // Qt counts this time without any bytes moving, then ends the reply with an error, which
    // onImageReply logs.
    request.setTransferTimeout(kImageTimeoutMs);
    QNetworkReply* reply = network.get(request);
    if (!reply) {
        qCCritical(lcSpotifyActions) << "No QNetworkReply" << url;
        return;
    }
    // A body larger than the limit is not read to its end. Aborting reports
    // the progress again, so this happens once.
    const auto tooLarge = [reply](qint64 received) {
        if (reply->property(kRefusedProperty).toBool())
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (received > kMaxImageBytes || (length.isValid() && length.toLongLong() > kMaxImageBytes)) {
            qCWarning(lcSpotifyActions) << "SpotifyInfoUi::downloadHttpImage: picture too large" << reply->url().path();
            // Set before abort, which emits signals while it is still running and would lead back
            // in here.
            reply->setProperty(kRefusedProperty, true);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, view, [tooLarge] { tooLarge(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, view, [tooLarge](qint64 received, qint64) { tooLarge(received); });
    // With the view as context: a reply that ends after the view is gone is ignored.
    QObject::connect(reply, &QNetworkReply::finished, view,
                     [this, reply, target = QPointer<QLabel>(label), url] { onImageReply(reply, target, url); });
}

void SpotifyInfoUi::Impl::onImageReply(QNetworkReply* reply, const QPointer<QLabel>& label, const QUrl& url)
{
    if (!reply) {
        qCCritical(lcSpotifyActions) << "No QNetworkReply" << url;
        return;
    }
    // Deferred, because this runs inside a signal of the reply itself. It comes before the checks,
    // so every early return below frees the reply too.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qCCritical(lcSpotifyActions) << "QNetworkReply::error" << reply->errorString();
        return;
    }
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (!type.trimmed().startsWith(QLatin1String("image/"), Qt::CaseInsensitive)) {
        qCWarning(lcSpotifyActions) << "SpotifyInfoUi::downloadHttpImage: Not an image" << type;
        return;
    }
    if (!reply->isReadable())
        return;
    // One byte over the limit is enough to tell a body that is too large from one that fits
    // exactly, without reading the rest.
    const QByteArray bytes = reply->read(kMaxImageBytes + 1);
    if (bytes.size() > kMaxImageBytes) {
        qCWarning(lcSpotifyActions) << "SpotifyInfoUi::downloadHttpImage: picture too large" << url.path();
        return;
    }
    // Stored before the label is looked at, so a layout without an album label, such as 3x1, still
    // provides the bytes.
    current.imageBytes = bytes;
    if (!label)
        return;
    QPixmap picture;
    // Stretched to the square whatever its shape: 300 x 200 becomes 160 x 160.
    if (picture.loadFromData(bytes, "jpeg"))
        picture = picture.scaled(kAlbumSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // If decoding fails the picture is null, and setting it empties the label.
    label->setPixmap(picture);
}

SpotifyInfoUi::SpotifyInfoUi()
    : d(std::make_unique<Impl>())
{
}

// Works on guarded pointers only and does not ask the getters: the layout part is already
// destroyed here, so they would give the base versions. If the view went first the pointers are
// null and the deletes do nothing.
SpotifyInfoUi::~SpotifyInfoUi()
{
    delete d->songMarquee.data();
    delete d->artistMarquee.data();
    d->stopMovie();
}

// Defaults for layouts that lack the widget: 2x2 has no song or artist label and 3x1 no album
// picture. Users of these getters have to allow for null.
QLabel* SpotifyInfoUi::backgroundImage() const { return nullptr; }
QLabel* SpotifyInfoUi::durationLabel() const { return nullptr; }
QLabel* SpotifyInfoUi::progressLabel() const { return nullptr; }
QLabel* SpotifyInfoUi::songLabel() const { return nullptr; }
QLabel* SpotifyInfoUi::albumArtImage() const { return nullptr; }
QLabel* SpotifyInfoUi::artistLabel() const { return nullptr; }
QProgressBar* SpotifyInfoUi::playProgress() const { return nullptr; }

QString SpotifyInfoUi::bgImagePlaying() const
{
    return QStringLiteral(":/Spotify/images/img_spotify_song_infro_play.gif");
}

QString SpotifyInfoUi::bgImageNotPlay() const
{
    return QStringLiteral(":/Spotify/images/img_spotify_song_infro_stop.png");
}

// To be called after the form's setupUi, since the marquees are built from the labels it creates.
void SpotifyInfoUi::attach(QWidget* view, bool marquees)
{
    d->view = view;
    if (marquees)
        enableMarquee();
}

void SpotifyInfoUi::enableMarquee()
{
    d->songMarquee = d->setupMarquee(d->songMarquee, songLabel(), 20);
    d->artistMarquee = d->setupMarquee(d->artistMarquee, artistLabel(), 16);
}

// Takes one push of the player state and brings the widgets up to date. Missing names become empty
// and a missing "is_playing" counts as not playing.
void SpotifyInfoUi::refreshPlayState(SpotifyState state, const QJsonObject& playerState)
{
    // 1. Read the state.
    d->isPlaying = playerState.value(QLatin1String("is_playing")).toBool();
    if (playerState.contains(QLatin1String("track"))) {
        const QJsonObject track = objectOf(playerState, "track");
        d->current.songName = track.value(QLatin1String("name")).toString();
        d->durationMs = track.value(QLatin1String("duration_ms")).toInt();
        d->progressMs = track.value(QLatin1String("progress_ms")).toInt();
    } else {
        // Without a track only the name is cleared; duration and progress keep their last values
        // and are shown again below.
        d->current.songName.clear();
    }
    d->current.imageUrl = objectOf(playerState, "album").value(QLatin1String("image_url")).toString();
    d->current.artistName = objectOf(playerState, "artist").value(QLatin1String("name")).toString();

    // 2.-4. The times and the bar, on every push.
    if (QLabel* label = progressLabel())
        label->setText(time2str(d->progressMs));
    if (QLabel* label = durationLabel())
        label->setText(QStringLiteral(" / ") + time2str(d->durationMs));
    if (QProgressBar* bar = playProgress())
        bar->setValue(d->durationMs >= 1 ? int(d->progressMs * 100.0 / d->durationMs) : 0);

    // 5.-6. Song and artist, when they change.
    const auto write = [](const QString& text, MarqueeLabel* marquee, QLabel* label) {
        if (marquee)
            marquee->setText(text);
        else if (label)
            label->setText(text);
    };
    // Writing an unchanged name would set the marquee back to its start and wait, so frequent
    // pushes could keep it from ever scrolling.
    if (d->current.songName != d->shown.songName) {
        write(d->current.songName, d->songMarquee, songLabel());
        d->shown.songName = d->current.songName;
    }
    if (d->current.artistName != d->shown.artistName) {
        write(d->current.artistName, d->artistMarquee, artistLabel());
        d->shown.artistName = d->current.artistName;
    }

    // 7. The album picture of a new address (also without a label to show it in).
    if (!d->current.imageUrl.isEmpty() && d->current.imageUrl != d->shown.imageUrl) {
        // Noted before the result is known, so further pushes of this address do not start more
        // downloads, even after a failure.
        d->shown.imageUrl = d->current.imageUrl;
        d->downloadHttpImage(albumArtImage(), d->current.imageUrl);
    }

    // 8. The background; a running animation keeps running.
    if (state == kSpotifyStateAuthorized && d->isPlaying) {
        // Setting the animation again would throw it back to its first frame. A layout with a
        // still for the playing state has no movie, so its picture is set on every push.
        if (!d->movie || d->movie->state() != QMovie::Running)
            d->showBackground(backgroundImage(), bgImagePlaying());
    } else {
        d->showBackground(backgroundImage(), bgImageNotPlay());
    }
}

// Null for a layout attached without marquees, and after the view is gone.
MarqueeLabel* SpotifyInfoUi::songMarquee() const
{
    return d->songMarquee;
}

MarqueeLabel* SpotifyInfoUi::artistMarquee() const
{
    return d->artistMarquee;
}

// Still owned by Impl: the pointer is valid only until the next background change, and null while
// a still is shown.
QMovie* SpotifyInfoUi::movie() const
{
    return d->movie.get();
}

QByteArray SpotifyInfoUi::imageBytes() const
{
    return d->current.imageBytes;
}

// The layouts.

SpotifyInfoLayout3x2::SpotifyInfoLayout3x2()
    : ui(std::make_unique<Ui_SpotifyInfoDisplayView3x2>())
{
}

// Defaulted here, where the form's class is complete, as unique_ptr needs that to delete it.
SpotifyInfoLayout3x2::~SpotifyInfoLayout3x2() = default;

void SpotifyInfoLayout3x2::setupUi(QWidget* view)
{
    ui->setupUi(view);
    attach(view, true);
}

QLabel* SpotifyInfoLayout3x2::backgroundImage() const { return ui->widgetBg; }
QLabel* SpotifyInfoLayout3x2::durationLabel() const { return ui->labelTimeDuration; }
QLabel* SpotifyInfoLayout3x2::progressLabel() const { return ui->labelTimeCurrent; }
QLabel* SpotifyInfoLayout3x2::songLabel() const { return ui->labelSongName; }
QLabel* SpotifyInfoLayout3x2::albumArtImage() const { return ui->labelAlbumCover; }
QLabel* SpotifyInfoLayout3x2::artistLabel() const { return ui->labelArtist; }
QProgressBar* SpotifyInfoLayout3x2::playProgress() const { return ui->progressBarPlay; }

SpotifyInfoLayout2x2::SpotifyInfoLayout2x2()
    : ui(std::make_unique<Ui_SpotifyInfoDisplayView2x2>())
{
}

SpotifyInfoLayout2x2::~SpotifyInfoLayout2x2() = default;

void SpotifyInfoLayout2x2::setupUi(QWidget* view)
{
    ui->setupUi(view);
    // No marquees, as this layout has neither a song nor an artist label to cover.
    attach(view, false);
}

QLabel* SpotifyInfoLayout2x2::backgroundImage() const { return ui->widgetBg; }
QLabel* SpotifyInfoLayout2x2::durationLabel() const { return ui->labelTimeDuration; }
QLabel* SpotifyInfoLayout2x2::progressLabel() const { return ui->labelTimeCurrent; }
QLabel* SpotifyInfoLayout2x2::albumArtImage() const { return ui->labelAlbumCover; }
QProgressBar* SpotifyInfoLayout2x2::playProgress() const { return ui->progressBarPlay; }

SpotifyInfoLayout3x1::SpotifyInfoLayout3x1()
    : ui(std::make_unique<Ui_SpotifyInfoDisplayView3x1>())
{
}

SpotifyInfoLayout3x1::~SpotifyInfoLayout3x1() = default;

void SpotifyInfoLayout3x1::setupUi(QWidget* view)
{
    ui->setupUi(view);
    attach(view, true);
}

QLabel* SpotifyInfoLayout3x1::backgroundImage() const { return ui->widgetBg; }
QLabel* SpotifyInfoLayout3x1::durationLabel() const { return ui->labelTimeDuration; }
QLabel* SpotifyInfoLayout3x1::progressLabel() const { return ui->labelTimeCurrent; }
QLabel* SpotifyInfoLayout3x1::songLabel() const { return ui->labelSongName; }
QLabel* SpotifyInfoLayout3x1::artistLabel() const { return ui->labelArtist; }
QProgressBar* SpotifyInfoLayout3x1::playProgress() const { return ui->progressBarPlay; }

// The path has no "gif" suffix, so showBackground treats it as a still.
QString SpotifyInfoLayout3x1::bgImagePlaying() const
{
    return QStringLiteral(":/Spotify/images/mainpage_widget_spotify_song_infro_3x1");
}

// The same picture as while playing, so this layout's background does not tell the two states
// apart.
QString SpotifyInfoLayout3x1::bgImageNotPlay() const
{
    return bgImagePlaying();
}
