#pragma once
// The property view of the YouTube live-chat action: the standard panel
// with its fixed icon, the account chooser with the add-account and refresh
// buttons, the font family and size choosers and the invalid-selection note.

#include "WidgetPropertyYoutubeBase.h"

class Ui_WidgetPropertyYoutubeLiveChatbox;

class WidgetPropertyYoutubeLiveChatbox : public WidgetPropertyYoutubeBase
{
    Q_OBJECT
public:
    explicit WidgetPropertyYoutubeLiveChatbox(QWidget* parent = nullptr);
    ~WidgetPropertyYoutubeLiveChatbox() override;

    void initFontSize();
    void initFontFamily();
    void activeFontSize(const QString& label);
    void activeFontFamily(const QString& family);
    void enableRefresh(bool enabled);
    // Removes the first occurrence of each family the chat face cannot show.
    static void filterNotSupportFont(QList<QString>& families);

    QComboBox* fontSizeBox() const;
    QComboBox* fontFamilyBox() const;
    QPushButton* refreshButton() const;

signals:
    void fontFamilyTextChanged(const QString& family);
    void fontSizeChanged(const QString& label, const int& size);
    void refreshStatus();

private:
    void onFontSizeIndexChanged(int index);

    Ui_WidgetPropertyYoutubeLiveChatbox* m_ui;
};
