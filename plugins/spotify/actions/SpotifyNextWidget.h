#pragma once
// The next-track action ("com.orvane.spotify.next"): when ready, a trigger asks the Spotify
// service for the next track. See SpotifySimpleAction.h.

#include "SpotifySimpleAction.h"

#include <memory>

class Ui_SpotifyNextDisplayView;
class Ui_SpotifyNextPropertyView;

class SpotifyNextDisplayView : public SpotifySimpleDisplayView
{
    Q_OBJECT
public:
    explicit SpotifyNextDisplayView(QWidget* parent = nullptr);
    ~SpotifyNextDisplayView() override;

private:
    std::unique_ptr<Ui_SpotifyNextDisplayView> ui;
};

class SpotifyNextPropertyView : public SpotifySimplePropertyView
{
    Q_OBJECT
public:
    explicit SpotifyNextPropertyView(QWidget* parent = nullptr);
    ~SpotifyNextPropertyView() override;

private:
    std::unique_ptr<Ui_SpotifyNextPropertyView> ui;
};

class SpotifyNextWidget : public SpotifySimpleWidget
{
    Q_OBJECT
public:
    explicit SpotifyNextWidget(QObject* parent = nullptr);

protected:
    QStringList defaultTitles() const override;
    QStringList defaultIcons() const override;
    void trigger() override;
};
