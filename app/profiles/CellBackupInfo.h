#pragma once

#include <QtWidgets/QWidget>

class Ui_CellBackupInfo;

// One row of the backup page: the date of one backup slot ("No Date" when
// the slot was never written). A press selects it (orange date); the pointer
// over an unselected row highlights it the same way.
class CellBackupInfo : public QWidget
{
    Q_OBJECT

public:
    explicit CellBackupInfo(QWidget* parent = nullptr);
    ~CellBackupInfo() override;

    void setCellSelected();
    void setCellUnselected();
    void setBackupDate(const QString& date);

    bool isCellSelected() const { return m_selected; }
    bool hasDate() const { return m_hasDate; }
    QString dateText() const;

signals:
    void selected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Ui_CellBackupInfo* m_ui;
    bool m_selected = false;
    bool m_hasDate = false;
};
