/*
 * Drives the waiting page's two animations, its texts and its progress bar. The device animation
 * can be swapped while the page lives, the busy bar keeps one movie, and the progress bar stays
 * hidden until updateFwProgress runs.
 */
#include "ui/shell/WidgetLoading.h"

#include "ui_WidgetLoading.h"
#include "ui/helpers/OrvMovieWhileShown.h"

#include <QtGui/QMovie>

WidgetLoading::WidgetLoading(QWidget* parent) : QWidget(parent), m_ui(new Ui_WidgetLoading)
{
    m_ui->setupUi(this);
    playDeviceAnimation(QString::fromLatin1(kDeviceAnimation));
    m_barMovie = new QMovie(QString::fromLatin1(kBusyBarAnimation), QByteArray(), this);
    OrvMovieWhileShown::play(m_ui->imgLoadingBar, m_barMovie);
    m_ui->sliderProgress->hide();
}

WidgetLoading::~WidgetLoading()
{
    delete m_ui;
}

void WidgetLoading::playDeviceAnimation(const QString& file)
{
    // The old movie is deleted last, after play() has been called with its successor. On the first
    // call, from the constructor, it is null and the delete does nothing.
    QMovie* previous = m_deviceMovie;
    m_deviceMovie = new QMovie(file, QByteArray(), this);
    OrvMovieWhileShown::play(m_ui->imgLoadingDevice, m_deviceMovie);
    delete previous;
}

void WidgetLoading::setMessage(const QString& title, const QString& info)
{
    m_ui->lblMessage->setText(title);
    m_ui->lblSubMessage->setText(info);
}

void WidgetLoading::playUpgradeGif(int deviceType)
{
    if (deviceType == 2)
        playDeviceAnimation(QString::fromLatin1(kZd44Animation));
    else if (deviceType == 1)
        playDeviceAnimation(QString::fromLatin1(kDeviceAnimation));
}

void WidgetLoading::updateFwProgress(int percent)
{
    m_ui->sliderProgress->show();
    m_ui->sliderProgress->raise();
    m_ui->sliderProgress->setValue(percent);
}
