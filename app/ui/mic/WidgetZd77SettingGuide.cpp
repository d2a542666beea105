/*
 * Lists thirteen lessons as cells and plays them in a tutorial dialog from the popup factory, all
 * together or one by one. The position in the list ties everything together: title, analytics
 * name, cell and watched flag of a lesson share one index, which a cell also sends in its event.
 * playAll leaves the flags alone, while a single lesson is marked as watched after its dialog
 * closes and the new flags are then raised as an event. Without a usable dialog nothing is played
 * or marked.
 */
#include "ui/mic/WidgetZd77SettingGuide.h"

#include "ui/UiPopupFactory.h"
#include "ui/mic/MicUiLog.h"
#include "ui/mic/WidgetZd77SettingGuideCell.h"

#include "records/AppEventIds.h"

#include "ui_WidgetZd77SettingGuide.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListWidgetItem>

#include <memory>

// The order must follow m_titles in the constructor, because eventReceived looks a name up by the
// lesson's index.
const QStringList& WidgetZd77SettingGuide::analyticsNames()
{
    // The same in every interface language.
    static const QStringList names{
        QStringLiteral("Organize your control center"),
        QStringLiteral("Customize your widgets"),
        QStringLiteral("Toggle controls"),
        QStringLiteral("Microphone settings"),
        QStringLiteral("Microphone effects"),
        QStringLiteral("Try Dual Mix"),
        QStringLiteral("Sidebar"),
        QStringLiteral("Audio Mixer's Audio Routing Table"),
        QStringLiteral("Changes to Settings – Membership"),
        QStringLiteral("Window size"),
        QStringLiteral("Text editing"),
        QStringLiteral("One-click widget installation"),
        QStringLiteral("Recommended hotkey profile"),
    };
    return names;
}

WidgetZd77SettingGuide::WidgetZd77SettingGuide(QWidget* parent)
    : QWidget(parent),
      m_ui(new Ui_WidgetZd77SettingGuide), m_titles{tr("LAB_SET_GUIDE_LIST_T1"),  tr("LAB_SET_GUIDE_LIST_T2"),
                                                    tr("LAB_SET_GUIDE_LIST_T3"),  tr("LAB_SET_GUIDE_LIST_T4"),
                                                    tr("LAB_SET_GUIDE_LIST_T5"),  tr("LAB_SET_GUIDE_LIST_T6"),
                                                    tr("LAB_SET_GUIDE_LIST_T7"),  tr("LAB_SET_GUIDE_LIST_T8"),
                                                    tr("LAB_SET_GUIDE_LIST_T9"),  tr("LAB_SET_GUIDE_LIST_T10"),
                                                    tr("LAB_SET_GUIDE_LIST_T11"), tr("LAB_SET_GUIDE_LIST_T12"),
                                                    tr("LAB_SET_GUIDE_LIST_T13")},
      m_analyticsNames(analyticsNames())
{
    m_ui->setupUi(this);
    initUi();
}

WidgetZd77SettingGuide::~WidgetZd77SettingGuide()
{
    delete m_ui;
}

void WidgetZd77SettingGuide::initUi()
{
    connect(m_ui->btnAllGuide, &QPushButton::clicked, this, &WidgetZd77SettingGuide::playAll);
    for (int i = 0; i < m_titles.size(); ++i) {
        auto* cell = new WidgetZd77SettingGuideCell(this);
        cell->updateGuideText(m_titles.at(i), i);
        cell->isWatched(false);
        m_watched.append(false);
        connect(cell, &WidgetZd77SettingGuideCell::eventDidDispatch, this, &WidgetZd77SettingGuide::eventReceived);
        auto* item = new QListWidgetItem();
        // An item does not take its size from the widget set on it, so the row size is given here.
        item->setSizeHint(QSize(414, 40));
        m_ui->listWidgetGuide->addItem(item);
        m_ui->listWidgetGuide->setItemWidget(item, cell);
        m_cells.append(cell);
    }
}

void WidgetZd77SettingGuide::updateGuideWatched(QList<bool> flags)
{
    if (flags.isEmpty())
        return;
    // Taken over whole, whatever its length. With 5 flags for 13 cells only the first 5 cells are
    // updated; flags beyond the last cell are kept but not shown.
    m_watched = flags;
    const qsizetype covered = qMin(m_watched.size(), m_cells.size());
    for (qsizetype i = 0; i < covered; ++i)
        m_cells.at(i)->isWatched(m_watched.at(i));
}

namespace {

// A tutorial dialog of the factory, or null (logged) when none can be made.
QDialog* makeTutorial(UiPopupFactory* popups, QWidget* parent)
{
    QDialog* dialog =
        popups ? popups->make(UiPopupFactory::Zd77Tutorial, UiPopupFactory::Request{parent, 0, {}}) : nullptr;
    if (!dialog) {
        qCWarning(lcMicUi) << "[WidgetZd77SettingGuide] no tutorial available; nothing played";
        return nullptr;
    }
    if (!dynamic_cast<ITutorialReview*>(dialog)) {
        qCWarning(lcMicUi) << "[WidgetZd77SettingGuide] the tutorial offers no review; nothing played";
        delete dialog;
        return nullptr;
    }
    return dialog;
}

} // namespace

void WidgetZd77SettingGuide::playAll()
{
    QPointer<QDialog> dialog = makeTutorial(m_popups, this);
    if (!dialog)
        return;
    // The cast holds because makeTutorial has already deleted a dialog without the review
    // interface. The review is chosen before exec, which blocks until the dialog closes.
    dynamic_cast<ITutorialReview*>(dialog.data())->reviewAllGuide();
    dialog->raise();
    dialog->exec();
    // The caller owns the dialog; if it was destroyed while open, the QPointer is null and the
    // delete does nothing.
    delete dialog.data();
}

void WidgetZd77SettingGuide::eventReceived(QObject* sender, int eventId, const QVariant& data)
{
    Q_UNUSED(sender);
    Q_UNUSED(eventId);
    const int index = data.toInt();
    if (index < 0 || index >= m_titles.size())
        return;
    QPointer<QDialog> dialog = makeTutorial(m_popups, this);
    if (!dialog)
        return;
    dynamic_cast<ITutorialReview*>(dialog.data())->reviewSingleGuide(index);
    dialog->raise();
    dialog->exec();

    // However the lesson was closed, it counts as watched.
    while (m_watched.size() <= index)
        m_watched.append(false);
    // The padding above covers a short list: with 5 flags and index 7 it grows to 8 entries, and
    // the last of them becomes true here.
    m_watched[index] = true;
    updateGuideWatched(m_watched);
    emit eventDidDispatch(this, SETTING_EVENT_GUIDE_WATCHED, QVariant::fromValue(m_watched));
    // Sends the fixed name, not the translated title, so the value does not depend on the
    // interface language.
    emit eventDidDispatch(this, EVENT_GA_GUIDE_PAGE, m_analyticsNames.value(index));
    delete dialog.data();
}
