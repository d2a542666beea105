#pragma once
// The window that accompanies a profile import: an importing page with the
// loading bar, then a success page (OK ends with 1 and the facade switches to
// the imported profile, Close ends with 0) or a failure page (Feedback ends
// with 1 and the facade opens the feedback page). The facade shows it without
// blocking and reads the getters on finished(int).

#include "ui/UiPopupFactory.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QMovie;
class Ui_DialogProfileImport;

class DialogProfileImport : public QDialog, public IProfileImportWindow
{
    Q_OBJECT

public:
    explicit DialogProfileImport(QWidget* parent = nullptr);
    ~DialogProfileImport() override;

    // The importing page; the success flag drops.
    void setupImporting() override;
    // The success (true) or failure page; keeps the flag.
    void setupImportEnd(bool success) override;
    void updateCategoryProfileId(ProfileCategory category, const QString& id) override;
    bool isShowingImportSuccess() override { return m_success; }
    int getCategory() override { return m_category; }
    QString getProfileId() override { return m_profileId; }

private:
    Ui_DialogProfileImport* m_ui;
    QMovie* m_loading;
    ProfileCategory m_category = CategoryNone;
    QString m_profileId;
    bool m_success = false;
};
