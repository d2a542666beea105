/*
 * Steps through a stack of pages while keeping m_currentPage, the checked indicator and the
 * stacked widget on the same number. Indicator, next and back go through showPage, which also
 * decides the footer buttons; skip sets the same state directly. All animations start with the
 * window and run until the destructor deletes them. The finish slot is the one place that emits
 * eventDidDispatch, so a window closed in another way reports no choice.
 */
#include "ui/zd44settings/DialogZd44Tutorial.h"

#include "ui_DialogZd44Tutorial.h"

#include "records/AppEventIds.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtWidgets/QButtonGroup>

namespace {

// Pages count from 0, so this is also the highest index into kAnimations and the highest indicator
// id.
constexpr int kLastPage = 5;
// In window coordinates, as wide as the fixed window; y 39 still belongs to the bar, y 40 does
// not.
const QRect kTitleBar(0, 0, 646, 40);
// In page order: startAnimations pairs these with its picture labels by index, so both lists must
// keep the same length and order.
const char* const kAnimations[] = {":/images/img_close_sleep_zd44.gif",
                                   ":/images/zd44_animation-settingguide1.gif",
                                   ":/images/zd44_animation-settingguide2.gif",
                                   ":/images/zd44_animation-settingguide3.gif",
                                   ":/images/zd44_animation-settingguide4.gif",
                                   ":/images/zd44_animation-settingguide5.gif"};

} // namespace

DialogZd44Tutorial::DialogZd44Tutorial(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogZd44Tutorial)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The window frees itself when closed, so it has to be created with new and its pointer not
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Also connects the on_btn..._clicked slots by object name. Renaming a button or its slot
    // breaks that link without a build error.
    m_ui->setupUi(this);
    setFixedSize(646, 630);
    m_ui->btnSkip->installEventFilter(this);

    m_ui->stackedWidget->setCurrentIndex(0);
    startAnimations();
    m_indicatorGroup = new QButtonGroup(this);
    m_indicatorGroup->setExclusive(true);
    const QList<QAbstractButton*> indicators{m_ui->btnIndicatorPageSleep, m_ui->btnIndicatorPage2,
                                             m_ui->btnIndicatorPage3,     m_ui->btnIndicatorPage4,
                                             m_ui->btnIndicatorPage5,     m_ui->btnIndicatorPage6};
    for (int id = 0; id < indicators.size(); ++id)
        m_indicatorGroup->addButton(indicators[id], id);
    m_indicatorGroup->button(0)->setChecked(true);
    // idClicked comes from clicks and not from setChecked, so showPage can check an indicator
    // without being called again through this connection.
    connect(m_indicatorGroup, &QButtonGroup::idClicked, this, &DialogZd44Tutorial::onIndicatorTutorialClicked);
    m_ui->btnBack->hide();
    m_ui->btnFinish->hide();
}

// The labels do not own their movies. The movies are children of the window, and deleting them
// here takes them off its child list, so they are not deleted twice. Deleting m_ui frees the
// struct of pointers; the widgets go with the window.
DialogZd44Tutorial::~DialogZd44Tutorial()
{
    for (QMovie* movie : std::as_const(m_movies)) {
        movie->stop();
        delete movie;
    }
    delete m_ui;
}

void DialogZd44Tutorial::startAnimations()
{
    const QList<QLabel*> pictures{m_ui->imgSleep,  m_ui->imgGuide1, m_ui->imgGuide2,
                                  m_ui->imgGuide3, m_ui->imgGuide4, m_ui->imgGuide5};
    for (int i = 0; i < pictures.size(); ++i) {
        auto* movie = new QMovie(QLatin1String(kAnimations[i]), QByteArray(), this);
        pictures[i]->setMovie(movie);
        movie->start();
        m_movies << movie;
    }
}

// Page 0 has skip and next, pages 1 to 4 have skip, back and next, and page 5 has back and finish.
// Callers pass 0 to 5.
void DialogZd44Tutorial::showPage(int page)
{
    m_currentPage = page;
    if (QAbstractButton* indicator = m_indicatorGroup->button(page))
        indicator->setChecked(true);
    m_ui->stackedWidget->setCurrentIndex(page);
    m_ui->btnSkip->hide();
    m_ui->btnBack->hide();
    m_ui->btnNext->hide();
    m_ui->btnFinish->hide();
    m_ui->btnSkip->setVisible(page < kLastPage);
    m_ui->btnBack->setVisible(page > 0);
    m_ui->btnNext->setVisible(page < kLastPage);
    m_ui->btnFinish->setVisible(page == kLastPage);
}

void DialogZd44Tutorial::onIndicatorTutorialClicked(int page)
{
    if (page < 0 || page > kLastPage)
        return;
    showPage(page);
}

void DialogZd44Tutorial::on_btnNext_clicked()
{
    if (m_currentPage < kLastPage)
        showPage(m_currentPage + 1);
}

void DialogZd44Tutorial::on_btnBack_clicked()
{
    if (m_currentPage > 0)
        showPage(m_currentPage - 1);
}

// Jumps to the last page instead of closing, so the choice is still raised through finish.
// m_currentPage moves along, so back leads to page 4.
void DialogZd44Tutorial::on_btnSkip_clicked()
{
    m_currentPage = kLastPage;
    m_indicatorGroup->button(kLastPage)->setChecked(true);
    m_ui->stackedWidget->setCurrentIndex(kLastPage);
    m_ui->btnSkip->hide();
    m_ui->btnNext->hide();
    m_ui->btnBack->show();
    m_ui->btnFinish->show();
}

// The value is the sleep time in seconds, 0 for no sleep and 1200 for 20 minutes, and it goes out
// before the event that names the choice. Closing comes last because it leads to deletion.
void DialogZd44Tutorial::on_btnFinish_clicked()
{
    if (m_ui->ckbAgree->isChecked()) {
        emit eventDidDispatch(this, SETTING_EVENT_POWER_SAVING, 0);
        emit eventDidDispatch(this, SETTING_EVENT_POWER_SAVING_DISABLE, QVariant());
    } else {
        emit eventDidDispatch(this, SETTING_EVENT_POWER_SAVING, 1200);
        emit eventDidDispatch(this, SETTING_EVENT_POWER_SAVING_20_MIN, QVariant());
    }
    close();
}

// The hand cursor is set on the window while the pointer is over the skip button. Returning true
// keeps these enter and leave events from the button itself.
bool DialogZd44Tutorial::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->btnSkip) {
        if (event->type() == QEvent::Enter) {
            setCursor(Qt::PointingHandCursor);
            return true;
        }
        if (event->type() == QEvent::Leave) {
            setCursor(Qt::ArrowCursor);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialogZd44Tutorial::mousePressEvent(QMouseEvent* event)
{
    m_dragging = false;
    const QPoint at = event->position().toPoint();
    if (kTitleBar.contains(at)) {
        m_dragging = true;
        m_pressPoint = at;
    }
    QDialog::mousePressEvent(event);
}

void DialogZd44Tutorial::mouseMoveEvent(QMouseEvent* event)
{
    // Positions are relative to the window, which moves along. Pressed at (100, 20) and now at
    // (110, 25), it moves by (10, 5), which brings the pointer back to (100, 20) inside it;
    // m_pressPoint therefore stays unchanged during the drag.
    if (m_dragging)
        move(pos() + event->position().toPoint() - m_pressPoint);
    QDialog::mouseMoveEvent(event);
}

void DialogZd44Tutorial::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
