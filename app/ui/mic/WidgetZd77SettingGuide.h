#pragma once
// The "Setting Guide" page of the settings dialog: thirteen short lessons
// about the ZD77 control centre, each played in the tutorial dialog, and
// "Play All". Watched entries are dimmed; the watched flags go to the settings
// dialog as event 357 (which stores them) and each lesson played is reported
// by its English name as event 87.
//
// A flag list of another length than the thirteen entries never indexes past
// the list or the cells: flags beyond the thirteenth are kept as they came, a
// shorter list covers only its first cells, and playing an entry beyond a
// shorter list's end extends it with false up to that entry.

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class Ui_WidgetZd77SettingGuide;
class UiPopupFactory;
class WidgetZd77SettingGuideCell;

class WidgetZd77SettingGuide : public QWidget
{
    Q_OBJECT

public:
    // The English names that usage analytics receive, in entry order.
    static const QStringList& analyticsNames();

    explicit WidgetZd77SettingGuide(QWidget* parent = nullptr);
    ~WidgetZd77SettingGuide() override;

    // The factory that makes the tutorial dialog; without one (or without its
    // maker) nothing plays and nothing is marked watched.
    void setPopupFactory(UiPopupFactory* popups) { m_popups = popups; }

    void initUi();
    // An empty list is ignored; otherwise it replaces the flags and each cell
    // the list covers shows its flag.
    void updateGuideWatched(QList<bool> flags);

    QList<bool> watchedFlags() const { return m_watched; }
    QList<WidgetZd77SettingGuideCell*> cells() const { return m_cells; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

public slots:
    // Plays the entry whose index `data` holds.
    void eventReceived(QObject* sender, int eventId, const QVariant& data);

private:
    void playAll();

    Ui_WidgetZd77SettingGuide* m_ui;
    QStringList m_titles;
    QStringList m_analyticsNames;
    QList<bool> m_watched;
    QList<WidgetZd77SettingGuideCell*> m_cells;
    UiPopupFactory* m_popups = nullptr;
};
