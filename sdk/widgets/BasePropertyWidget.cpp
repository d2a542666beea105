#include "BasePropertyWidget.h"

#include "OrvSdkLog.h"
#include "widgets/KxDisplayViewMenu.h"
#include "widgets/KxDisplayViewTextSetting.h"
#include "ui_BasePropertyWidget.h"

#include <QtWidgets/QPushButton>

namespace {
// Where a live view's icon preview goes when it is resized.
const QRect kLiveViewIconGeometry(70, 81, 100, 72);
}  // namespace

BasePropertyWidget::BasePropertyWidget(QWidget* parent)
    : PropertyLostDelegates(parent), ui(std::make_unique<Ui_BasePropertyWidget>())
{
    ui->setupUi(this);
    lineEditConnect();
    IconStateWidget* strip = ui->iconStateWidget;
    connect(strip, &IconStateWidget::iconPathChanged, this, &BasePropertyWidget::onIconPathChanged);
    connect(strip, &IconStateWidget::iconIndexChanged, this, &BasePropertyWidget::onIconIndexChanged);
    connect(strip, &IconStateWidget::iconFolderChanging, this, &PropertyLostDelegates::iconFolderChanging);
    connect(strip, &IconStateWidget::iconFolderChanged, this, &PropertyLostDelegates::iconFolderChanged);
    connect(strip, &IconStateWidget::buildIcon, this, &PropertyLostDelegates::buildIcon);
    strip->hideTextEditButton();
}

BasePropertyWidget::~BasePropertyWidget()
{
    // The menu has no parent; the editor belongs to its widget action, a
    // child of the panel.
    if (m_menu && !m_menu->parent())
        delete m_menu;
}

void BasePropertyWidget::setPluginTitleList(const QStringList& titles)
{
    m_titleList = titles;
    showCurrentTitle();
}

void BasePropertyWidget::setPluginIconList(const QStringList& icons)
{
    m_iconList = icons;
    if (m_currentId >= 0 && m_currentId < m_iconList.size())
        ui->iconStateWidget->updateCurrentIcon(m_iconList.at(m_currentId));
    if (m_iconList.size() <= 1)
        ui->iconStateWidget->hideButtons();
}

void BasePropertyWidget::setCurrentId(int id)
{
    ui->iconStateWidget->clickButton(id);
}

void BasePropertyWidget::setIconChangeable(bool changeable)
{
    ui->iconStateWidget->setIconChangeable(changeable);
}

void BasePropertyWidget::setIconType(BaseIconProperty::Type type, bool resizeIcon)
{
    switch (type) {
    case BaseIconProperty::Image:
        ui->iconStateWidget->setIconChangeable(true);
        break;
    case BaseIconProperty::LiveView:
        ui->iconStateWidget->hideButtons();
        ui->iconStateWidget->hideImageText();
        if (resizeIcon)
            ui->iconStateWidget->setIconGeometry(kLiveViewIconGeometry);
        ui->iconStateWidget->setIconChangeable(false);
        break;
    }
}

void BasePropertyWidget::setTextEditable(bool editable)
{
    if (editable)
        ui->iconStateWidget->showTextEditButton();
    else
        ui->iconStateWidget->hideTextEditButton();
}

QString BasePropertyWidget::iconTitle() const
{
    return ui->lineEdtPluginTitle->text();
}

void BasePropertyWidget::generateButtonsByStateNames(const QStringList& names, bool leftToRight)
{
    ui->iconStateWidget->generateButtonsByStateNames(names, leftToRight);
}

void BasePropertyWidget::setButtonTooltip(int id, const QString& tooltip)
{
    ui->iconStateWidget->setButtonTooltip(id, tooltip);
}

void BasePropertyWidget::hideButtons()
{
    ui->iconStateWidget->hideButtons();
}

void BasePropertyWidget::showImageText()
{
    ui->iconStateWidget->showImageText();
}

void BasePropertyWidget::setTitleIsReadOnly(bool readOnly)
{
    ui->lineEdtPluginTitle->setReadOnly(readOnly);
    ui->lineEdtPluginTitle->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::ClickFocus);
}

void BasePropertyWidget::setPluginMissingMode()
{
    ui->iconStateWidget->setIconChangeable(false);
    ui->iconStateWidget->hideButtons();
    ui->iconStateWidget->hideImageText();
    // The whole text setting goes: the title edit and its caption.
    ui->lineEdtPluginTitle->hide();
    ui->lblPluginTitle->hide();
}

void BasePropertyWidget::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_viewAttribute = attribute;
    if (m_viewAttribute.family.isEmpty())
        m_viewAttribute.family = font().family();
}

void BasePropertyWidget::adjustTextLabel(const KxDisplayViewAttribute& attribute)
{
    ui->iconStateWidget->adjustView(attribute);
}

void BasePropertyWidget::lineEditDisconnect()
{
    disconnect(m_titleConnection);
    m_titleConnection = {};
}

void BasePropertyWidget::lineEditConnect()
{
    if (!m_titleConnection)
        m_titleConnection = connect(ui->lineEdtPluginTitle, &QLineEdit::textEdited, this,
                                    &BasePropertyWidget::onTitleEdited);
}

void BasePropertyWidget::showEvent(QShowEvent* event)
{
    if (!m_shownOnce) {
        ui->iconStateWidget->initPushButtonMenu([this](QPushButton* button) { buildTextPopup(button); });
        if (m_editor)
            m_editor->setViewAttribute(m_viewAttribute);
        m_shownOnce = true;
    }
    PropertyLostDelegates::showEvent(event);
}

void BasePropertyWidget::buildTextPopup(QPushButton* button)
{
    if (m_editor || m_menu)
        return;
    m_editor = new KxDisplayViewTextSetting(this);
    connect(m_editor, &KxDisplayViewTextSetting::viewAttributeChanged, this, &BasePropertyWidget::onEditorChanged);
    m_menu = KxDisplayViewMenu::host(button, m_editor, this);
}

void BasePropertyWidget::onEditorChanged(const KxDisplayViewAttribute& attribute)
{
    m_viewAttribute = attribute;
    emit viewAttributeChanged(m_viewAttribute);
}

void BasePropertyWidget::onTitleEdited(const QString& text)
{
    // A state without an entry in the title list stores nothing.
    if (m_currentId >= 0 && m_currentId < m_titleList.size())
        m_titleList[m_currentId] = text;
    ui->iconStateWidget->setCurrentTitle(text);
    emit pluginTitleChanged(m_currentId, text);
}

void BasePropertyWidget::onIconPathChanged(int index, const QString& path)
{
    qCDebug(lcSdk).noquote() << "[BasePropertyWidget][onIconPathChanged][index, path]" << index << path;
    const int i = qMax(index, 0);
    if (i < m_iconList.size())
        m_iconList[i] = path;
    emit pluginIconChanged(i, path);
}

void BasePropertyWidget::onIconIndexChanged(int index)
{
    qCDebug(lcSdk) << "[BasePropertyWidget][onIconIndexChanged][index]" << index;
    m_currentId = index;
    if (index >= 0 && index < m_iconList.size())
        ui->iconStateWidget->updateCurrentIcon(m_iconList.at(index));
    showCurrentTitle();
}

void BasePropertyWidget::showCurrentTitle()
{
    // setText never reports textEdited, so showing a title is no edit.
    if (m_currentId >= 0 && m_currentId < m_titleList.size()) {
        const QString title = m_titleList.at(m_currentId);
        ui->lineEdtPluginTitle->setText(title);
        ui->iconStateWidget->setCurrentTitle(title);
    }
}
