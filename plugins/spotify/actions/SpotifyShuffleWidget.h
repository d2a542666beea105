#pragma once
// The shuffle action ("com.orvane.spotify.shuffle"): face state 0 off and
// 1 on, following the shuffle state the service reports while the action is
// ready (state 0 otherwise). A trigger asks for the opposite of the face.
// See SpotifySimpleAction.h.

#include "SpotifySimpleAction.h"

#include <memory>

class Ui_SpotifyShuffleDisplayView;
class Ui_SpotifyShufflePropertyView;

class SpotifyShuffleDisplayView : public SpotifySimpleDisplayView
{
    Q_OBJECT
public:
    explicit SpotifyShuffleDisplayView(QWidget* parent = nullptr);
    ~SpotifyShuffleDisplayView() override;

    bool shuffleState() const { return m_shuffle; }

protected:
    void playerStateChanged(const QJsonObject& playerState) override;
    int wantedFaceState(bool ready) const override;

private:
    std::unique_ptr<Ui_SpotifyShuffleDisplayView> ui;
    bool m_shuffle = false;
};

class SpotifyShufflePropertyView : public SpotifySimplePropertyView
{
    Q_OBJECT
public:
    explicit SpotifyShufflePropertyView(QWidget* parent = nullptr);
    ~SpotifyShufflePropertyView() override;

private:
    std::unique_ptr<Ui_SpotifyShufflePropertyView> ui;
};

class SpotifyShuffleWidget : public SpotifySimpleWidget
{
    Q_OBJECT
public:
    explicit SpotifyShuffleWidget(QObject* parent = nullptr);

protected:
    QStringList defaultTitles() const override;
    QStringList defaultIcons() const override;
    void trigger() override;
    void migrateLegacyKeys(const QJsonObject& legacy) override;
};
