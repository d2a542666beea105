#pragma once
// The ZD77 "Setting Guide": fifteen pages, each with a looping picture.
// Thirteen guide pages explain the application; the fourteenth asks whether
// the panel's hibernation is to be turned off, the fifteenth invites the user
// to set up the microphone.
//
// First run (the default): the UI facade keeps one instance and passes its
// events on to the hub. "Later" and "Go to Settings" raise 314 (the panel's
// power-saving delay: 0 when "Turn off hibernation" is checked, else 1200 s)
// and then 315 or 316; "Go to Settings" raises 57 after them; both close the
// dialog. "SKIP" jumps to the microphone page and raises 86. "Close" and
// Escape only hide the dialog.
//
// Review: the setup guide makes a short-lived instance, turns it into a
// review of one page (reviewSingleGuide) or of the thirteen guide pages
// (reviewAllGuide) and runs it with exec(); hiding it ends the run.
//
// Only the shown page's picture plays; the others wait, paused, until their
// page shows.

#include "ui/UiPopupFactory.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class QButtonGroup;
class QMovie;
class Ui_DialogTutorial;

class DialogTutorial : public QDialog, public ITutorialReview
{
    Q_OBJECT

public:
    explicit DialogTutorial(QWidget* parent = nullptr);
    ~DialogTutorial() override;

    // The thirteen guide pages from the first, with SKIP, Next and Close.
    void reviewAllGuide() override;
    // Page `index` alone with Close; an index outside the pages keeps the
    // page shown.
    void reviewSingleGuide(int index) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_btnNext_clicked();
    void on_btnBack_clicked();
    void on_btnSkip_clicked();
    void on_btnSettingLater_clicked();
    void on_btnSettingMixer_clicked();
    void on_btnClose_clicked();
    void onIndicatorTutorialClicked(int id);

private:
    void initUi();
    void stopAndReleaseMovies();
    // Shows the page and checks its dot.
    void showPage(int page);
    // Plays the movie of `page` and pauses the others.
    void playOnly(int page);
    // Hides SKIP, Back, Next, Later and "Go to Settings" (Close keeps its
    // state).
    void hidePageButtons();
    // Moves to the page with the footer of first-run mode.
    void moveToPage(int page);
    // Raises the hibernation choice: 314, then 315 or 316.
    void dispatchHibernation();

    Ui_DialogTutorial* m_ui;
    QButtonGroup* m_indicators = nullptr;
    QList<QPointer<QMovie>> m_movies; // by page; null where the picture is missing
    int m_firstPage = 0;
    int m_lastPage = 14;
    int m_currentPage = 0;
    bool m_reviewAll = false;
};
