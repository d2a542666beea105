#pragma once
// The property view of the YouTube watching-count action: the standard panel
// with its fixed icon, the account chooser, the add-account button and the
// invalid-selection note.

#include "WidgetPropertyYoutubeBase.h"

class Ui_WidgetPropertyYoutubeWatching;

class WidgetPropertyYoutubeWatching : public WidgetPropertyYoutubeBase
{
    Q_OBJECT
public:
    explicit WidgetPropertyYoutubeWatching(QWidget* parent = nullptr);
    ~WidgetPropertyYoutubeWatching() override;

    void setViewAttribute(const KxDisplayViewAttribute& attribute);
    void adjustView(const KxDisplayViewAttribute& attribute);

signals:
    void viewAttributeChanged(const KxDisplayViewAttribute& attribute);

private:
    Ui_WidgetPropertyYoutubeWatching* m_ui;
};
