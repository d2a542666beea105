/*
 * Asks for consent and stores the answer. Each button's slot hands a word to answer, which takes
 * the path from gaIniPath, writes the word and ends the program. When the file cannot be opened,
 * it logs the reason and returns, and the window stays open.
 */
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
    // Also connects the on_..._clicked slots by object name, so renaming a button or its slot
    // breaks the link.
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
    // An empty folder is passed on as an empty path; appending to it would name /ga.ini at the
    // root.
    const QString folder = OrvPaths::ensure(OrvPaths::Data);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/ga.ini");
}

void GaWindow::answer(const char* word)
{
    const QString path = gaIniPath();
    if (path.isEmpty()) {
        // No folder, or one the program must not use (then nothing is made anywhere).
        const QString refused = OrvPaths::environmentError();
        qDebug().noquote() << "Cannot open file for writing:"
                           << (refused.isEmpty()
                                   ? QStringLiteral("the folder %1 cannot be made").arg(OrvPaths::path(OrvPaths::Data))
                                   : refused);
        return;
    }
    QFile file(path);
    // Truncating drops the file's old content, including the AppLanguage setting that runGAMode
    // reads before it builds this window.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug().noquote() << "Cannot open file for writing:" << file.errorString();
        return;
    }
    {
        // The stream's scope ends before the close, so its buffered text is flushed while the file
        // is still open.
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
