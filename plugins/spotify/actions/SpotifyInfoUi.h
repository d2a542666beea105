#pragma once
// The face of the now-playing widget in one of its three layouts: the song
// and artist (scrolling), the album picture, the elapsed and total times,
// the progress bar and a background that plays an animation while music
// plays. SpotifyInfoUi holds all the display logic; a layout subclass sets
// up its form on the display view and says which of the widgets it has (a
// null accessor: the layout lacks it, and the steps that would write it are
// skipped).
//
// Album pictures are fetched from the player state's picture address, over
// https only, at most 2 MB and only when the reply says it is an image; a
// refused or failed download keeps the picture shown before.

#include "SpotifyState.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <memory>

class MarqueeLabel;
class QLabel;
class QMovie;
class QProgressBar;
class QWidget;
class Ui_SpotifyInfoDisplayView2x2;
class Ui_SpotifyInfoDisplayView3x1;
class Ui_SpotifyInfoDisplayView3x2;

// "mm:ss" of a time in milliseconds, each part at least two digits (the
// minutes are not limited: 3600000 gives "60:00").
QString time2str(int ms);

class SpotifyInfoUi
{
public:
    // The largest album picture fetched, in bytes.
    static constexpr qint64 kMaxImageBytes = 2 * 1024 * 1024;

    SpotifyInfoUi();
    // Deletes both marquees, stops the animation, drops running downloads.
    virtual ~SpotifyInfoUi();
    SpotifyInfoUi(const SpotifyInfoUi&) = delete;
    SpotifyInfoUi& operator=(const SpotifyInfoUi&) = delete;

    virtual void setupUi(QWidget* view) = 0;
    virtual QLabel* backgroundImage() const;
    virtual QLabel* durationLabel() const;
    virtual QLabel* progressLabel() const;
    virtual QLabel* songLabel() const;
    virtual QLabel* albumArtImage() const;
    virtual QLabel* artistLabel() const;
    virtual QProgressBar* playProgress() const;
    virtual QString bgImagePlaying() const;
    virtual QString bgImageNotPlay() const;

    // Shows a player state (the "params" of a player push; members that are
    // missing read as false, 0 or empty). The song, artist and picture are
    // written only when they change; the times and the bar on every call.
    void refreshPlayState(SpotifyState state, const QJsonObject& playerState);
    // Makes both scrolling labels again over the song and artist labels.
    void enableMarquee();

    MarqueeLabel* songMarquee() const;
    MarqueeLabel* artistMarquee() const;
    // The running background animation, or null.
    QMovie* movie() const;
    // The bytes of the last album picture fetched.
    QByteArray imageBytes() const;

protected:
    // The form is set up on view; with marquees, both are made.
    void attach(QWidget* view, bool marquees);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

class SpotifyInfoLayout3x2 : public SpotifyInfoUi
{
public:
    SpotifyInfoLayout3x2();
    ~SpotifyInfoLayout3x2() override;
    void setupUi(QWidget* view) override;
    QLabel* backgroundImage() const override;
    QLabel* durationLabel() const override;
    QLabel* progressLabel() const override;
    QLabel* songLabel() const override;
    QLabel* albumArtImage() const override;
    QLabel* artistLabel() const override;
    QProgressBar* playProgress() const override;

private:
    std::unique_ptr<Ui_SpotifyInfoDisplayView3x2> ui;
};

class SpotifyInfoLayout2x2 : public SpotifyInfoUi
{
public:
    SpotifyInfoLayout2x2();
    ~SpotifyInfoLayout2x2() override;
    void setupUi(QWidget* view) override;
    QLabel* backgroundImage() const override;
    QLabel* durationLabel() const override;
    QLabel* progressLabel() const override;
    QLabel* albumArtImage() const override;
    QProgressBar* playProgress() const override;

private:
    std::unique_ptr<Ui_SpotifyInfoDisplayView2x2> ui;
};

// No album picture; the same still background whether playing or not.
class SpotifyInfoLayout3x1 : public SpotifyInfoUi
{
public:
    SpotifyInfoLayout3x1();
    ~SpotifyInfoLayout3x1() override;
    void setupUi(QWidget* view) override;
    QLabel* backgroundImage() const override;
    QLabel* durationLabel() const override;
    QLabel* progressLabel() const override;
    QLabel* songLabel() const override;
    QLabel* artistLabel() const override;
    QProgressBar* playProgress() const override;
    QString bgImagePlaying() const override;
    QString bgImageNotPlay() const override;

private:
    std::unique_ptr<Ui_SpotifyInfoDisplayView3x1> ui;
};
