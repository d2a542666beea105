#pragma once
// The usual property panel of a built-in action: an 824 x 234 widget holding
// one BasePropertyWidget named "base" that fills it, whose edits it re-emits
// as titleChanged, assetChanged and viewAttributeChanged. Each panel class of
// an action (WidgetProperty<Name>) is this form under its own object name,
// with the action's own controls on top.

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class BasePropertyWidget;
class QComboBox;
class QLabel;

class ActionPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    // How setActionModeState() locks the panel in multi-action mode.
    enum class ActionMode
    {
        LockTitleAndIcon,   // title read-only, icon fixed, no text editing
        HideButtonsAndLock, // the same, and the state buttons hidden
    };

    ActionPropertyPanel(const QString& objectName, ActionMode mode, QWidget* parent = nullptr);

    BasePropertyWidget* base() const { return m_base; }

    // One-entry lists.
    void setPluginTitle(const QString& title);
    void setPluginIconPath(const QString& path);
    void setPluginTitleList(const QStringList& titles);
    // Then back to state 0.
    void setPluginIconList(const QStringList& icons);
    void setActionModeState();
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);

signals:
    void titleChanged(int index, const QString& title);
    void assetChanged(int index, const QString& path);
    // Only panels with a control of their own emit it.
    void settingDidChange();
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);

protected:
    // setCurrentId(0), setIconType(Image, true), setIconChangeable and
    // setTextEditable: the usual start of a panel.
    void startBase(bool iconChangeable, bool textEditable);
    // The panel's style sheet from the resource file at path.
    void loadStyle(const QString& path);
    // A named label, and a named list whose entries the style sheets reach
    // (a plain styled item delegate), at the geometry on parent.
    static QLabel* addLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text);
    static QComboBox* addCombo(QWidget* parent, const char* name, const QRect& geometry);

private:
    BasePropertyWidget* m_base = nullptr;
    ActionMode m_mode;
};
