#pragma once
// The chat box's property panel: the standard header with a fixed icon, the
// account chooser with the add-account button and the invalid-selection
// note, and the font family and size lists of the chat text. The operations
// that fill or select a list block its signals, so only the user's own
// choices are reported. Part of orvtwitch.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>

class BasePropertyWidget;
class QComboBox;
class Ui_WidgetPropertyTwitchLiveChatbox;

class WidgetPropertyTwitchLiveChatbox : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetPropertyTwitchLiveChatbox(QWidget* parent = nullptr);
    ~WidgetPropertyTwitchLiveChatbox() override;

    void initFontSize();
    void initFontFamily();
    void setPluginTitleList(const QStringList& titles);
    void setPluginIconList(const QStringList& icons);
    void setActionModeState();
    void updateAccountList(const QString& userName);
    void activeAccount(const QString& userName);
    void disableAccount();
    void clearAccount();
    void activeFontSize(const QString& text);
    void activeFontFamily(const QString& family);

    // For tests and the screenshots.
    BasePropertyWidget* base() const;
    QComboBox* accountBox() const;
    QComboBox* fontFamilyBox() const;
    QComboBox* fontSizeBox() const;
    bool noticeShown() const;

signals:
    void titleChanged(int index, const QString& title);
    void assetChanged(int index, const QString& path);
    void accountTextChanged(const QString& userName);
    void fontFamilyTextChanged(const QString& family);
    void fontSizeChanged(const QString& text, const int& size);
    void loginAccount();

private:
    std::unique_ptr<Ui_WidgetPropertyTwitchLiveChatbox> ui;
};
