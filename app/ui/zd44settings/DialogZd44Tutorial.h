#pragma once
// The ZD44's first-run guide: a frameless window of six pages that the user
// drags by its title bar. Page 0 asks whether the touch panel may sleep;
// pages 1-5 show animated guides. An indicator row selects the page; the
// footer has skip, back, next and finish. Finish raises the sleep choice on
// eventDidDispatch (314 with 0 and then 315 when the panel is kept awake,
// 314 with 1200 and then 316 otherwise) and closes the window, which deletes
// it. Nothing else reaches the rest of the program.

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>

class QButtonGroup;
class QMovie;
class Ui_DialogZd44Tutorial;

class DialogZd44Tutorial : public QDialog
{
    Q_OBJECT

public:
    explicit DialogZd44Tutorial(QWidget* parent = nullptr);
    ~DialogZd44Tutorial() override;

    int currentPage() const { return m_currentPage; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

public slots:
    void onIndicatorTutorialClicked(int page);

private slots:
    void on_btnNext_clicked();
    void on_btnBack_clicked();
    void on_btnSkip_clicked();
    void on_btnFinish_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startAnimations();
    void showPage(int page);

    Ui_DialogZd44Tutorial* m_ui = nullptr;
    QButtonGroup* m_indicatorGroup = nullptr;
    QList<QMovie*> m_movies;
    int m_currentPage = 0;
    QPoint m_pressPoint;
    bool m_dragging = false;
};
