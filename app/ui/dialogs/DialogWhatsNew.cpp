/*
 * Shows a two-page guide whose stack pages and indicator ids share the indexes 0 and 1. initUi
 * puts the movies and dots in place; the dots, Back and Next then go through moveToPage, which
 * stores the page and rebuilds the footer. Next doubles as the closing button: its text changes on
 * the last page, and its slot decides by m_currentPage. Both movies start at once and run on
 * whichever page shows.
 */
#include "ui/dialogs/DialogWhatsNew.h"

#include "ui/dialogs/GuideSupport.h"

#include "ui_DialogWhatsNew.h"

#include <QtGui/QMovie>
#include <QtWidgets/QButtonGroup>

DialogWhatsNew::DialogWhatsNew(QWidget* parent) : QDialog(parent), m_ui(new Ui_DialogWhatsNew)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
    setWindowTitle(tr("LAB_SET_GUIDE"));
    m_ui->btnSkip->installEventFilter(this);
    initUi();
}

DialogWhatsNew::~DialogWhatsNew()
{
    // The movies have no parent: without this they would outlive the labels
    // and keep running.
    GuideSupport::stopAndReleaseMovies(this);
    delete m_ui;
}

void DialogWhatsNew::initUi()
{
    m_ui->stackedWidget->setCurrentIndex(m_firstPage);
    // A missing picture gives null; its page then simply has none.
    if (QMovie* movie =
            GuideSupport::attachMovie(m_ui->imgGuide13, QStringLiteral(":/images/animation-auto_install.gif")))
        movie->start();
    if (QMovie* movie =
            GuideSupport::attachMovie(m_ui->imgGuide14, QStringLiteral(":/images/animation-hotkeyprofile.gif")))
        movie->start();

    m_indicators = new QButtonGroup(this);
    m_indicators->setExclusive(true);
    // The ids are stack indexes, not the numbers in the button names.
    m_indicators->addButton(m_ui->btnIndicatorPage13, 0);
    m_indicators->addButton(m_ui->btnIndicatorPage14, 1);
    m_indicators->button(m_currentPage)->setChecked(true);
    connect(m_indicators, &QButtonGroup::idClicked, this, &DialogWhatsNew::onIndicatorTutorialClicked);

    m_ui->btnBack->hide();
}

void DialogWhatsNew::updateMinPage(int page)
{
    Q_UNUSED(page)
}

// Page 0 gives SKIP and Next, page 1 gives Back and the closing text on Next. The text is set on
// every path because the button keeps the one it had last.
void DialogWhatsNew::moveToPage(int page)
{
    m_currentPage = page;
    if (QAbstractButton* dot = m_indicators->button(page))
        dot->setChecked(true);
    m_ui->stackedWidget->setCurrentIndex(page);
    m_ui->btnSkip->hide();
    m_ui->btnBack->hide();
    m_ui->btnNext->hide();
    if (page == m_firstPage) {
        m_ui->btnSkip->show();
        m_ui->btnNext->setText(tr("LAB_NEXT"));
    } else if (page == m_lastPage) {
        m_ui->btnBack->show();
        m_ui->btnNext->setText(tr("LAB_CLOSE_GUIDE"));
    } else {
        m_ui->btnSkip->show();
        m_ui->btnBack->show();
        m_ui->btnNext->setText(tr("LAB_NEXT"));
    }
    m_ui->btnNext->show();
}

void DialogWhatsNew::onIndicatorTutorialClicked(int id)
{
    moveToPage(id);
}

void DialogWhatsNew::on_btnBack_clicked()
{
    if (m_currentPage == m_firstPage)
        return;
    moveToPage(m_currentPage - 1);
}

void DialogWhatsNew::on_btnNext_clicked()
{
    if (m_currentPage == m_lastPage) {
        hide();
        return;
    }
    moveToPage(m_currentPage + 1);
}

void DialogWhatsNew::on_btnSkip_clicked()
{
    // The footer differs from that of moveToPage(1): Back stays hidden and the closing button
    // stands alone, though the dots still lead back to page 0.
    m_currentPage = m_lastPage;
    m_indicators->button(m_currentPage)->setChecked(true);
    m_ui->stackedWidget->setCurrentIndex(m_currentPage);
    m_ui->btnSkip->hide();
    m_ui->btnBack->hide();
    m_ui->btnNext->setText(tr("LAB_CLOSE_GUIDE"));
    m_ui->btnNext->show();
}

bool DialogWhatsNew::eventFilter(QObject* watched, QEvent* event)
{
    if (GuideSupport::skipCursor(this, m_ui->btnSkip, watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}
