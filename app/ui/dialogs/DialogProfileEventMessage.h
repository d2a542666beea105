#pragma once
// The one confirmation of every profile operation and of the panel editors'
// delete and overwrite questions. The kind names the case: a profile event
// (create, copy and rename ask for a name; delete and restore warn) or one of
// the panel-editor kinds 405, 413, 414, 419 and 420. On OK the dialog raises
// the kind itself on eventDidDispatch with a slot list (records/OrvSlotList.h):
// 2 the name, 21 the profile acted on, 22 the id of a create, 24 the first id
// of a delete or overwrite, 25 the whole id list of a drag overwrite. The
// panel-editor kinds end exec() with 900 when confirmed; everything else ends
// with 0. Cancel and Escape raise nothing. The "don't ask again" box raises
// 1000 (delete kinds) or 1001 (overwrite kinds) at every click.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class Ui_DialogProfileEventMessage;

class DialogProfileEventMessage : public QDialog
{
    Q_OBJECT

public:
    // exec()'s result for a confirmed panel-editor question.
    static constexpr int kConfirmed = 900;

    DialogProfileEventMessage(QWidget* parent, int kind, QList<QString> ids, QString title);
    ~DialogProfileEventMessage() override;

    int kind() const { return m_kind; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_ckbAskTip_clicked(bool checked);

private:
    enum class Case
    {
        Create,
        Copy,
        Rename,
        Delete,
        Restore,
        DeleteAction, // 405, 419
        Overwrite,    // 413, 414, 420
        Other,
    };
    static Case caseOf(int kind);

    void fill();
    void showWarning(const QString& image, const QString& title, const QString& first, const QString& second,
                     bool askBox);
    QString firstId() const;

    Ui_DialogProfileEventMessage* m_ui;
    const int m_kind;
    const QList<QString> m_ids;
    const QString m_title;
};
