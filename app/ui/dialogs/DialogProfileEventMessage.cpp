/*
 * Sorts a numeric kind into a handful of cases and lets the case decide both what the form shows
 * and what OK sends. The constructor fills the form once; on_btnOk_clicked() later builds a slot
 * list from the ids, the title or the edited name, and emits it under the same kind. Kind, ids and
 * title are const, so each question needs a new dialog. The button and check box slots are linked
 * by their names in setupUi().
 */
#include "ui/dialogs/DialogProfileEventMessage.h"

#include "ui_DialogProfileEventMessage.h"

#include "records/AppEventIds.h"
#include "records/AudioMixerRecords.h"
#include "records/OrvSlotList.h"

#include <QtCore/QStringList>
#include <QtGui/QPixmap>

namespace {

// The event list's slots this dialog fills.
enum Slot : int
{
    SlotName = 2,
    SlotProfileId = 21,
    SlotCreateId = 22,
    SlotFirstId = 24,
    SlotIdList = 25,
};

} // namespace

DialogProfileEventMessage::DialogProfileEventMessage(QWidget* parent, int kind, QList<QString> ids, QString title)
    : QDialog(parent), m_ui(new Ui_DialogProfileEventMessage), m_kind(kind), m_ids(std::move(ids)),
      m_title(std::move(title))
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The name page is on top by default and showWarning() raises the other page over it, so a
    // kind that falls into Case::Other leaves the name page showing.
    m_ui->widgetAddEdit->raise();
    // Has to come after setupUi(), since it writes to the widgets created there.
    fill();
}

DialogProfileEventMessage::~DialogProfileEventMessage()
{
    delete m_ui;
}

// Folds the widget, mixer, DSP and knob variants of an operation into one case: PROFILE_DSP_COPY
// and PROFILE_KNOB_COPY both give Case::Copy. A new kind without a label here lands in
// Case::Other, where the form gets no texts and OK sends the list unfilled.
DialogProfileEventMessage::Case DialogProfileEventMessage::caseOf(int kind)
{
    using namespace AudioMixer;
    switch (kind) {
    case PROFILE_WIDGET_CREATE:
    case PROFILE_MIXER_CREATE:
    case PROFILE_DSP_CREATE:
    case PROFILE_KNOB_CREATE: return Case::Create;
    case PROFILE_WIDGET_COPY:
    case PROFILE_MIXER_COPY:
    case PROFILE_DSP_COPY:
    case PROFILE_KNOB_COPY: return Case::Copy;
    case PROFILE_WIDGET_UPDATE_TITLE:
    case PROFILE_MIXER_UPDATE_TITLE:
    case PROFILE_DSP_UPDATE_TITLE:
    case PROFILE_KNOB_UPDATE_TITLE: return Case::Rename;
    case PROFILE_WIDGET_DELETE:
    case PROFILE_MIXER_DELETE:
    case PROFILE_DSP_DELETE:
    case PROFILE_KNOB_DELETE: return Case::Delete;
    case PROFILE_WIDGET_RESTORE:
    case PROFILE_MIXER_RESTORE:
    case PROFILE_DSP_RESTORE:
    case PROFILE_KNOB_RESTORE: return Case::Restore;
    case AppEvent::PLUGIN_TASK_DELETE_PLUGIN:
    case AppEvent::PLUGIN_TASK_DELETE_KNOB: return Case::DeleteAction;
    case AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS:
    case AppEvent::PLUGIN_TASK_OVERWRITE_PASTE:
    case AppEvent::PLUGIN_TASK_OVERWRITE_KNOB: return Case::Overwrite;
    default: return Case::Other;
    }
}

QString DialogProfileEventMessage::firstId() const
{
    // first() must not be called on an empty list, so a question without ids yields an empty text
    // instead.
    return m_ids.isEmpty() ? QString() : m_ids.first();
}

// Brings the warning page to the front and fills it. The check box is shown just for the cases
// that on_ckbAskTip_clicked() answers; a new case passing true needs a branch there as well.
void DialogProfileEventMessage::showWarning(const QString& image, const QString& title, const QString& first,
                                            const QString& second, bool askBox)
{
    m_ui->widgetDeleteRestore->raise();
    m_ui->imgEvent->setPixmap(QPixmap(image));
    m_ui->lblTitle->setText(title);
    m_ui->lblInfo1->setText(first);
    m_ui->lblInfo2->setText(second);
    m_ui->ckbAskTip->setVisible(askBox);
}

void DialogProfileEventMessage::fill()
{
    const QString deleteImage = QStringLiteral(":/images/img_warning_delete.png");
    const QString resumeImage = QStringLiteral(":/images/img_warning_resume.png");
    switch (caseOf(m_kind)) {
    case Case::Create:
        m_ui->lblTitle->setText(tr("LAB_POPUP_TITLE_ADD_NEW_PROFILE"));
        m_ui->edProfileName->setFocus();
        break;
    case Case::Copy:
        m_ui->lblTitle->setText(tr("LAB_POPUP_TITLE_COPY_PROFILE"));
        // The suggestion is the old title followed by a translated suffix, so the copy starts out
        // with a different name that the user can still edit.
        m_ui->edProfileName->setText(m_title + tr("LAB_UNDER_LINE_COPY"));
        m_ui->edProfileName->setFocus();
        break;
    case Case::Rename:
        m_ui->lblTitle->setText(tr("LAB_POPUP_TITLE_EDIT_PROFILE"));
        m_ui->edProfileName->setText(m_title);
        m_ui->edProfileName->setFocus();
        break;
    case Case::Delete:
        showWarning(deleteImage, tr("LAB_POPUP_TITLE_DELETE_PROFILE"),
                    tr("LAB_POPUP_DELETE_PROFILE_IFO1") + m_title + QStringLiteral(" ?"),
                    tr("LAB_POPUP_DELETE_PROFILE_IFO2"), false);
        break;
    case Case::Restore:
        showWarning(resumeImage, tr("LAB_POPUP_TITLE_RESUME_DEFAULT_PROFILE"),
                    tr("LAB_POPUP_RESUME_DEFAULT_PROFILE_IFO1"), tr("LAB_POPUP_RESUME_DEFAULT_PROFILE_IFO2"), false);
        break;
    case Case::DeleteAction:
        showWarning(deleteImage,
                    m_kind == AppEvent::PLUGIN_TASK_DELETE_KNOB ? tr("刪除 Knob") : tr("LAB_POPUP_TITLE_DELETE_HK_WD"),
                    tr("LAB_POPUP_DELETE_PROFILE_IFO1"), tr("LAB_POPUP_DELETE_PROFILE_IFO2"), true);
        break;
    case Case::Overwrite:
        showWarning(resumeImage, tr("LAB_OVERWRITE_TITLE"), tr("LAB_OVERWRITE_ASK"), tr("LAB_OVERWRITE_WARN"), true);
        break;
    case Case::Other: break;
    }
}

void DialogProfileEventMessage::on_btnOk_clicked()
{
    // The slots below are assigned by index, which does not grow the list, so build() must return
    // at least 26 entries for the highest index, 25, to exist.
    QVariantList list = OrvSlotList::build();
    const Case which = caseOf(m_kind);
    const QString name = m_ui->edProfileName->text();
    switch (which) {
    case Case::Create:
    case Case::Copy:
    case Case::Rename:
        // Without a name the dialog stays open with the cursor back in the field, and no event is
        // raised.
        if (name.isEmpty()) {
            m_ui->edProfileName->setFocus();
            return;
        }
        list[SlotName] = name;
        // The id moves with the case: a create leaves slot 21 as build() made it and uses 22,
        // while a copy or rename uses 21 and leaves 22.
        list[which == Case::Create ? SlotCreateId : SlotProfileId] = firstId();
        break;
    case Case::Delete:
    case Case::Restore:
        list[SlotName] = m_title;
        list[SlotProfileId] = firstId();
        break;
    case Case::DeleteAction: list[SlotFirstId] = firstId(); break;
    case Case::Overwrite:
        // Each overwrite kind fills a different slot. PLUGIN_TASK_OVERWRITE_PASTE matches neither
        // test, so its event carries the list just as build() returned it.
        if (m_kind == AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS)
            list[SlotIdList] = QStringList(m_ids);
        else if (m_kind == AppEvent::PLUGIN_TASK_OVERWRITE_KNOB)
            list[SlotFirstId] = firstId();
        break;
    case Case::Other: break; // raised with nothing filled
    }
    // Must come before close(). done() stores 900 and hides the dialog, and closing a hidden
    // dialog does not reject it; in the other order the result would be 0. The event below is
    // still emitted before exec() returns, because exec() cannot return until this slot has
    // finished.
    if (which == Case::DeleteAction || which == Case::Overwrite)
        done(kConfirmed);
    emit eventDidDispatch(this, m_kind, QVariant(list));
    // For the profile cases the dialog is still visible here, so closing it rejects it and exec()
    // gives 0 even though OK was pressed; the emitted event is what tells OK from Cancel.
    close();
}

void DialogProfileEventMessage::on_btnCancel_clicked()
{
    close();
}

void DialogProfileEventMessage::on_ckbAskTip_clicked(bool checked)
{
    // Reported at once and apart from the answer, so a later Cancel does not take the choice back.
    switch (caseOf(m_kind)) {
    case Case::DeleteAction: emit eventDidDispatch(this, AppEvent::EVENT_PLUGIN_DELETE_TIP, QVariant(checked)); break;
    case Case::Overwrite: emit eventDidDispatch(this, AppEvent::EVENT_PLUGIN_OVERWRITE_TIP, QVariant(checked)); break;
    default: break;
    }
}
