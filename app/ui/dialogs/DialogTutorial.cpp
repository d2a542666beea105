/*
 * Drives a paged guide dialog from three index fields: m_firstPage, m_lastPage and m_currentPage.
 * Stack pages, indicator ids and movies share one zero-based index, so a page number selects all
 * three. Page changes go to the stack, whose currentChanged signal runs playOnly, so the picture
 * follows the page whichever method moved it. Back, Next and the dots go through moveToPage in the
 * first run; a review, switched on after construction, keeps its own set of buttons. The user's
 * choices leave as eventDidDispatch signals.
 */
#include "ui/dialogs/DialogTutorial.h"

#include "ui/dialogs/DialogsLog.h"
#include "ui/dialogs/GuideSupport.h"

#include "records/AppEventIds.h"

#include "ui_DialogTutorial.h"

#include <QtGui/QMovie>
#include <QtWidgets/QButtonGroup>

#include <iterator>

namespace {

// Index of the thirteenth guide page, counted from 0. The sleep and microphone pages at 13 and 14
// lie beyond it, so Next in a full review stops before them.
constexpr int kReviewLastPage = 12;
// The panel's power-saving delay when hibernation stays on, in seconds.
constexpr int kHibernationDelay = 1200;

// The pictures by page.
const char* const kPictures[] = {
    ":/images/animation-settingguide1.gif",
    ":/images/animation-settingguide2.gif",
    ":/images/animation-settingguide3.gif",
    ":/images/animation-settingguide4.gif",
    ":/images/animation-settingguide5.gif",
    ":/images/animation-settingguide6.gif",
    ":/images/animation-settingguide7.gif",
    ":/images/animation-settingguide8.gif",
    ":/images/animation-settingguide9.gif",
    ":/images/animation-settingguide10.gif",
    ":/images/animation-settingguide11.gif",
    ":/images/animation-auto_install.gif",
    ":/images/animation-hotkeyprofile.gif",
    ":/images/img_close_sleep.gif",
    ":/images/img_mic_set.gif",
};

} // namespace

DialogTutorial::DialogTutorial(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogTutorial)
{
    // Has to come first: size() below reads the size the form sets, and btnSkip exists only from
    // here on.
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
    setWindowTitle(tr("LAB_SET_GUIDE"));
    m_ui->btnSkip->installEventFilter(this);
    initUi();
}

DialogTutorial::~DialogTutorial()
{
    // The pages go with the form below; no page change may reach this part.
    disconnect(m_ui->stackedWidget, nullptr, this, nullptr);
    // Needs the labels alive, because the movies are found through them.
    stopAndReleaseMovies();
    // Frees the form's struct of pointers; the widgets are children of the dialog and go with its
    // base class.
    delete m_ui;
}

void DialogTutorial::initUi()
{
    m_ui->stackedWidget->setCurrentIndex(m_firstPage);

    QLabel* const pictures[] = {
        m_ui->imgGuide1,  m_ui->imgGuide2,  m_ui->imgGuide3,  m_ui->imgGuide4, m_ui->imgGuide5,
        m_ui->imgGuide6,  m_ui->imgGuide7,  m_ui->imgGuide8,  m_ui->imgGuide9, m_ui->imgGuide10,
        m_ui->imgGuide11, m_ui->imgGuide12, m_ui->imgGuide13, m_ui->imgSleep,  m_ui->imgMic,
    };
    // The two arrays are paired by position, so a list that grows alone must not compile.
    static_assert(std::size(pictures) == std::size(kPictures));
    // A null from attachMovie is appended too: with picture 4 missing, the movie of page 5 still
    // sits at index 5.
    for (std::size_t page = 0; page < std::size(pictures); ++page)
        m_movies << GuideSupport::attachMovie(pictures[page], QString::fromLatin1(kPictures[page]));
    // Connected after the first page was set, so that page gets its playOnly call by hand below.
    connect(m_ui->stackedWidget, &QStackedWidget::currentChanged, this, &DialogTutorial::playOnly);
    playOnly(m_ui->stackedWidget->currentIndex());

    m_indicators = new QButtonGroup(this);
    m_indicators->setExclusive(true);
    QPushButton* const dots[] = {
        m_ui->btnIndicatorPage01, m_ui->btnIndicatorPage02,    m_ui->btnIndicatorPage03,  m_ui->btnIndicatorPage04,
        m_ui->btnIndicatorPage05, m_ui->btnIndicatorPage06,    m_ui->btnIndicatorPage07,  m_ui->btnIndicatorPage08,
        m_ui->btnIndicatorPage09, m_ui->btnIndicatorPage10,    m_ui->btnIndicatorPage11,  m_ui->btnIndicatorPage12,
        m_ui->btnIndicatorPage13, m_ui->btnIndicatorPageSleep, m_ui->btnIndicatorPageMic,
    };
    // Ids run from 0 to 14 in page order: showPage looks a dot up by page number, and a clicked id
    // is used as the page.
    int id = 0;
    for (QPushButton* dot : dots)
        m_indicators->addButton(dot, id++);
    m_indicators->button(m_currentPage)->setChecked(true);
    connect(m_indicators, &QButtonGroup::idClicked, this, &DialogTutorial::onIndicatorTutorialClicked);

    // SKIP and Next remain, as moveToPage(0) would leave them.
    m_ui->btnBack->hide();
    m_ui->btnClose->hide();
    m_ui->btnSettingLater->hide();
    m_ui->btnSettingMixer->hide();
}

void DialogTutorial::stopAndReleaseMovies()
{
    GuideSupport::stopAndReleaseMovies(this);
    // Deletion of the movies is deferred, so the pointers do not turn null at once; emptying the
    // list keeps playOnly away from them.
    m_movies.clear();
}

// Pausing keeps the frame, so a page returned to goes on where it stopped. A paused movie is
// resumed, while one that has not run yet needs start().
void DialogTutorial::playOnly(int page)
{
    for (qsizetype i = 0; i < m_movies.size(); ++i) {
        QMovie* movie = m_movies.at(i);
        if (!movie)
            continue;
        if (i != page) {
            if (movie->state() == QMovie::Running)
                movie->setPaused(true);
        } else if (movie->state() == QMovie::Paused) {
            movie->setPaused(false);
        } else if (movie->state() == QMovie::NotRunning) {
            movie->start();
        }
    }
}

void DialogTutorial::showPage(int page)
{
    // setChecked raises no idClicked, which follows a click, so this cannot lead back into
    // moveToPage.
    if (QAbstractButton* dot = m_indicators->button(page))
        dot->setChecked(true);
    m_ui->stackedWidget->setCurrentIndex(page);
}

void DialogTutorial::hidePageButtons()
{
    m_ui->btnSkip->hide();
    m_ui->btnBack->hide();
    m_ui->btnNext->hide();
    m_ui->btnSettingLater->hide();
    m_ui->btnSettingMixer->hide();
}

// Clears the footer, then shows the buttons of the page: 0 gives SKIP and Next, 5 gives SKIP, Back
// and Next, 14 gives the two setting buttons. Back and Next count from the page stored here.
void DialogTutorial::moveToPage(int page)
{
    m_currentPage = page;
    showPage(page);
    hidePageButtons();
    if (page == m_firstPage) {
        m_ui->btnSkip->show();
        m_ui->btnNext->show();
    } else if (page == m_lastPage) {
        m_ui->btnSettingLater->show();
        m_ui->btnSettingMixer->show();
    } else {
        m_ui->btnSkip->show();
        m_ui->btnBack->show();
        m_ui->btnNext->show();
    }
}

void DialogTutorial::onIndicatorTutorialClicked(int id)
{
    moveToPage(id);
}

void DialogTutorial::on_btnBack_clicked()
{
    if (m_currentPage == m_firstPage)
        return;
    moveToPage(m_currentPage - 1);
}

void DialogTutorial::on_btnNext_clicked()
{
    if (!m_reviewAll) {
        moveToPage(m_currentPage + 1);
        return;
    }
    // moveToPage would bring back Back, and the setting buttons on the last page. From page 11
    // this reaches 12, where SKIP and Next go and Close is left.
    m_currentPage += 1;
    showPage(m_currentPage);
    hidePageButtons();
    if (m_currentPage != m_lastPage) {
        m_ui->btnSkip->show();
        m_ui->btnNext->show();
    }
}

void DialogTutorial::on_btnSkip_clicked()
{
    if (m_reviewAll)
        hide();
    // In the first run this lands on 14 and passes over the hibernation page, whose check box is
    // still read when a setting button closes the dialog.
    m_currentPage = m_lastPage;
    showPage(m_currentPage);
    m_ui->btnSkip->hide();
    m_ui->btnBack->hide();
    m_ui->btnNext->hide();
    m_ui->btnSettingLater->show();
    m_ui->btnSettingMixer->show();
    emit eventDidDispatch(this, EVENT_GA_GUIDE_SKIP, 0);
}

// Called by the two setting buttons before they close the dialog, so leaving by Escape reports no
// choice.
void DialogTutorial::dispatchHibernation()
{
    if (m_ui->ckbAgree->isChecked()) {
        emit eventDidDispatch(this, SETTING_EVENT_POWER_SAVING, 0);
        emit eventDidDispatch(this, SETTING_EVENT_POWER_SAVING_DISABLE, QVariant());
    } else {
        emit eventDidDispatch(this, SETTING_EVENT_POWER_SAVING, kHibernationDelay);
        emit eventDidDispatch(this, SETTING_EVENT_POWER_SAVING_20_MIN, QVariant());
    }
}

void DialogTutorial::on_btnSettingLater_clicked()
{
    dispatchHibernation();
    close();
}

void DialogTutorial::on_btnSettingMixer_clicked()
{
    dispatchHibernation();
    emit eventDidDispatch(this, EVENT_GOTO_DSP_MIC_MODE, 0);
    close();
}

void DialogTutorial::on_btnClose_clicked()
{
    hide();
}

void DialogTutorial::reviewSingleGuide(int index)
{
    // The footer is set before the index is checked, so a rejected index still leaves a dialog
    // with Close.
    m_ui->btnBack->hide();
    m_ui->btnSettingLater->hide();
    m_ui->btnSkip->hide();
    m_ui->btnNext->hide();
    m_ui->widgetIndicator->hide();
    m_ui->btnClose->show();
    if (index < 0 || index >= m_ui->stackedWidget->count()) {
        qCWarning(lcDialogs) << "[DialogTutorial][reviewSingleGuide] no page" << index;
        return;
    }
    // currentChanged starts the picture here too; m_currentPage stays, as no button left on show
    // counts from it.
    m_ui->stackedWidget->setCurrentIndex(index);
}

void DialogTutorial::reviewAllGuide()
{
    m_reviewAll = true;
    m_currentPage = 0;
    m_firstPage = 0;
    m_lastPage = kReviewLastPage;
    m_ui->btnBack->hide();
    m_ui->btnSettingLater->hide();
    m_ui->widgetIndicator->hide();
    m_ui->btnSkip->show();
    m_ui->btnClose->show();
    m_ui->btnNext->show();
    m_ui->btnNext->raise();
    showPage(m_firstPage);
}

bool DialogTutorial::eventFilter(QObject* watched, QEvent* event)
{
    // An Enter or Leave handled here is consumed and does not reach the button itself.
    if (GuideSupport::skipCursor(this, m_ui->btnSkip, watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}
