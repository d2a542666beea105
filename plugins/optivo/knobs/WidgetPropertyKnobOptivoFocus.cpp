#include "WidgetPropertyKnobOptivoFocus.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace OrvPluginOptivo {

WidgetPropertyKnobOptivoFocus::WidgetPropertyKnobOptivoFocus(QWidget* parent)
    : WidgetPropertyKnobOptivoZoom(1, 100, tr("Focus"), parent)
{
    auto* row = new QWidget(this);
    auto* radios = new QHBoxLayout(row);
    radios->setContentsMargins(0, 0, 0, 0);
    m_group = new QButtonGroup(this);
    const QStringList names{tr("Manual"), tr("Auto"), tr("Fix")};
    for (int mode = 0; mode < names.size(); ++mode) {
        auto* button = new QRadioButton(names.at(mode), row);
        m_group->addButton(button, mode);
        radios->addWidget(button);
    }
    formLayout()->addRow(tr("Mode"), row);
    m_refocus = new QPushButton(tr("Refocus"), this);
    formLayout()->addRow(m_refocus);
    m_refocus->hide();
    connect(m_group, &QButtonGroup::idClicked, this, [this](int mode) {
        m_refocus->setVisible(mode == 2);
        emit focusModeChanged(mode);
    });
    connect(m_refocus, &QPushButton::clicked, this, &WidgetPropertyKnobOptivoFocus::refocusClicked);
}

WidgetPropertyKnobOptivoFocus::~WidgetPropertyKnobOptivoFocus() = default;

QRadioButton* WidgetPropertyKnobOptivoFocus::radio(int mode) const
{
    return qobject_cast<QRadioButton*>(m_group->button(mode));
}

int WidgetPropertyKnobOptivoFocus::focusMode() const { return m_group->checkedId(); }

void WidgetPropertyKnobOptivoFocus::setFocusMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    const QSignalBlocker block(m_group);
    m_group->button(mode)->setChecked(true);
    m_refocus->setVisible(mode == 2);
}

void WidgetPropertyKnobOptivoFocus::onFocusReply(QString text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    if (o.value(QStringLiteral("request-type")).toString() == QLatin1String("UpdateFocusMode")) {
        const QJsonValue data = o.value(QStringLiteral("data"));
        if (data.isDouble())
            setFocusMode(data.toInt());
    }
}

QString WidgetPropertyKnobOptivoFocus::unsupportedText() const { return tr("This camera does not support focus."); }

} // namespace OrvPluginOptivo
