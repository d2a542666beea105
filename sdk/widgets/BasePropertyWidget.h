#pragma once
// The standard property panel of an action (824 x 234): the icon state strip
// on the left, the title editor on the right and the text-style pop-up on the
// strip's text-edit button. An action fills it from its payload (per-state
// titles and icons, current state, title style) and follows the user's
// edits through pluginTitleChanged, pluginIconChanged and
// viewAttributeChanged. Updates made by code are never reported as edits.

#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/PropertyLostDelegates.h"

#include <QtCore/QStringList>
#include <memory>

class QPushButton;
class KxDisplayViewMenu;
class KxDisplayViewTextSetting;
class Ui_BasePropertyWidget;

namespace BaseIconProperty {
enum Type {
    Image = 0,     // a picture the user may change
    LiveView = 1,  // live content: no state buttons, no image text, icon fixed
};
}

class BasePropertyWidget : public PropertyLostDelegates
{
    Q_OBJECT
public:
    explicit BasePropertyWidget(QWidget* parent = nullptr);
    ~BasePropertyWidget() override;

    // Stores the titles and shows the current one; reports nothing.
    void setPluginTitleList(const QStringList& titles);
    // Stores the icons and shows the current one when the list has it; a list
    // of at most one entry hides the state buttons.
    void setPluginIconList(const QStringList& icons);
    // Switches to state id through its button; no such button: nothing.
    void setCurrentId(int id);
    void setIconChangeable(bool changeable);
    void setIconType(BaseIconProperty::Type type, bool resizeIcon);
    void setTextEditable(bool editable);
    QString iconTitle() const;
    void generateButtonsByStateNames(const QStringList& names, bool leftToRight);
    void setButtonTooltip(int id, const QString& tooltip);
    void hideButtons();
    void showImageText();
    void setTitleIsReadOnly(bool readOnly);
    // For an action whose plug-in is missing: nothing can be edited.
    void setPluginMissingMode();
    // Stores a copy (an empty family becomes the panel's own font family);
    // emits nothing. The editor is loaded with it at the first show only.
    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustTextLabel(const KxDisplayViewAttribute& attribute);
    void lineEditDisconnect();
    void lineEditConnect();

signals:
    void pluginTitleChanged(int index, const QString& title);
    void pluginIconChanged(int index, const QString& path);
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onTitleEdited(const QString& text);
    void onIconPathChanged(int index, const QString& path);
    void onIconIndexChanged(int index);
    void onEditorChanged(const KxDisplayViewAttribute& attribute);
    void buildTextPopup(QPushButton* button);
    void showCurrentTitle();

    std::unique_ptr<Ui_BasePropertyWidget> ui;
    QStringList m_iconList;
    QStringList m_titleList;
    int m_currentId = 0;
    KxDisplayViewAttribute m_viewAttribute;
    KxDisplayViewMenu* m_menu = nullptr;           // owned; no parent
    KxDisplayViewTextSetting* m_editor = nullptr;  // goes with the panel
    bool m_shownOnce = false;
    QMetaObject::Connection m_titleConnection;
};
