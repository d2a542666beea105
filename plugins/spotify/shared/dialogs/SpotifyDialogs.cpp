#include "dialogs/SpotifyDialogs.h"

#include "network/SpotifySharedLog.h"

#include "ui_DialogSpotifyClientInfo.h"
#include "ui_DialogSpotifyWaiting.h"
#include "ui_DialogSpotifyWarning.h"

#include "CloudServiceUrlManager.h"

#include <QtCore/QFile>
#include <QtGui/QMouseEvent>

namespace {

// The dialog's style sheet from ":/Spotify/styles/<name>.qss".
void applyStyle(QDialog* dialog, const QString& name)
{
    QFile file(QStringLiteral(":/Spotify/styles/%1.qss").arg(name));
    if (file.open(QIODevice::ReadOnly))
        dialog->setStyleSheet(QString::fromUtf8(file.readAll()));
    else
        qCWarning(lcSpotifyShared) << "no style sheet" << name;
}

} // namespace

// ---------------------------------------------------------------- client info

DialogSpotifyClientInfo::DialogSpotifyClientInfo(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogSpotifyClientInfo>())
{
    ui->setupUi(this);
    applyStyle(this, QStringLiteral("DialogSpotifyClientInfo"));
    setWindowFlags(Qt::FramelessWindowHint);
    ui->lblInstructions->setText(QStringLiteral("%1%2%3%4%5%6%7")
                                     .arg(QStringLiteral("<span><style>a:link{color:#0098FF;}</style>"),
                                          tr("LAB_TIP_SPOTIFY_INSTRUCTION_PREFIX"),
                                          QStringLiteral("<a href=") + instructionsUrl() + QStringLiteral(">"),
                                          tr("LAB_TIP_SPOTIFY_INSTRUCTION"), QStringLiteral("</a>"),
                                          tr("LAB_TIP_SPOTIFY_INSTRUCTION_STEP"), QStringLiteral("</span>")));
    // The secret is never shown in the clear, also when filled in for an update.
    ui->editClientSecret->setEchoMode(QLineEdit::Password);
    ui->editClientId->clear();
    ui->editClientSecret->clear();
    m_clientId.clear();
    m_clientSecret.clear();
    qCDebug(lcSpotifyShared).noquote() << "The instructions" << ui->lblInstructions->text();
    connect(ui->btnOk, &QPushButton::clicked, this, [this] { done(isClientInfoReady()); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { done(-1); });
    connect(ui->editClientId, &QLineEdit::textEdited, this, [this](const QString& text) { m_clientId = text; });
    connect(ui->editClientSecret, &QLineEdit::textEdited, this, [this](const QString& text) { m_clientSecret = text; });
}

DialogSpotifyClientInfo::~DialogSpotifyClientInfo() = default;

QString DialogSpotifyClientInfo::instructionsUrl()
{
    QString site = CloudServiceUrlManager::settings().webSiteUrl;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/cdn/media/spotify.pdf");
}

void DialogSpotifyClientInfo::editExistedClientInfo(const QString& clientId, const QString& clientSecret)
{
    m_clientId = clientId;
    m_clientSecret = clientSecret;
    ui->editClientId->setText(clientId);
    ui->editClientSecret->setText(clientSecret);
}

int DialogSpotifyClientInfo::isClientInfoReady() const
{
    return (!m_clientId.isEmpty() && !m_clientSecret.isEmpty()) ? 1 : -1;
}

// ---------------------------------------------------------------- waiting

DialogSpotifyWaiting::DialogSpotifyWaiting(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogSpotifyWaiting>())
{
    ui->setupUi(this);
    applyStyle(this, QStringLiteral("DialogSpotifyWaiting"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_POPUP_SP_AU_TITLE"));
    ui->progressBar->hide();
    ui->lblIcon->setScaledContents(true);
    ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/Spotify/images/img_spotify_authorize_ok.svg")));
    connect(ui->btnCancel, &QPushButton::clicked, this, &DialogSpotifyWaiting::onCancel);
}

DialogSpotifyWaiting::~DialogSpotifyWaiting() = default;

void DialogSpotifyWaiting::enterRequestUserProfilePhase()
{
    ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/Spotify/images/img_spotify_authorize_error.svg")));
    ui->lblHeader->setText(tr("LAB_POPUP_SP_AU_TITLE3"));
    ui->lblSubtitle->hide();
    ui->progressBar->show();
}

void DialogSpotifyWaiting::enterRequestFailedPhase(const QString& text)
{
    ui->lblIcon->setPixmap(QPixmap(QStringLiteral(":/Spotify/images/img_spotify_authorize_error.svg")));
    ui->lblHeader->setText(tr("LAB_POPUP_SP_AU_TITLE4"));
    ui->lblSubtitle->setText(text);
    ui->progressBar->hide();
    ui->lblSubtitle->show();
}

void DialogSpotifyWaiting::onCancel()
{
    done(0);
}

void DialogSpotifyWaiting::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    m_dragging = at.y() <= ui->widgetTitlebar->height();
    const QPoint point(int(at.x()), int(at.y()));
    if (ui->widgetTitlebar->geometry().contains(point)) {
        m_pressX = point.x();
        m_pressY = point.y();
    }
    QDialog::mousePressEvent(event);
}

void DialogSpotifyWaiting::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressX != -1 && m_pressY != -1 && m_dragging) {
        const QPointF to = QPointF(pos()) + event->position() - QPointF(m_pressX, m_pressY);
        move(int(to.x()), int(to.y()));
    }
    QDialog::mouseMoveEvent(event);
}

void DialogSpotifyWaiting::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- warning

DialogSpotifyWarning::DialogSpotifyWarning(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogSpotifyWarning>())
{
    ui->setupUi(this);
    applyStyle(this, QStringLiteral("DialogSpotifyWarning"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("LAB_POPUP_TITLE_LIMIT"));
    ui->lblText->setText(tr("LAB_POPUP_LIMIT_SPOTIFY"));
    connect(ui->btnOk, &QPushButton::clicked, this, &DialogSpotifyWarning::onClose);
}

DialogSpotifyWarning::~DialogSpotifyWarning() = default;

void DialogSpotifyWarning::onClose()
{
    done(0);
}
