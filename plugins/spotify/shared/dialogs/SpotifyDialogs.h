#pragma once
// The three small frameless dialogs of the Spotify account, compiled into
// the Spotify plug-in library (client info, waiting) and into the
// application (the one-account warning):
// - DialogSpotifyClientInfo: the client id and secret of the user's own
//   Spotify application; ends with 1 (both filled), -1 (a field empty, or
//   Cancel) or 0 (Escape). The secret is typed and shown masked.
// - DialogSpotifyWaiting: the login's progress in three phases (browser,
//   profile, failed), draggable by its title bar; ends with 0.
// - DialogSpotifyWarning: only one Spotify account can be linked; ends with 0.
// Texts are translation keys of each dialog's own context.

#include <QtWidgets/QDialog>

#include <memory>

namespace Ui {
class DialogSpotifyClientInfo;
class DialogSpotifyWaiting;
class DialogSpotifyWarning;
} // namespace Ui

class DialogSpotifyClientInfo : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSpotifyClientInfo(QWidget* parent = nullptr);
    ~DialogSpotifyClientInfo() override;

    void editExistedClientInfo(const QString& clientId, const QString& clientSecret);
    // 1 when both are filled, else -1.
    int isClientInfoReady() const;
    // The instruction document on the maker's web site.
    static QString instructionsUrl();

    QString m_clientId;
    QString m_clientSecret;

private:
    std::unique_ptr<Ui::DialogSpotifyClientInfo> ui;
};

class DialogSpotifyWaiting : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSpotifyWaiting(QWidget* parent = nullptr);
    ~DialogSpotifyWaiting() override;

    void enterRequestUserProfilePhase();
    void enterRequestFailedPhase(const QString& text);

public slots:
    void onCancel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::DialogSpotifyWaiting> ui;
    int m_pressX = -1;
    int m_pressY = -1;
    bool m_dragging = false;
};

class DialogSpotifyWarning : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSpotifyWarning(QWidget* parent = nullptr);
    ~DialogSpotifyWarning() override;

public slots:
    void onClose();

private:
    std::unique_ptr<Ui::DialogSpotifyWarning> ui;
};
