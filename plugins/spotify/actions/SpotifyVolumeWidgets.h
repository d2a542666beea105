#pragma once
// The volume-up and volume-down actions ("com.orvane.spotify.volume.up",
// "com.orvane.spotify.volume.down"): a step of 5 within 0..100 from the
// volume the action remembers (100 at first, then what it sent or what the
// device reported). One use of the key gives one step; holding it repeats
// the step every second (steps marked "robot"), and the application's
// trigger for that use, arriving during the hold or within 500 ms after the
// key up, is dropped. The repetition stops at every key up and whenever the
// action stops being ready. See SpotifySimpleAction.h.

#include "SpotifySimpleAction.h"

#include <memory>

class QTimer;

class Ui_SpotifyVolUpDisplayView;
class Ui_SpotifyVolUpPropertyView;

class SpotifyVolUpDisplayView : public SpotifySimpleDisplayView
{
    Q_OBJECT
public:
    explicit SpotifyVolUpDisplayView(QWidget* parent = nullptr);
    ~SpotifyVolUpDisplayView() override;

private:
    std::unique_ptr<Ui_SpotifyVolUpDisplayView> ui;
};

class SpotifyVolUpPropertyView : public SpotifySimplePropertyView
{
    Q_OBJECT
public:
    explicit SpotifyVolUpPropertyView(QWidget* parent = nullptr);
    ~SpotifyVolUpPropertyView() override;

private:
    std::unique_ptr<Ui_SpotifyVolUpPropertyView> ui;
};

class Ui_SpotifyVolDnDisplayView;
class Ui_SpotifyVolDnPropertyView;

class SpotifyVolDnDisplayView : public SpotifySimpleDisplayView
{
    Q_OBJECT
public:
    explicit SpotifyVolDnDisplayView(QWidget* parent = nullptr);
    ~SpotifyVolDnDisplayView() override;

private:
    std::unique_ptr<Ui_SpotifyVolDnDisplayView> ui;
};

class SpotifyVolDnPropertyView : public SpotifySimplePropertyView
{
    Q_OBJECT
public:
    explicit SpotifyVolDnPropertyView(QWidget* parent = nullptr);
    ~SpotifyVolDnPropertyView() override;

private:
    std::unique_ptr<Ui_SpotifyVolDnPropertyView> ui;
};

class SpotifyVolumeWidget : public SpotifySimpleWidget
{
    Q_OBJECT
public:
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    int onAppTriggeredEvent(const QJsonObject& event) override;
    void onSpotifyAuthStateChanged(SpotifyState state) override;

    int volume() const;
    bool isRepeating() const;

protected:
    // step: +5 or -5.
    SpotifyVolumeWidget(int step, SpotifySimpleDisplayView* display, SpotifySimplePropertyView* property,
                        QObject* parent);
    ~SpotifyVolumeWidget() override;

    void playerStateChanged(const QJsonObject& playerState) override;
    QStringList defaultIcons() const override;
    void trigger() override;

private:
    void stopWhenNotReady();

    class Impl;
    std::unique_ptr<Impl> v;
};

class SpotifyVolUpWidget : public SpotifyVolumeWidget
{
    Q_OBJECT
public:
    explicit SpotifyVolUpWidget(QObject* parent = nullptr);

protected:
    QStringList defaultTitles() const override;
};

class SpotifyVolDnWidget : public SpotifyVolumeWidget
{
    Q_OBJECT
public:
    explicit SpotifyVolDnWidget(QObject* parent = nullptr);

protected:
    QStringList defaultTitles() const override;
};
