#pragma once
// The what's-new guide of the ZD77: the two newest pages of the setting guide
// (one-click widget installation, recommended hot-key profiles) for a user who
// has seen an older tutorial. It raises no events and changes no setting;
// "Close Guide" on the last page and Escape only hide it, so the facade's kept
// instance shows again as it was left.

#include <QtWidgets/QDialog>

class QButtonGroup;
class Ui_DialogWhatsNew;

class DialogWhatsNew : public QDialog
{
    Q_OBJECT

public:
    explicit DialogWhatsNew(QWidget* parent = nullptr);
    ~DialogWhatsNew() override;

    // Takes the stored tutorial page; the guide always starts on its first
    // page, so it changes nothing.
    void updateMinPage(int page);

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_btnNext_clicked();
    void on_btnBack_clicked();
    void on_btnSkip_clicked();
    void onIndicatorTutorialClicked(int id);

private:
    void initUi();
    void moveToPage(int page);

    Ui_DialogWhatsNew* m_ui;
    QButtonGroup* m_indicators = nullptr;
    int m_firstPage = 0;
    int m_lastPage = 1;
    int m_currentPage = 0;
};
