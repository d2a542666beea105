#pragma once
// The property view of the YouTube subscriber-count action: the standard panel
// with its fixed icon, the account chooser, the add-account button and the
// invalid-selection note.

#include "WidgetPropertyYoutubeBase.h"

class Ui_WidgetPropertyYoutubeLiveSubscribe;

class WidgetPropertyYoutubeLiveSubscribe : public WidgetPropertyYoutubeBase
{
    Q_OBJECT
public:
    explicit WidgetPropertyYoutubeLiveSubscribe(QWidget* parent = nullptr);
    ~WidgetPropertyYoutubeLiveSubscribe() override;

    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);

signals:
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);

private:
    Ui_WidgetPropertyYoutubeLiveSubscribe* m_ui;
};
