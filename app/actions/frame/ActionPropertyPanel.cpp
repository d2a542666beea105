/*
 * Wraps one base property widget in a form: the constructor places it and passes its edit signals
 * on, and the setters hand titles, icons and view attributes down to it. A derived panel can add
 * controls with addLabel() and addCombo(), set the base's start state with startBase() and style
 * the whole with loadStyle().
 */
#include "actions/frame/ActionPropertyPanel.h"

#include "actions/ActionsLog.h"

#include "widgets/BasePropertyWidget.h"
#include "widgets/OrvStyleSheet.h"
#include "widgets/PanelStyleSheet.h"

#include <QtCore/QFile>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyledItemDelegate>

ActionPropertyPanel::ActionPropertyPanel(const QString& objectName, ActionMode mode, QWidget* parent)
    : QWidget(parent), m_base(new BasePropertyWidget(this)), m_mode(mode)
{
    setObjectName(objectName);
    resize(824, 234);
    setWindowTitle(QStringLiteral("Form"));
    m_base->setObjectName(QStringLiteral("base"));
    // No layout is used, so the base keeps this size when the panel is resized.
    m_base->setGeometry(0, 0, 824, 234);
    connect(m_base, &BasePropertyWidget::pluginTitleChanged, this, &ActionPropertyPanel::titleChanged);
    connect(m_base, &BasePropertyWidget::pluginIconChanged, this, &ActionPropertyPanel::assetChanged);
    connect(m_base, &BasePropertyWidget::viewAttributeChanged, this, &ActionPropertyPanel::viewAttributeChanged);
}

void ActionPropertyPanel::startBase(bool iconChangeable, bool textEditable)
{
    m_base->setCurrentId(0);
    m_base->setIconType(BaseIconProperty::Image, true);
    m_base->setIconChangeable(iconChangeable);
    m_base->setTextEditable(textEditable);
}

// A sheet that cannot be opened only leaves a warning in the log; the panel keeps the style it
// had.
void ActionPropertyPanel::loadStyle(const QString& path)
{
    QFile file(path);
    // A family a sheet names that the machine lacks leaves the application's
    // font in place, as the panel's other controls have it.
    if (file.open(QIODevice::ReadOnly))
        PanelStyleSheet::apply(this, m_base, OrvStyleSheet::withInstalledFonts(QString::fromUtf8(file.readAll())));
    else
        qCWarning(lcActions) << "[ActionPropertyPanel] no style sheet" << path;
}

QLabel* ActionPropertyPanel::addLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* l = new QLabel(parent);
    // Style sheets select a single widget by its object name (#name), so this must match the
    // sheet.
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setText(text);
    return l;
}

QComboBox* ActionPropertyPanel::addCombo(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(geometry);
    // setItemDelegate() does not take ownership, so the combo is made the delegate's parent and
    // deletes it.
    c->setItemDelegate(new QStyledItemDelegate(c));
    return c;
}

void ActionPropertyPanel::setPluginTitle(const QString& title)
{
    m_base->setPluginTitleList({title});
}

void ActionPropertyPanel::setPluginIconPath(const QString& path)
{
    m_base->setPluginIconList({path});
}

void ActionPropertyPanel::setPluginTitleList(const QStringList& titles)
{
    qCDebug(lcActions) << objectName() << "setPluginTitleList" << titles;
    m_base->setPluginTitleList(titles);
}

void ActionPropertyPanel::setPluginIconList(const QStringList& icons)
{
    qCDebug(lcActions) << objectName() << "setPluginIconList" << icons;
    m_base->setPluginIconList(icons);
    m_base->setCurrentId(0);
}

// The mode given to the constructor has no effect before this call. Calling startBase() with true
// arguments afterwards would make icon and text editable again.
void ActionPropertyPanel::setActionModeState()
{
    if (m_mode == ActionMode::HideButtonsAndLock)
        m_base->hideButtons();
    m_base->setTitleIsReadOnly(true);
    m_base->setIconChangeable(false);
    m_base->setTextEditable(false);
}

void ActionPropertyPanel::setViewAttribute(const KxDisplayViewAttribute& attribute)
{
    m_base->setViewAttribute(attribute);
}

void ActionPropertyPanel::adjustView(const KxDisplayViewAttribute& attribute)
{
    m_base->adjustTextLabel(attribute);
}
