#pragma once
// The key face of the YouTube subscriber-count action, 2x2 (308 x 224) or
// 2x1 (308 x 108) cells: a title and the channel page's subscriber text as
// it came ("- -" for none).

#include "PluginMultiLayout.h"

#include <QtWidgets/QWidget>

class QLabel;
class Ui_WidgetIconYoutubeLiveSubscribe2x1;
class Ui_WidgetIconYoutubeLiveSubscribe2x2;

class WidgetIconYoutubeLiveSubscribe : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetIconYoutubeLiveSubscribe(PluginMultiLayout::YoutubeSubscribe::Layout layout,
                                            QWidget* parent = nullptr);
    ~WidgetIconYoutubeLiveSubscribe() override;

    void setIconTitle(const QString& title);
    // The text, or "- -" when it is empty.
    void updateSubscribeContent(const QString& content);
    bool isStyle_2x1() const;
    bool isStyle_2x2() const;

    QLabel* titleLabel() const;
    QLabel* counterLabel() const;

private:
    PluginMultiLayout::YoutubeSubscribe::Layout m_layout;
    Ui_WidgetIconYoutubeLiveSubscribe2x1* m_ui2x1 = nullptr;
    Ui_WidgetIconYoutubeLiveSubscribe2x2* m_ui2x2 = nullptr;
};
