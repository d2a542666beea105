#include "BaseSlobsPropertyView.h"

#include "widgets/BasePropertyWidget.h"

#include <QtCore/QFile>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

BaseSlobsPropertyView::BaseSlobsPropertyView(QWidget* parent)
    : QWidget(parent)
{
}

BaseSlobsPropertyView::~BaseSlobsPropertyView()
{
    if (m_panel)
        disconnect(m_panel, nullptr, nullptr, nullptr);
}

BasePropertyWidget* BaseSlobsPropertyView::panel() const
{
    return m_panel;
}

QPushButton* BaseSlobsPropertyView::loginButton() const
{
    return m_loginButton;
}

QLabel* BaseSlobsPropertyView::loginLabel() const
{
    return m_loginLabel;
}

void BaseSlobsPropertyView::init(BasePropertyWidget* panel)
{
    m_panel = panel;
    if (!m_panel)
        return;
    m_panel->setCurrentId(0);
    m_panel->setIconType(BaseIconProperty::Image, true);
    m_panel->setIconChangeable(true);
    m_panel->setTextEditable(true);
    connect(m_panel, &BasePropertyWidget::pluginTitleChanged, this, &BaseSlobsPropertyView::titleChanged);
    connect(m_panel, &BasePropertyWidget::pluginIconChanged, this, &BaseSlobsPropertyView::assetChanged);
    connect(m_panel, &BasePropertyWidget::viewAttributeChanged, this, &BaseSlobsPropertyView::viewAttributeChanged);
}

void BaseSlobsPropertyView::setupWidgetStates(const QStringList& titles, const QStringList& icons, int current)
{
    if (!m_panel)
        return;
    m_panel->setPluginTitleList(titles);
    m_panel->setPluginIconList(icons);
    if (titles.size() > 1) {
        if (titles.size() != m_stateNames.size()) {
            m_panel->generateButtonsByStateNames(titles, false);
        } else {
            for (int i = 0; i < int(titles.size()); ++i) {
                if (titles.at(i) != m_stateNames.at(i))
                    m_panel->setButtonTooltip(i, titles.at(i));
            }
        }
        m_stateNames = titles;
    }
    m_panel->setCurrentId(current);
}

void BaseSlobsPropertyView::setActionModeState()
{
    if (!m_panel)
        return;
    m_panel->hideButtons();
    m_panel->setTitleIsReadOnly(true);
    m_panel->setIconChangeable(false);
    m_panel->setTextEditable(false);
}

void BaseSlobsPropertyView::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    if (m_panel)
        m_panel->setViewAttribute(attribute);
}

void BaseSlobsPropertyView::adjustView(const KxDisplayViewAttribute& attribute)
{
    if (m_panel)
        m_panel->adjustTextLabel(attribute);
}

void BaseSlobsPropertyView::registerLoginPane(QPushButton* button, QLabel* label)
{
    if (!button || !label)
        return;
    m_loginButton = button;
    m_loginLabel = label;
    button->hide();
    label->clear();
    label->hide();
    connect(button, &QPushButton::clicked, this, &BaseSlobsPropertyView::onLoginButtonClicked);
}

void BaseSlobsPropertyView::showLoginPane(bool show, const QString& text)
{
    if (!m_loginButton || !m_loginLabel)
        return;
    m_loginLabel->setText(show ? text : QString());
    m_loginLabel->setVisible(show);
    m_loginButton->setVisible(show);
}

void BaseSlobsPropertyView::onLoginButtonClicked()
{
    emit sendToWidget(QJsonObject{{QStringLiteral("event"), QStringLiteral("openSettingsAuth")}});
}

int BaseSlobsPropertyView::addDisabledItemToLast(QComboBox* box, const QString& text, const QVariant& data)
{
    if (!box || box->count() == 0)
        return -1;
    box->addItem(text, data);
    const int index = box->count() - 1;
    if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) {
        if (QStandardItem* item = model->item(index))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    return index;
}

QString BaseSlobsPropertyView::styleSheetOf(const QString& name)
{
    QFile file(QStringLiteral(":/Streamlabs/styles/%1.qss").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void BaseSlobsPropertyView::onWidgetMessageReceived(const QJsonObject&)
{
}
