#pragma once
// The key face of the YouTube watching-count action, 2x2 (308 x 224) or 2x1
// (308 x 108) cells. It shows a title, the count text as the page reported
// it, or one of the states the count texts stand for: "-1" waiting for the
// stream, "-99" no count ("- -"), and through updateStatus "-2" connecting.

#include "PluginMultiLayout.h"

#include <QtWidgets/QWidget>

class QLabel;
class Ui_WidgetIconYoutubeWatching2x1;
class Ui_WidgetIconYoutubeWatching2x2;

class WidgetIconYoutubeWatching : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetIconYoutubeWatching(PluginMultiLayout::YoutubeWatching::Layout layout, QWidget* parent = nullptr);
    ~WidgetIconYoutubeWatching() override;

    void setIconTitle(const QString& title);
    void updateViewerCount(const QString& count);
    // "-2" adds the connect picture to what is shown; anything else: nothing.
    void updateStatus(const QString& status);
    // The "+1" labels of the 2x2 layout, picked at random; nothing on 2x1.
    void showAdd();
    void hideAdd();
    void hideAll();
    bool isStyle_2x1() const;
    bool isStyle_2x2() const;

    // The face's labels, for tests and screenshots.
    QLabel* titleLabel() const;
    QLabel* countLabel() const;
    QLabel* waitingLabel() const;
    QLabel* statusPicture() const;
    QString statusPicturePath() const { return m_statusPicture; }

private:
    QLabel* addLabel(int index) const;
    void setStatusPicture(const QString& path);

    PluginMultiLayout::YoutubeWatching::Layout m_layout;
    Ui_WidgetIconYoutubeWatching2x1* m_ui2x1 = nullptr;
    Ui_WidgetIconYoutubeWatching2x2* m_ui2x2 = nullptr;
    QString m_statusPicture;
};
