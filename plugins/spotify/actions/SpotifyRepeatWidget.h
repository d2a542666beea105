#pragma once
// The repeat action ("com.orvane.spotify.repeat"): one face state per
// repeat mode (0 off, 1 track, 2 all), the face following the mode the
// service reports while the action is ready (state 0 otherwise). A trigger
// sends the next mode of the cycle off -> all -> track -> off, computed
// from the face, so two triggers before the next player state send the same
// mode. See SpotifySimpleAction.h.

#include "SpotifySimpleAction.h"

#include <memory>

class Ui_SpotifyRepeatDisplayView;
class Ui_SpotifyRepeatPropertyView;

class SpotifyRepeatDisplayView : public SpotifySimpleDisplayView
{
    Q_OBJECT
public:
    explicit SpotifyRepeatDisplayView(QWidget* parent = nullptr);
    ~SpotifyRepeatDisplayView() override;

    int repeatMode() const { return m_mode; }

protected:
    void playerStateChanged(const QJsonObject& playerState) override;
    int wantedFaceState(bool ready) const override;

private:
    std::unique_ptr<Ui_SpotifyRepeatDisplayView> ui;
    int m_mode = 0;
};

class SpotifyRepeatPropertyView : public SpotifySimplePropertyView
{
    Q_OBJECT
public:
    explicit SpotifyRepeatPropertyView(QWidget* parent = nullptr);
    ~SpotifyRepeatPropertyView() override;

private:
    std::unique_ptr<Ui_SpotifyRepeatPropertyView> ui;
};

class SpotifyRepeatWidget : public SpotifySimpleWidget
{
    Q_OBJECT
public:
    explicit SpotifyRepeatWidget(QObject* parent = nullptr);

    // The next mode of the cycle; 0 after any unknown value.
    static int toggleRepeatState(int current);

protected:
    QStringList defaultTitles() const override;
    QStringList defaultIcons() const override;
    void trigger() override;
    void migrateLegacyKeys(const QJsonObject& legacy) override;
};
