/*
 * Runs the snapshot key's panel: one title, one picture, the title style and a warning line.
 * showWidgetUi loads the stored values, the user's edits update the preview and leave as signals,
 * and the relay slots store engine conditions from which the warning is derived. With no camera or
 * key function to choose, a failing condition changes only the text and disables no control.
 */
#include "WidgetPropertyPluginOptivoSnapshot.h"

#include "ui_WidgetPropertyPluginOptivoSnapshot.h"
#include "OrvPaths.h"

#include "keys/OptivoKeyPictures.h"

#include "widgets/DialogIconEditMenu.h"
#include "widgets/IconBuilder.h"
#include "widgets/KxDisplayViewLabelHandler.h"
#include "widgets/KxDisplayViewMenu.h"
#include "widgets/KxDisplayViewTextSetting.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QMovie>
#include <QtWidgets/QFileDialog>

namespace OrvPluginOptivo {

WidgetPropertyPluginOptivoSnapshot::WidgetPropertyPluginOptivoSnapshot(QWidget* parent)
    : PropertyLostDelegates(parent), ui(std::make_unique<Ui_WidgetPropertyPluginOptivoSnapshot>())
{
    ui->setupUi(this);
    QFile style(QStringLiteral(":/Optivo/styles/WidgetPropertyPluginOptivoSnapshot.qss"));
    // If the resource cannot be opened, the panel simply keeps the style it inherits.
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    for (QWidget* w : std::initializer_list<QWidget*>{ui->imgPluginImage, ui->lblPluginImageText,
                                                      ui->btnPluginImageEdit, ui->btnTextEdit})
        w->raise();
    // Serves as the default picture, as a background beneath any picture the label is given later.
    ui->imgPluginImage->setStyleSheet(QStringLiteral(
        "border:0px;background-color:#00000000;background-image: url(:/Optivo/images/mainpage_btn_optivo_snapshot.svg);"));
    ui->lblPluginTitle->setText(tr("LAB_PLUGIN_TITLE"));
    ui->txtEditPluginTitle->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field takes the keyboard on a click, not by tabbing.
    ui->txtEditPluginTitle->setFocusPolicy(Qt::ClickFocus);
    ui->lblUnconnectWarning->setText(QString());
    ui->imgPluginImage->setAlignment(Qt::AlignCenter);
    // Created in the constructor and not on demand, which is why setViewAttribute uses the editor
    // without a null check.
    m_editor = new KxDisplayViewTextSetting(this);
    m_editor->setFixedSize(286, 138);
    connect(m_editor, &KxDisplayViewTextSetting::viewAttributeChanged, this,
            [this](const KxDisplayViewAttribute& attribute) {
                m_displayAttribute = attribute;
                emit viewAttributeChanged(attribute);
            });
    m_menu = KxDisplayViewMenu::host(ui->btnTextEdit, m_editor, this);
    m_menu->setStyleSheet(QStringLiteral("QMenu { background-color: #00000000; border: none;}"));
}

WidgetPropertyPluginOptivoSnapshot::~WidgetPropertyPluginOptivoSnapshot()
{
    // The movie belongs to the panel and is stopped before it is freed.
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
    }
    // Only a menu without a parent is deleted here; a parent would delete it itself.
    if (m_menu && !m_menu->parent())
        delete m_menu;
}

void WidgetPropertyPluginOptivoSnapshot::showWidgetUi(QJsonObject& payload)
{
    const QString title = payload.value(QStringLiteral("titleOn")).toString();
    // Setting the text from code raises no textEdited, so a load sends no titleDidChange and the
    // preview label is filled separately.
    ui->txtEditPluginTitle->setText(title);
    ui->lblPluginImageText->setText(title);
    OptivoKeyPictures::show(ui->imgPluginImage, payload.value(QStringLiteral("ImageOnFilename")).toString(), m_movie,
                            QSize(75, 54));
    UpdateConnectWarningMessage();
}

// Turns the panel into a view: the edit buttons disappear, and the title can be neither changed
// nor focused.
void WidgetPropertyPluginOptivoSnapshot::setActionModeState()
{
    ui->btnPluginImageEdit->hide();
    ui->btnTextEdit->hide();
    ui->txtEditPluginTitle->setReadOnly(true);
    ui->txtEditPluginTitle->setFocusPolicy(Qt::NoFocus);
}

void WidgetPropertyPluginOptivoSnapshot::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_displayAttribute = attribute;
    // An empty family is filled from the panel's font before the editor sees the style, and the
    // stored copy keeps that family.
    if (m_displayAttribute.family.isEmpty())
        m_displayAttribute.family = font().family();
    m_editor->setViewAttribute(m_displayAttribute);
}

void WidgetPropertyPluginOptivoSnapshot::adjustView(const KxDisplayViewAttribute& attribute)
{
    KxDisplayViewLabelHandler::modifyPropertyWidgetLabel(ui->lblPluginImageText, 144, attribute);
}

void WidgetPropertyPluginOptivoSnapshot::OptivoStateChanged(int state)
{
    // Only a real change rebuilds the warning; the three condition slots below follow the same
    // pattern.
    if (state == m_engineState)
        return;
    m_engineState = state;
    UpdateConnectWarningMessage();
}

// The first failing condition wins, so the order sets the priority. With engine state 1, a
// supported API and a graph that is not running, the text is LAB_OPTIVO_ERROR_THIRD_PARTY,
// whatever the support mode says. When nothing fails, the key stays null and the line is cleared.
void WidgetPropertyPluginOptivoSnapshot::UpdateConnectWarningMessage()
{
    const char* key = nullptr;
    if (m_engineState == 0)
        key = "LAB_OPTIVO_ERROR_LAUNCH";
    else if (!m_apiSupported)
        key = "LAB_OPTIVO_SOFTWARE_UPDATE_CAM";
    else if (!m_graphRunning)
        key = "LAB_OPTIVO_ERROR_THIRD_PARTY";
    else if (!m_supportMode)
        key = "LAB_OPTIVO_ERROR_NOT_SUPPORT_AR";
    ui->lblUnconnectWarning->setText(key ? tr(key) : QString());
}

// The argument is not read, since the camera count plays no part in this panel's warning.
void WidgetPropertyPluginOptivoSnapshot::setWarningZeroDevice(bool) { UpdateConnectWarningMessage(); }
void WidgetPropertyPluginOptivoSnapshot::onReplyRequest(QString) {}

void WidgetPropertyPluginOptivoSnapshot::onGraphRunningChanged(bool running)
{
    if (running == m_graphRunning)
        return;
    m_graphRunning = running;
    UpdateConnectWarningMessage();
}

void WidgetPropertyPluginOptivoSnapshot::onSupportModeChanged(bool allowed)
{
    if (allowed == m_supportMode)
        return;
    m_supportMode = allowed;
    UpdateConnectWarningMessage();
}

void WidgetPropertyPluginOptivoSnapshot::onSupportApiVersionChanged(bool supported)
{
    if (supported == m_apiSupported)
        return;
    m_apiSupported = supported;
    UpdateConnectWarningMessage();
}

void WidgetPropertyPluginOptivoSnapshot::on_btnPluginImageEdit_clicked()
{
    // The menu and the dialog each run an event loop that can outlive the panel. This pointer
    // turns null when the panel is deleted, so it is tested after each of them and before ui or a
    // signal is used.
    const QPointer<WidgetPropertyPluginOptivoSnapshot> self(this);
    const int choice = IconBuilder().showIconEditMenu(ui->btnPluginImageEdit->mapFromGlobal(QPoint(0, 0)));
    // Leaving the menu without a choice ends here, before any folder signal is sent.
    if (!self || choice == DialogIconEditMenu::Left)
        return;
    if (choice == DialogIconEditMenu::IconBuilder) {
        emit buildIcon();
        return;
    }
    QString folder = OrvPaths::path(OrvPaths::UserPictures);
    // Listeners are told the start folder before the dialog opens, and the folder of the picked
    // file only if one was picked.
    emit iconFolderChanging(folder);
    const QString file = QFileDialog::getOpenFileName(this, tr("LAB_FILTER_IMAGE_SELECT"), folder,
                                                      tr("LAB_FILTER_IMAGE_FILES") + QStringLiteral("(*.jpg *.png *.gif)"));
    if (!self || file.isEmpty())
        return;
    emit iconFolderChanged(QFileInfo(file).absolutePath());
    const QString path = IconBuilder().getOpenFileName(file);
    // The builder's result may be empty or name no existing file; the old picture then stays and
    // no change is announced.
    if (!self || path.isEmpty() || !QFileInfo::exists(path))
        return;
    OptivoKeyPictures::show(ui->imgPluginImage, path, m_movie, QSize(75, 54));
    emit imageDidChange(path);
}

// Runs on typing only, so each signal stands for a user's edit and the preview keeps up with every
// keystroke.
void WidgetPropertyPluginOptivoSnapshot::on_txtEditPluginTitle_textEdited(const QString& text)
{
    ui->lblPluginImageText->setText(text);
    emit titleDidChange(text);
}

} // namespace OrvPluginOptivo
