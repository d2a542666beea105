#pragma once
// The previous-track action ("com.orvane.spotify.previous"): when ready, a trigger asks the Spotify
// service for the previous track. See SpotifySimpleAction.h.

#include "SpotifySimpleAction.h"

#include <memory>

class Ui_SpotifyPrevDisplayView;
class Ui_SpotifyPrevPropertyView;

class SpotifyPrevDisplayView : public SpotifySimpleDisplayView
{
    Q_OBJECT
public:
    explicit SpotifyPrevDisplayView(QWidget* parent = nullptr);
    ~SpotifyPrevDisplayView() override;

private:
    std::unique_ptr<Ui_SpotifyPrevDisplayView> ui;
};

class SpotifyPrevPropertyView : public SpotifySimplePropertyView
{
    Q_OBJECT
public:
    explicit SpotifyPrevPropertyView(QWidget* parent = nullptr);
    ~SpotifyPrevPropertyView() override;

private:
    std::unique_ptr<Ui_SpotifyPrevPropertyView> ui;
};

class SpotifyPrevWidget : public SpotifySimpleWidget
{
    Q_OBJECT
public:
    explicit SpotifyPrevWidget(QObject* parent = nullptr);

protected:
    QStringList defaultTitles() const override;
    QStringList defaultIcons() const override;
    void trigger() override;
};
