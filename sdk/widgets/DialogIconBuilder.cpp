#include "DialogIconBuilder.h"

#include "KxVantorProxy.h"
#include "OrvPaths.h"
#include "OrvSdkLog.h"
#include "OrvClock.h"
#include "widgets/OrvGifFrames.h"
#include "widgets/OrvMixerHelper.h"
#include "widgets/OrvPictureFile.h"
#include "ui_DialogIconBuilder.h"

#include "OrvRegularFile.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListView>

namespace {
constexpr int kKeyWidth = 150;
constexpr int kKeyHeight = 108;
constexpr int kMaxNameTries = 1000;

// A pointer position in whole pixels, truncated.
QPoint truncated(const QPointF& position)
{
    return QPoint(int(position.x()), int(position.y()));
}

// Only the exact lower-case suffix counts: "x.GIF" is a still picture.
bool isGif(const QString& path)
{
    return QFileInfo(path).suffix() == QLatin1String("gif");
}

QString iconFolder()
{
    const QString configDir = KxVantorProxy::getInstance()->configDir();
    if (!configDir.isEmpty())
        return configDir + QStringLiteral("/icon");
    return OrvPaths::path(OrvPaths::ConfigIcons);
}

// Creates a new, empty file in the icon folder, named after the local time
// ("yyyyMMddHHmmsszzz", then "-<n>" while that name is taken) with suffix,
// and returns its path; empty when none can be created.
QString createIconFile(const QString& suffix)
{
    const QString folder = iconFolder();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSdk).noquote() << "[DialogIconBuilder] cannot create the icon folder" << folder;
        return QString();
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    for (int n = 0; n < kMaxNameTries; ++n) {
        const QString base = n == 0 ? stamp : stamp + QLatin1Char('-') + QString::number(n);
        QFile file(folder + QLatin1Char('/') + base + QLatin1Char('.') + suffix);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (!file.exists()) {
            qCWarning(lcSdk).noquote() << "[DialogIconBuilder] cannot create" << file.fileName() << file.errorString();
            return QString();
        }
    }
    return QString();
}

// Copies the bytes of source into the existing file destination.
// Copies the picture file at source (OrvPictureFile: nothing that is not
// one) to destination.
bool writeContents(const QString& destination, const QByteArray& bytes)
{
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(bytes) == bytes.size() && out.flush();
}

bool copyContents(const QString& source, const QString& destination)
{
    const OrvPictureFile picture = OrvPictureFile::read(source);
    return !picture.isNull() && writeContents(destination, picture.bytes());
}

// The picture cut to cover the key: scaled with its aspect ratio kept until
// it covers 150 x 108, then its middle.
QImage coverKey(const QImage& picture)
{
    const QImage scaled = picture.scaled(kKeyWidth, kKeyHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - kKeyWidth) / 2, (scaled.height() - kKeyHeight) / 2, kKeyWidth, kKeyHeight);
}
}  // namespace

DialogIconBuilder::DialogIconBuilder(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui_DialogIconBuilder>()), m_movie(std::make_unique<QMovie>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Icon Builder"));
    ui->cbBuilderList->setView(new QListView(ui->cbBuilderList));
    connect(ui->cbBuilderList, &QComboBox::currentIndexChanged, this, &DialogIconBuilder::onBuilderListChanged);
}

DialogIconBuilder::~DialogIconBuilder()
{
    // The label lets go of the movie before the movie goes.
    m_movie->stop();
    ui->imgIcon->clear();
}

void DialogIconBuilder::setImagePath(QString path)
{
    m_imagePath = path;
    preview(ui->cbBuilderList->currentIndex(), true);
}

QString DialogIconBuilder::getImagePath()
{
    return m_imagePath;
}

void DialogIconBuilder::preview(int mode, bool resizeMovie)
{
    if (m_imagePath.isEmpty() || !QFileInfo(m_imagePath).isFile())
        return;
    if (isGif(m_imagePath)) {
        ui->cbBuilderList->setEnabled(false);
        // Played from the bytes read (OrvPictureFile), as they were read.
        const OrvPictureFile gif = OrvPictureFile::read(m_imagePath);
        if (resizeMovie)
            m_gifSize = OrvMixerHelper::keyFaceMovieSize(gif.image().size());
        m_movie->stop();
        m_movie->setCacheMode(QMovie::CacheNone);
        gif.playIn(m_movie.get());
        if (resizeMovie)
            m_movie->setScaledSize(m_gifSize);
        ui->imgIcon->setMovie(m_movie.get());
        m_movie->start();
        return;
    }
    ui->cbBuilderList->setEnabled(true);
    m_movie->stop();
    m_builtImage = getIconTransform(m_imagePath, mode);
    ui->imgIcon->setPixmap(QPixmap::fromImage(m_builtImage));
}

void DialogIconBuilder::onBuilderListChanged(int index)
{
    preview(index, false);
}

void DialogIconBuilder::on_btnOpenFile_clicked()
{
    const QString file = QFileDialog::getOpenFileName(
        this, tr("LAB_FILTER_IMAGE_SELECT"), OrvPaths::path(OrvPaths::UserPictures),
        tr("LAB_FILTER_IMAGE_FILES") + QStringLiteral("(*.jpg *.png *.gif)"));
    if (!file.isEmpty())
        setImagePath(file);
}

void DialogIconBuilder::on_btnOk_clicked()
{
    if (!copyImage()) {
        fail();
        return;
    }
    // A GIF's copy was written by the frame conversion; a still picture's
    // copy gets the placed picture, in the format its suffix names.
    if (!isGif(m_imagePath) && (m_builtImage.isNull() || !m_builtImage.save(m_imagePath))) {
        qCWarning(lcSdk).noquote() << "[DialogIconBuilder] cannot write" << m_imagePath;
        QFile::remove(m_imagePath);
        fail();
        return;
    }
    emit fileChanged(QFileInfo(m_imagePath).absolutePath());
    done(1);
}

void DialogIconBuilder::fail()
{
    m_imagePath.clear();
    done(0);
}

void DialogIconBuilder::on_btnCancel_clicked()
{
    m_imagePath.clear();
    done(0);
}

bool DialogIconBuilder::copyImage()
{
    if (m_imagePath.isEmpty())
        return false;
    const QString source = m_imagePath;
    m_imagePath.clear();
    const QString copy = createIconFile(QFileInfo(source).suffix());
    if (copy.isEmpty())
        return false;
    if (!copyContents(source, copy)) {
        qCWarning(lcSdk).noquote() << "[DialogIconBuilder] cannot copy" << source;
        QFile::remove(copy);
        return false;
    }
    if (isGif(copy) && !gifConvert(copy, copy, m_gifSize)) {
        QFile::remove(copy);
        return false;
    }
    m_imagePath = copy;
    return true;
}

bool DialogIconBuilder::gifConvert(const QString& source, const QString& destination, const QSize& size)
{
    bool read = false;
    OrvRegularFile::Refusal refusal = OrvRegularFile::Refusal::None;
    const QByteArray encoded = OrvRegularFile::readAll(source, &read, OrvGifFrames::kMaxInputBytes, &refusal);
    if (refusal == OrvRegularFile::Refusal::TooLarge || refusal == OrvRegularFile::Refusal::ReadFailed) {
        qCWarning(lcSdk).noquote() << "[DialogIconBuilder] animation too large" << source;
        return false;
    }
    if (!read)
        return false;

    setCursor(Qt::WaitCursor);
    const QByteArray format = QFileInfo(destination).suffix().toUpper().toLatin1();
    // The decoding runs on a worker thread; the dialog keeps painting but
    // takes no input until it ends or the wait runs out. A worker that is
    // given up on finishes on its own (ImageMagick's limits bound it) and its
    // result is dropped: it writes no file.
    QFutureWatcher<OrvGifFrames::Result> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    OrvClock::singleShot(kConvertTimeoutMs, &loop, [&loop] { loop.quit(); });
    watcher.setFuture(QtConcurrent::run([encoded, size, format] {
        return OrvGifFrames::resizeFrames(encoded, size, format);
    }));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    setCursor(Qt::ArrowCursor);

    if (!watcher.isFinished()) {
        qCWarning(lcSdk).noquote() << "[DialogIconBuilder] frame conversion took too long" << source;
        return false;
    }
    const OrvGifFrames::Result result = watcher.result();
    if (!result.ok()) {
        qCWarning(lcSdk).noquote() << "[DialogIconBuilder] frame conversion failed" << source << result.error;
        return false;
    }
    // Over the program's own new copy, which nothing names yet, as the copy
    // and a still picture are written: no sync holds the dialog's thread.
    if (!writeContents(destination, result.data)) {
        qCWarning(lcSdk).noquote() << "[DialogIconBuilder] cannot write" << destination;
        return false;
    }
    return true;
}

QString DialogIconBuilder::saveExtAppIcon(QPixmap pixmap)
{
    const QImage image = pixmap.toImage();
    if (image.isNull())
        return QString();
    const QImage icon = coverKey(image);
    const QString path = createIconFile(QStringLiteral("png"));
    if (path.isEmpty())
        return QString();
    if (!icon.save(path, "PNG")) {
        qCWarning(lcSdk).noquote() << "[DialogIconBuilder] cannot write" << path;
        QFile::remove(path);
        return QString();
    }
    return path;
}

QImage DialogIconBuilder::getIconTransform(QString path, const int mode)
{
    if (mode < Fill || mode > Center) {
        qCWarning(lcSdk, "[%s] Unexpect background mode",
                  "QImage DialogIconBuilder::getIconTransform(QString, const int)");
        return QImage();
    }
    // A picture that cannot be read gives a null image for every preset.
    const QImage picture = OrvPictureFile::readImage(path);
    if (picture.isNull())
        return QImage();
    const QSize key(kKeyWidth, kKeyHeight);

    switch (mode) {
    case Fill:
        return coverKey(picture);
    case Stretch:
        return picture.scaled(key, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    case Fit: {
        const QImage scaled = picture.scaled(key, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage canvas = OrvMixerHelper::transparentCanvas(key, scaled.format());
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.drawImage(QPoint((kKeyWidth - scaled.width()) / 2, (kKeyHeight - scaled.height()) / 2), scaled);
        painter.end();
        return canvas;
    }
    case Tile: {
        QImage canvas = OrvMixerHelper::transparentCanvas(key, picture.format());
        QPainter painter(&canvas);
        for (int y = 0; y < kKeyHeight; y += picture.height())
            for (int x = 0; x < kKeyWidth; x += picture.width())
                painter.drawImage(QPoint(x, y), picture);
        painter.end();
        return canvas;
    }
    default: {  // Center
        QImage canvas = OrvMixerHelper::transparentCanvas(key, picture.format());
        const int w = picture.width();
        const int h = picture.height();
        const QPoint target(w < kKeyWidth ? (kKeyWidth - w) / 2 : 0, h < kKeyHeight ? (kKeyHeight - h) / 2 : 0);
        const QRect source(w > kKeyWidth ? (w - kKeyWidth) / 2 : 0, h > kKeyHeight ? (h - kKeyHeight) / 2 : 0,
                           qMin(w, kKeyWidth), qMin(h, kKeyHeight));
        QPainter painter(&canvas);
        painter.drawImage(target, picture, source);
        painter.end();
        return canvas;
    }
    }
}

void DialogIconBuilder::mousePressEvent(QMouseEvent* event)
{
    m_dragging = false;
    const QPoint position = truncated(event->position());
    if (ui->widgetTitlebar->geometry().contains(position)) {
        m_grabPoint = position;
        m_dragging = true;
    }
    QDialog::mousePressEvent(event);
}

void DialogIconBuilder::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(pos() + truncated(event->position()) - m_grabPoint);
    QDialog::mouseMoveEvent(event);
}

void DialogIconBuilder::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
