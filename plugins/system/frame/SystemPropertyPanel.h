#pragma once
// The property panel shape of the open-website, type-text, send-hot-key and
// window-control actions: a QWidget whose form embeds the SDK's standard
// panel (a BasePropertyWidget named "base") and the action's own controls.
// It forwards the common operations to "base" and relays its edits as
// titleChanged, assetChanged and viewAttributeChanged. Action mode locks the
// title, the icon and the text style (a step of a multi-action).

#include "frame/SystemPanel.h"
#include "widgets/KxDisplayViewAttribute.h"

#include <QtWidgets/QWidget>

class BasePropertyWidget;

class SystemPropertyPanel : public QWidget, public SystemPanel
{
    Q_OBJECT
public:
    explicit SystemPropertyPanel(QWidget* parent = nullptr);
    ~SystemPropertyPanel() override;

    BasePropertyWidget* base() const { return m_base; }

    // One-entry lists on "base" (no signal).
    void setPluginTitle(const QString& title) override;
    void setPluginIconPath(const QString& path) override;
    void setActionModeState() override;
    void setViewAttribute(const KxDisplayViewAttribute& attribute) override;
    void adjustView(const KxDisplayViewAttribute& attribute) override;

signals:
    void titleChanged(int index, const QString& title);
    void assetChanged(int index, const QString& path);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);

protected:
    // Takes the form's "base": a changeable icon at state 0 and an editable
    // text style, its edits relayed.
    void attachBase(BasePropertyWidget* base);

private:
    BasePropertyWidget* m_base = nullptr;
};
