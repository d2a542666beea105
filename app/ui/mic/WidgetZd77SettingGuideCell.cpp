#include "ui/mic/WidgetZd77SettingGuideCell.h"

#include "ui_WidgetZd77SettingGuideCell.h"

#include <QtWidgets/QStyle>

namespace {
const char* const kIndexProperty = "guidePage";
}

WidgetZd77SettingGuideCell::WidgetZd77SettingGuideCell(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_WidgetZd77SettingGuideCell)
{
    m_ui->setupUi(this);
    connect(m_ui->btnGuide, &QPushButton::clicked, this,
            [this] { emit eventDidDispatch(this, 0, QVariant(m_ui->btnGuide->property(kIndexProperty).toInt())); });
}

WidgetZd77SettingGuideCell::~WidgetZd77SettingGuideCell()
{
    delete m_ui;
}

QPushButton* WidgetZd77SettingGuideCell::button() const
{
    return m_ui->btnGuide;
}

void WidgetZd77SettingGuideCell::updateGuideText(QString text, int index)
{
    m_ui->btnGuide->setText(text);
    m_ui->btnGuide->setProperty(kIndexProperty, index);
}

void WidgetZd77SettingGuideCell::isWatched(bool watched)
{
    m_watched = watched;
    // The form's style sheet dims a button whose "watched" is true.
    m_ui->btnGuide->setProperty("watched", watched);
    m_ui->btnGuide->style()->unpolish(m_ui->btnGuide);
    m_ui->btnGuide->style()->polish(m_ui->btnGuide);
    m_ui->btnGuide->update();
}
