/*
 * Ties ten buttons to ten colours through the button's id in an exclusive group. A click reaches
 * onColorButtonClicked, which emits the colour at that id. A selection made by code runs while
 * that connection is cut.
 */
#include "SelectColorWidget.h"

#include "ui_SelectColorWidget.h"

#include <QtWidgets/QButtonGroup>

const QList<QColor> SelectColorWidget::m_colorTable = {
    QColor(255, 0, 0),   QColor(255, 125, 0), QColor(0, 255, 0),   QColor(0, 255, 125),
    QColor(0, 255, 255), QColor(0, 125, 255), QColor(0, 0, 255),   QColor(125, 0, 255),
    QColor(255, 0, 255), QColor(255, 125, 255),
};

SelectColorWidget::SelectColorWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui_SelectColorWidget>()), m_group(new QButtonGroup(this))
{
    ui->setupUi(this);
    m_group->setExclusive(true);
    const QList<QPushButton*> buttons = {
        ui->btnColor_01, ui->btnColor_02, ui->btnColor_03, ui->btnColor_04, ui->btnColor_05,
        ui->btnColor_06, ui->btnColor_07, ui->btnColor_08, ui->btnColor_09, ui->btnColor_10,
    };
    for (int id = 0; id < buttons.size(); ++id)
        m_group->addButton(buttons.at(id), id);
    // Clicked before the group is connected, so the first selection emits nothing.
    ui->btnColor_01->click();
    connectGroup();
}

SelectColorWidget::~SelectColorWidget() = default;

void SelectColorWidget::selectTargetColor(const QColor& color)
{
    // click() below would emit idClicked like a user's click; with the connection cut, no slot
    // runs. connectGroup must follow on every path, or later clicks would go unannounced.
    disconnect(m_group, &QButtonGroup::idClicked, nullptr, nullptr);
    const int index = m_colorTable.indexOf(color);
    if (index >= 0) {
        if (QAbstractButton* button = m_group->button(index))
            button->click();
    }
    connectGroup();
}

void SelectColorWidget::onColorButtonClicked(int id)
{
    if (QAbstractButton* button = m_group->button(id))
        button->setChecked(true);
    // An id outside the table gives an invalid colour.
    emit colorSelected(id >= 0 && id < m_colorTable.size() ? m_colorTable.at(id) : QColor());
}

void SelectColorWidget::connectGroup()
{
    connect(m_group, &QButtonGroup::idClicked, this, &SelectColorWidget::onColorButtonClicked);
}
