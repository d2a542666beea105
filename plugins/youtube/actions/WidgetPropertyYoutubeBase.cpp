#include "WidgetPropertyYoutubeBase.h"

#include "YoutubeLog.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/PanelStyleSheet.h"

#include <QtCore/QFile>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

WidgetPropertyYoutubeBase::WidgetPropertyYoutubeBase(QWidget* parent)
    : QWidget(parent)
{
}

WidgetPropertyYoutubeBase::~WidgetPropertyYoutubeBase()
{
    if (m_panel)
        disconnect(m_panel, nullptr, this, nullptr);
    if (m_account)
        disconnect(m_account, nullptr, this, nullptr);
}

void WidgetPropertyYoutubeBase::givePopupView(QComboBox* box)
{
    box->setView(new QListView(box));
}

void WidgetPropertyYoutubeBase::setUpBase(BasePropertyWidget* panel, QComboBox* account, QLabel* note,
                                          QPushButton* login, const QString& icon)
{
    m_panel = panel;
    m_account = account;
    m_note = note;
    m_login = login;

    QFile style(QStringLiteral(":/YouTube/styles/%1.qss").arg(QLatin1String(metaObject()->className())));
    if (style.open(QIODevice::ReadOnly))
        PanelStyleSheet::apply(this, m_panel, QString::fromUtf8(style.readAll()));

    m_panel->setCurrentId(0);
    m_panel->setIconChangeable(false);
    m_panel->setTextEditable(false);
    m_panel->setIconType(BaseIconProperty::LiveView, true);
    m_panel->setPluginIconList({icon});

    connect(m_panel, &BasePropertyWidget::pluginTitleChanged, this, &WidgetPropertyYoutubeBase::titleChanged);
    connect(m_panel, &BasePropertyWidget::pluginIconChanged, this, &WidgetPropertyYoutubeBase::assetChanged);

    givePopupView(m_account);
    connect(m_account, &QComboBox::currentTextChanged, this, &WidgetPropertyYoutubeBase::accountTextChanged);
}

void WidgetPropertyYoutubeBase::setPluginTitleList(const QList<QString>& titles)
{
    qCDebug(lcYoutube).noquote() << QStringLiteral("void %1::setPluginTitleList(const QStringList &)")
                                        .arg(QLatin1String(metaObject()->className()))
                             << titles;
    m_panel->setPluginTitleList(titles);
}

void WidgetPropertyYoutubeBase::setPluginIconList(const QList<QString>& icons)
{
    qCDebug(lcYoutube).noquote() << QStringLiteral("void %1::setPluginIconList(const QStringList &)")
                                        .arg(QLatin1String(metaObject()->className()))
                             << icons;
    m_panel->setPluginIconList(icons);
    m_panel->setCurrentId(0);
}

void WidgetPropertyYoutubeBase::setActionModeState()
{
    m_panel->hideButtons();
    m_panel->setTitleIsReadOnly(true);
    m_panel->setIconChangeable(false);
    m_panel->setTextEditable(false);
}

void WidgetPropertyYoutubeBase::updateAccountList(const QString& name)
{
    const QSignalBlocker block(m_account);
    for (int i = 0; i < m_account->count(); ++i) {
        if (m_account->itemText(i) == name)
            return;
    }
    const int current = m_account->currentIndex();
    m_account->addItem(name);
    // The first item of an empty box would become current: the selection stays.
    m_account->setCurrentIndex(current);
}

void WidgetPropertyYoutubeBase::activeAccount(const QString& name)
{
    {
        const QSignalBlocker block(m_account);
        const int index = m_account->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_account->setCurrentIndex(index);
    }
    m_note->hide();
}

void WidgetPropertyYoutubeBase::disableAccount()
{
    {
        const QSignalBlocker block(m_account);
        m_account->setCurrentIndex(-1);
    }
    m_note->show();
}

void WidgetPropertyYoutubeBase::clearAccount()
{
    {
        const QSignalBlocker block(m_account);
        m_account->clear();
    }
    m_note->show();
}
