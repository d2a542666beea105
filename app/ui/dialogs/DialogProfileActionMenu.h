#pragma once
// The small menu of a profile page's selector: Add, Copy, Edit, Delete and
// Restore open the profile event message of the page's mode (hot-key 150,
// mixer 151, DSP 152) and pass its events on with the menu as sender; Export
// and Import ask for a file at the documents folder and raise 347 or 351
// {"id", "path", "profileTitle"}, 349 or 353 {"path", "profileTitle"}. The
// menu changes no profile itself; it hides when the pointer leaves it or when
// a profile question has closed.

#include "ui/UiPopupFactory.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class Ui_DialogProfileActionMenu;

class DialogProfileActionMenu : public QDialog, public IProfileActionMenu
{
    Q_OBJECT

public:
    explicit DialogProfileActionMenu(QWidget* parent = nullptr);
    ~DialogProfileActionMenu() override;

    // 151 hides Export and Import (125 x 152); 150 and 152 show them
    // (125 x 212); any other value is only stored.
    void setupProfileMode(AudioMixer::PanelMode mode) override;
    void updateAddProfile(bool enable) override;
    void updateCopyProfile(bool enable) override;
    void updateDeleteProfile(bool enable) override;
    void updateRestoreProfile(bool enable) override;
    void updateProfileInfo(QList<QString> ids, QString name) override;

    // Runs the profile event message for `event` on the stored ids and title.
    void showDialogProfileEventMessage(AudioMixer::ProfileEvent event);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

public slots:
    void eventReceived(QObject* sender, int eventId, const QVariant& data);

private:
    enum class Entry
    {
        Add,
        Copy,
        Edit,
        Delete,
        Restore,
    };
    // The profile event of an entry in the stored mode.
    AudioMixer::ProfileEvent profileEvent(Entry entry) const;
    void onProfileEntry(Entry entry);
    void onExport();
    void onImport();

    Ui_DialogProfileActionMenu* m_ui;
    // Unset (0) until the owner sets it; then treated as the hot-key mode.
    int m_mode = 0;
    QList<QString> m_ids;
    QString m_title;
};
