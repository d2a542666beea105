#include "BaseKnobPropertyWidget.h"

#include "ui_BaseKnobPropertyWidget.h"

#include "OrvPictureFile.h"

#include <QtGui/QPixmap>

BaseKnobPropertyWidget::BaseKnobPropertyWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_BaseKnobPropertyWidget>())
{
    ui->setupUi(this);
    connect(ui->btnSetting, &QPushButton::clicked, this, &BaseKnobPropertyWidget::settingButtonClicked);
    lineEditConnect();
    connect(ui->knobStateWidget, &BaseKnobStateWidget::colorSelected, this,
            &BaseKnobPropertyWidget::onKnobColorSelected);
    connect(ui->knobStateWidget, &BaseKnobStateWidget::iconIndexChanged, this,
            &BaseKnobPropertyWidget::onStateIndexChanged);
    ui->btnSetting->hide();
}

BaseKnobPropertyWidget::~BaseKnobPropertyWidget() = default;

void BaseKnobPropertyWidget::setKnobIconList(const QStringList& icons)
{
    m_iconList = icons;
    // An index outside the new list keeps the icon that is shown.
    if (m_currentIndex >= 0 && m_currentIndex < m_iconList.size())
        ui->lblIcon->setPixmap(OrvPictureFile::readPixmap(m_iconList.at(m_currentIndex)));
    update();
    if (m_iconList.size() <= 1)
        ui->knobStateWidget->hideButtons();
}

void BaseKnobPropertyWidget::setIcon(const QString& path)
{
    ui->lblIcon->setPixmap(OrvPictureFile::readPixmap(path));
    update();
}

void BaseKnobPropertyWidget::setKnobTitleList(const QStringList& titles)
{
    m_titleList = titles;
    showCurrentTitle();
}

void BaseKnobPropertyWidget::setKnobColor(const QColor& color)
{
    m_color = color;
    ui->knobStateWidget->setCurrentColor(color);
    ui->knobStateWidget->updateIconView(color);
}

void BaseKnobPropertyWidget::showKnobColor()
{
    ui->knobStateWidget->updateIconView(m_color);
}

void BaseKnobPropertyWidget::showKnobColorTransparent()
{
    ui->knobStateWidget->updateIconView(QColor(Qt::transparent));
}

void BaseKnobPropertyWidget::generateButtonsByStateNames(const QStringList& names)
{
    ui->knobStateWidget->generateButtonsByStateNames(names);
}

void BaseKnobPropertyWidget::showButtons()
{
    ui->knobStateWidget->showButtons();
}

void BaseKnobPropertyWidget::hideButtons()
{
    ui->knobStateWidget->hideButtons();
}

void BaseKnobPropertyWidget::showColorSelect()
{
    ui->knobStateWidget->showColorSelect();
}

void BaseKnobPropertyWidget::hideColorSelect()
{
    ui->knobStateWidget->hideColorSelect();
}

void BaseKnobPropertyWidget::setCurrentId(int id)
{
    ui->knobStateWidget->clickButton(id);
}

QString BaseKnobPropertyWidget::getCurrentIcon() const
{
    if (m_currentIndex >= 0 && m_currentIndex < m_iconList.size())
        return m_iconList.at(m_currentIndex);
    return QString();
}

void BaseKnobPropertyWidget::lineEditDisconnect()
{
    disconnect(m_titleConnection);
    m_titleConnection = {};
}

void BaseKnobPropertyWidget::lineEditConnect()
{
    if (!m_titleConnection)
        m_titleConnection = connect(ui->lineEdtPluginTitle, &QLineEdit::textEdited, this,
                                    &BaseKnobPropertyWidget::onTitleEdited);
}

void BaseKnobPropertyWidget::onTitleEdited(const QString& text)
{
    ui->knobStateWidget->setCurrentTitle(text);
    // A state without an entry in the title list stores nothing.
    if (m_currentIndex >= 0 && m_currentIndex < m_titleList.size())
        m_titleList[m_currentIndex] = text;
    emit knobTitleChanged(m_currentIndex, text);
}

void BaseKnobPropertyWidget::onKnobColorSelected(const QColor& color)
{
    m_color = color;
    emit knobColorSelected(color);
}

void BaseKnobPropertyWidget::onStateIndexChanged(int index)
{
    m_currentIndex = index;
    if (index >= 0 && index < m_iconList.size() && !m_iconList.at(index).isEmpty()) {
        ui->lblIcon->setPixmap(OrvPictureFile::readPixmap(m_iconList.at(index)));
        update();
    }
    showCurrentTitle();
    emit stateIndexChanged(m_currentIndex);
}

void BaseKnobPropertyWidget::showCurrentTitle()
{
    // Text set here is never reported as an edit; the handler's connection is
    // left as the owner chose it (lineEditDisconnect stays in force).
    const bool wasConnected = bool(m_titleConnection);
    lineEditDisconnect();
    if (m_currentIndex >= 0 && m_currentIndex < m_titleList.size()) {
        const QString title = m_titleList.at(m_currentIndex);
        ui->lineEdtPluginTitle->setText(title);
        ui->knobStateWidget->setCurrentTitle(title);
    }
    if (wasConnected)
        lineEditConnect();
}
