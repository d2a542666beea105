#include "WidgetPropertyYoutubeLiveChatbox.h"

#include "ui_WidgetPropertyYoutubeLiveChatbox.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/OrvFontFamilies.h"

#include <QtCore/QSignalBlocker>

WidgetPropertyYoutubeLiveChatbox::WidgetPropertyYoutubeLiveChatbox(QWidget* parent)
    : WidgetPropertyYoutubeBase(parent)
    , m_ui(new Ui_WidgetPropertyYoutubeLiveChatbox)
{
    m_ui->setupUi(this);
    setUpBase(m_ui->base, m_ui->cbAccount, m_ui->lblTitleStatus, m_ui->btnLogin,
              QStringLiteral(":/YouTube/images/touchpanel_widget_yt_chatbox.png"));
    initFontSize();
    givePopupView(m_ui->cbFontSize);
    connect(m_ui->cbFontSize, &QComboBox::currentIndexChanged, this,
            &WidgetPropertyYoutubeLiveChatbox::onFontSizeIndexChanged);
    initFontFamily();
    givePopupView(m_ui->cbFontFamily);
    connect(m_ui->cbFontFamily, &QComboBox::currentTextChanged, this,
            &WidgetPropertyYoutubeLiveChatbox::fontFamilyTextChanged);
    connect(m_ui->btnLogin, &QPushButton::clicked, this, &WidgetPropertyYoutubeBase::loginAccount);
    connect(m_ui->btnRefresh, &QPushButton::clicked, this, &WidgetPropertyYoutubeLiveChatbox::refreshStatus);
}

WidgetPropertyYoutubeLiveChatbox::~WidgetPropertyYoutubeLiveChatbox()
{
    disconnect(m_ui->cbFontSize, nullptr, this, nullptr);
    disconnect(m_ui->cbFontFamily, nullptr, this, nullptr);
    delete m_ui;
}

QComboBox* WidgetPropertyYoutubeLiveChatbox::fontSizeBox() const
{
    return m_ui->cbFontSize;
}

QComboBox* WidgetPropertyYoutubeLiveChatbox::fontFamilyBox() const
{
    return m_ui->cbFontFamily;
}

QPushButton* WidgetPropertyYoutubeLiveChatbox::refreshButton() const
{
    return m_ui->btnRefresh;
}

void WidgetPropertyYoutubeLiveChatbox::initFontSize()
{
    const QSignalBlocker block(m_ui->cbFontSize);
    m_ui->cbFontSize->clear();
    m_ui->cbFontSize->addItem(tr("LAB_FONT_SIZE_STANDARD"), 20);
    m_ui->cbFontSize->addItem(tr("LAB_FONT_MIDDLE"), 24);
    m_ui->cbFontSize->addItem(tr("LAB_FONT_BIG"), 28);
}

void WidgetPropertyYoutubeLiveChatbox::initFontFamily()
{
    const QSignalBlocker block(m_ui->cbFontFamily);
    OrvFontFamilies::fill(m_ui->cbFontFamily);
}

void WidgetPropertyYoutubeLiveChatbox::activeFontSize(const QString& label)
{
    const QSignalBlocker block(m_ui->cbFontSize);
    const int index = m_ui->cbFontSize->findText(label, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_ui->cbFontSize->setCurrentIndex(index);
}

void WidgetPropertyYoutubeLiveChatbox::activeFontFamily(const QString& family)
{
    const QSignalBlocker block(m_ui->cbFontFamily);
    OrvFontFamilies::select(m_ui->cbFontFamily, family);
}

void WidgetPropertyYoutubeLiveChatbox::enableRefresh(bool enabled)
{
    m_ui->btnRefresh->setEnabled(enabled);
}

void WidgetPropertyYoutubeLiveChatbox::filterNotSupportFont(QList<QString>& families)
{
    static const char* const kUnsupported[] = {"Cambria Math", "Fixedsys", "Marlett", "Modern", "Myanmar Text", "Roman",
                                               "Script", "Small Fonts", "System", "Terminal", "Webdings"};
    for (const char* name : kUnsupported)
        families.removeOne(QLatin1String(name));
}

void WidgetPropertyYoutubeLiveChatbox::onFontSizeIndexChanged(int index)
{
    if (index < 0)
        return;
    emit fontSizeChanged(m_ui->cbFontSize->itemText(index), m_ui->cbFontSize->itemData(index).toInt());
}
