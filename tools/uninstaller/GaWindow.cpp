#include "GaWindow.h"

#include "Uninstaller.h"
#include "ui_GaWindow.h"

#include "OrvPaths.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

GaWindow::GaWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::GaWindow)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui->setupUi(this);
    ui->labelGaLink->setOpenExternalLinks(true);
    // White like the label's text: a style sheet's colour does not reach an
    // anchor, which otherwise takes the palette's link blue.
    ui->labelGaLink->setText(QStringLiteral("<a href=%1 style=\"color: #ffffff;\">%2</a>")
                                 .arg(QLatin1String(Uninstaller::kPrivacyUrl),
                                      QCoreApplication::translate("GaWindow", "LAB_CAM_SETTING_PRIVACY")));
}

GaWindow::~GaWindow()
{
    delete ui;
}

QString GaWindow::gaIniPath()
{
    return OrvPaths::ensure(OrvPaths::Data) + QStringLiteral("/ga.ini");
}

void GaWindow::answer(const char* word)
{
    QFile file(gaIniPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug().noquote() << "Cannot open file for writing:" << file.errorString();
        return;
    }
    {
        QTextStream out(&file);
        out << word << '\n';
    }
    file.close();
    Uninstaller::exitProgram(0);
}

void GaWindow::on_btnLeftMessage_clicked()
{
    answer("true");
}

void GaWindow::on_btnRightMessage_clicked()
{
    answer("false");
}

void GaWindow::on_btnCloseMessage_clicked()
{
    answer("false");
}
