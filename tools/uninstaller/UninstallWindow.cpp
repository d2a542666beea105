#include "UninstallWindow.h"

#include "Uninstaller.h"
#include "ui_UninstallWindow.h"

#include "HostOs.h"
#include "OrvClock.h"
#include "ToolsLayout.h"
#include "ToolsText.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QVersionNumber>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QRadioButton>

namespace {

// How far the lines of a named path after its first stand in from where the
// path starts, so that a path that goes on below never reads as the next.
constexpr int kPathIndent = 20;

// `path` as the window names it: the home as "~", a character that would
// break its line or change how it reads escaped as the log writes it, and a
// break of the line allowed only after a separator past its first folder.
QString shownPath(const QString& path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString text = ToolsText::printable(
        home.size() > 1 && path.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + path.mid(home.size()) : path);
    // The line may break after a separator past the path's first folder, and
    // nowhere else: not right after "~/" or the root's "/", nor inside a name
    // (a word joiner between every two characters keeps them together, and a
    // space of a name is a no-break space, which the layout does not break
    // at whatever stands beside it; a zero-width space after such a separator
    // lets the line go on below).
    const qsizetype firstFolder = text.startsWith(QLatin1String("~/")) ? 2 : text.startsWith(QLatin1Char('/')) ? 1 : 0;
    QString out;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        const QStringView grapheme = QStringView(text).mid(start, end - start);
        if (grapheme == QLatin1String(" "))
            out += QChar(QChar::Nbsp);
        else
            out += grapheme;
        if (end < text.size())
            out += text.at(end - 1) == QLatin1Char('/') && end > firstFolder ? QChar(0x200B) : QChar(0x2060);
        start = end;
    }
    return out;
}

} // namespace

UninstallWindow::UninstallWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui::UninstallWindow)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui->setupUi(this);
    // The window's dark ground reaches the radio indicators, which the
    // platform style then draws dark on dark: the two removal choices get
    // their own light ring and an orange dot for the chosen one, a little
    // apart from their texts.
    const QString choice = QStringLiteral(
        "QRadioButton { background: transparent; }"
        "QRadioButton::indicator { width: 14px; height: 14px; border: 2px solid #A1A1A1; border-radius: 9px;"
        " background-color: rgb(50, 50, 50); }"
        "QRadioButton::indicator:hover { border-color: #DADADA; }"
        "QRadioButton::indicator:checked { border-color: #FF9900; background-color: qradialgradient("
        "cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 #FF9900, stop: 0.5 #FF9900,"
        " stop: 0.6 rgb(50, 50, 50), stop: 1 rgb(50, 50, 50)); }");
    for (QRadioButton* radio : {ui->radioUninstallAll, ui->radioUninstallApp})
        radio->setStyleSheet(choice);
    ui->horizontalLayout_4->setSpacing(8);
    ui->horizontalLayout_5->setSpacing(8);
    ui->lblRemoveAll->installEventFilter(this);
    ui->lblAppOnly->installEventFilter(this);
    // The form's layout reaches past the window's right edge: the error
    // line, which names paths, wraps inside the window (it starts 100 px in).
    ui->lblUninstallError->setMaximumWidth(width() - 100 - 16);
    ui->horizontalLayout_3->setStretchFactor(ui->lblUninstallError, 1);
    ui->horizontalLayout_3->addStretch(0);
}

UninstallWindow::~UninstallWindow()
{
    ui->lblRemoveAll->removeEventFilter(this);
    ui->lblAppOnly->removeEventFilter(this);
    delete ui;
}

bool UninstallWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ui->lblRemoveAll) {
            qDebug() << Q_FUNC_INFO << "Label had been pressed";
            ui->radioUninstallAll->setChecked(true);
            ui->radioUninstallApp->setChecked(false);
        } else if (watched == ui->lblAppOnly) {
            qDebug() << Q_FUNC_INFO << "Label 2 had been pressed";
            ui->radioUninstallApp->setChecked(true);
            ui->radioUninstallAll->setChecked(false);
        }
    }
    return false;
}

void UninstallWindow::on_btnCloseMessage_clicked()
{
    Uninstaller::exitProgram(0);
}

void UninstallWindow::on_btnRightMessage_clicked()
{
    Uninstaller::exitProgram(0);
}

void UninstallWindow::showError(const char* key, const QString& argument)
{
    const QString text = QCoreApplication::translate("UninstallWindow", key);
    ui->lblUninstallError->setTextFormat(Qt::PlainText);
    ui->lblUninstallError->setText(argument.isNull() ? text : text.arg(argument));
    ui->lblUninstallError->setVisible(true);
}

// The message's lines as paragraphs, and in place of its %1 the paths, each
// a paragraph of its own whose lines after the first are indented (a hanging
// indent): where a path goes on below, its next line starts further in than
// any path does.
void UninstallWindow::showPaths(const char* key, const QStringList& paths)
{
    const QString text = QCoreApplication::translate("UninstallWindow", key);
    const auto paragraph = [](const QString& piece) {
        return QStringLiteral("<p style=\"margin: 0px;\">") + piece.toHtmlEscaped() + QStringLiteral("</p>");
    };
    QString items;
    for (const QString& path : paths)
        items += QStringLiteral("<p style=\"margin: 0px; margin-left: %1px; text-indent: -%1px;\">").arg(kPathIndent)
                 + shownPath(path).toHtmlEscaped() + QStringLiteral("</p>");
    QString html;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(QLatin1String("%1"));
        if (at < 0) {
            html += paragraph(line);
            continue;
        }
        if (at > 0)
            html += paragraph(line.left(at));
        html += items;
        if (at + 2 < line.size())
            html += paragraph(line.mid(at + 2));
    }
    ui->lblUninstallError->setTextFormat(Qt::RichText);
    ui->lblUninstallError->setText(html);
    ui->lblUninstallError->setVisible(true);
}

// The driver installer of the install folder deactivates the audio path; a
// failure (not started, past the bound, a non-zero status) stops the removal.
bool UninstallWindow::removeDriver(const QString& installFolder)
{
    if (HostAudio::HostOs::isMacOsAtMost(QVersionNumber(10, 15, 7)))
        return true;
    const QString installer = installFolder + QStringLiteral("/app/ZD77Installer");
    if (!QFileInfo::exists(installer)) {
        qCritical() << Q_FUNC_INFO << "install driver not exist!";
        return true;
    }
    QProcess process;
    process.start(installer, {QStringLiteral("deactivate")});
    if (!process.waitForStarted(int(OrvClock::scaled(kInstallerTimeoutMs))))
        return false;
    if (!process.waitForFinished(int(OrvClock::scaled(kInstallerTimeoutMs)))) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void UninstallWindow::on_btnLeftMessage_clicked()
{
    if (const QString error = ToolsLayout::installRootError(); !error.isEmpty()) {
        qWarning().noquote() << Q_FUNC_INFO << error;
        return showError("LAB_UNINSTALL_NOTHING_REMOVED");
    }
    const QString installFolder = ToolsLayout::installRoot();
    if (!Uninstaller::isInstallFolder(installFolder)) {
        qWarning().noquote() << Q_FUNC_INFO << "not an installed system, nothing removed:" << installFolder;
        return showError("LAB_UNINSTALL_NOTHING_REMOVED");
    }
    if (const QString link = Uninstaller::linkInTheWay(installFolder, ui->radioUninstallAll->isChecked());
        !link.isEmpty()) {
        qWarning().noquote() << Q_FUNC_INFO << link;
        return showError("LAB_UNINSTALL_NOTHING_REMOVED");
    }
    if (!removeDriver(installFolder))
        return showError("LAB_UNINSTALL_DRIVER_FAILED");

    // No shell and no removal by name: every entry is reached again by the
    // walk from its base folder, so a link put in the way since the look
    // above (by the installer, say) is never removed through.
    QStringList kept;
    const QStringList failures =
        Uninstaller::removeInstallation(installFolder, ui->radioUninstallAll->isChecked(), &kept);
    if (failures.isEmpty())
        return Uninstaller::exitProgram(0);
    for (const QString& failure : failures)
        qWarning().noquote() << Q_FUNC_INFO << failure;
    showPaths("LAB_UNINSTALL_NOT_ALL_REMOVED", kept);
}
