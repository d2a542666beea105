/*
 * Lets the user choose the account, font family and text size of the chat box and reports the
 * choices as signals. Setters called by the program change the lists with their signals blocked,
 * which keeps a restored setting from coming back as a user choice. The account note follows the
 * account calls: activeAccount hides it, disableAccount and clearAccount show it.
 */
#include "widgets/WidgetPropertyTwitchLiveChatbox.h"

#include "common/TwitchLog.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/OrvFontFamilies.h"
#include "widgets/PanelStyleSheet.h"
#include "widgets/TwitchLiveCommon.h"

#include "ui_WidgetPropertyTwitchLiveChatbox.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QListView>

namespace {

// A text that is not in the list leaves the selection as it was. The blocker ends with the
// function, so later user choices are reported again.
void selectText(QComboBox* box, const QString& text)
{
    const QSignalBlocker blocker(box);
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

WidgetPropertyTwitchLiveChatbox::WidgetPropertyTwitchLiveChatbox(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui_WidgetPropertyTwitchLiveChatbox>())
{
    ui->setupUi(this);
    PanelStyleSheet::apply(this, ui->base, TwitchLiveStyle::panelStyleSheet());
    ui->base->setCurrentId(0);
    ui->base->setIconChangeable(false);
    ui->base->setTextEditable(false);
    ui->base->setIconType(BaseIconProperty::Type(1), true);
    // Signals of the header are forwarded unchanged as signals of this panel.
    connect(ui->base, &BasePropertyWidget::pluginTitleChanged, this, &WidgetPropertyTwitchLiveChatbox::titleChanged);
    connect(ui->base, &BasePropertyWidget::pluginIconChanged, this, &WidgetPropertyTwitchLiveChatbox::assetChanged);

    ui->cbAccount->setView(new QListView(ui->cbAccount));
    connect(ui->cbAccount, &QComboBox::currentTextChanged, this, &WidgetPropertyTwitchLiveChatbox::accountTextChanged);

    // The size and family lists are filled before their signals are connected, so building the
    // panel reports no font choice.
    initFontSize();
    ui->cbFontSize->setView(new QListView(ui->cbFontSize));
    connect(ui->cbFontSize, &QComboBox::currentIndexChanged, this, [this](int) {
        // Both the visible text and the stored number are sent, for example the middle entry's
        // label with 24.
        emit fontSizeChanged(ui->cbFontSize->currentText(), ui->cbFontSize->currentData().toInt());
    });

    initFontFamily();
    ui->cbFontFamily->setView(new QListView(ui->cbFontFamily));
    connect(ui->cbFontFamily, &QComboBox::currentTextChanged, this,
            &WidgetPropertyTwitchLiveChatbox::fontFamilyTextChanged);

    connect(ui->btnLogin, &QPushButton::clicked, this, &WidgetPropertyTwitchLiveChatbox::loginAccount);
}

WidgetPropertyTwitchLiveChatbox::~WidgetPropertyTwitchLiveChatbox() = default;

void WidgetPropertyTwitchLiveChatbox::initFontSize()
{
    ui->cbFontSize->clear();
    // The label is translated while the number is item data. activeFontSize searches by label, so
    // it needs the text as shown in the current language.
    ui->cbFontSize->addItem(tr("LAB_FONT_SIZE_STANDARD"), 20);
    ui->cbFontSize->addItem(tr("LAB_FONT_MIDDLE"), 24);
    ui->cbFontSize->addItem(tr("LAB_FONT_BIG"), 28);
}

void WidgetPropertyTwitchLiveChatbox::initFontFamily()
{
    OrvFontFamilies::fill(ui->cbFontFamily);
}

void WidgetPropertyTwitchLiveChatbox::setPluginTitleList(const QStringList& titles)
{
    qCDebug(lcTwitch) << "void WidgetPropertyTwitchLiveChatbox::setPluginTitleList(const QStringList &)" << titles;
    ui->base->setPluginTitleList(titles);
}

void WidgetPropertyTwitchLiveChatbox::setPluginIconList(const QStringList& icons)
{
    qCDebug(lcTwitch) << "void WidgetPropertyTwitchLiveChatbox::setPluginIconList(const QStringList &)" << icons;
    ui->base->setPluginIconList(icons);
    // The selection is put back to the first entry after the list has been replaced.
    ui->base->setCurrentId(0);
}

void WidgetPropertyTwitchLiveChatbox::setActionModeState()
{
    ui->base->hideButtons();
    ui->base->setTitleIsReadOnly(true);
    ui->base->setIconChangeable(false);
    ui->base->setTextEditable(false);
}

void WidgetPropertyTwitchLiveChatbox::updateAccountList(const QString& userName)
{
    // Adding the first item to an empty combo box also selects it, which would otherwise be
    // reported as a choice. Names already present are not added twice; the comparison is
    // case-sensitive.
    const QSignalBlocker blocker(ui->cbAccount);
    if (ui->cbAccount->findText(userName, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        ui->cbAccount->addItem(userName);
}

void WidgetPropertyTwitchLiveChatbox::activeAccount(const QString& userName)
{
    // Add the name with updateAccountList first: an unknown name selects nothing new, yet the note
    // is hidden all the same.
    selectText(ui->cbAccount, userName);
    ui->lblTitleStatus->hide();
}

void WidgetPropertyTwitchLiveChatbox::disableAccount()
{
    {
        const QSignalBlocker blocker(ui->cbAccount);
        // Index -1 clears the selection but keeps the names, so activeAccount can select one
        // again. clearAccount removes the names as well.
        ui->cbAccount->setCurrentIndex(-1);
    }
    ui->lblTitleStatus->show();
}

void WidgetPropertyTwitchLiveChatbox::clearAccount()
{
    {
        const QSignalBlocker blocker(ui->cbAccount);
        ui->cbAccount->clear();
    }
    ui->lblTitleStatus->show();
}

void WidgetPropertyTwitchLiveChatbox::activeFontSize(const QString& text)
{
    selectText(ui->cbFontSize, text);
}

void WidgetPropertyTwitchLiveChatbox::activeFontFamily(const QString& family)
{
    const QSignalBlocker blocker(ui->cbFontFamily);
    OrvFontFamilies::select(ui->cbFontFamily, family);
}

BasePropertyWidget* WidgetPropertyTwitchLiveChatbox::base() const
{
    return ui->base;
}

QComboBox* WidgetPropertyTwitchLiveChatbox::accountBox() const
{
    return ui->cbAccount;
}

QComboBox* WidgetPropertyTwitchLiveChatbox::fontFamilyBox() const
{
    return ui->cbFontFamily;
}

QComboBox* WidgetPropertyTwitchLiveChatbox::fontSizeBox() const
{
    return ui->cbFontSize;
}

bool WidgetPropertyTwitchLiveChatbox::noticeShown() const
{
    // Asks for the explicit hide state, so it works before the panel is on screen.
    return !ui->lblTitleStatus->isHidden();
}
