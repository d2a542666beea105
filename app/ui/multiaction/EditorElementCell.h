#pragma once
// One step row of the multi-action editor's step list: the step's icon and
// subtitle, its editable title, its delay with the unit button (milliseconds
// or seconds), up/down steppers and a delete button. The row keeps the delay
// in milliseconds whatever unit it shows and reports every change as a
// signal; it never talks to the multi-action.

#include <QtGui/QDoubleValidator>
#include <QtGui/QIntValidator>
#include <QtWidgets/QWidget>

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// Milliseconds: 0 to 9999, no leading zero; never Intermediate for a
// non-empty text, so a keystroke that would leave a bad text is refused.
class DelayIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    explicit DelayIntValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

// Seconds: 0.0 to 300.0 with at most one decimal, no leading zero unless
// followed by the decimal point.
class DelayDoubleValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    explicit DelayDoubleValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

// The keys that end editing in a row's fields: Escape, Return and Enter.
class KeyChecker
{
public:
    static bool isKeyWantToFinish(QEvent* event);
};

class EditorElementCell : public QWidget
{
    Q_OBJECT

public:
    explicit EditorElementCell(QWidget* parent = nullptr);

    void setTitleName(const QString& title);
    void setSubTitleName(const QString& subTitle);
    void setIcon(const QString& path);
    // Stores the delay and shows it as whole milliseconds, sending nothing.
    void setDelayTime(int ms);
    void setDelayType(int unit);
    // 1 milliseconds, anything else seconds. The field re-reads a changed
    // text and reports it through valueChanged.
    void setUnit(int unit);

    int delayTime() const { return m_delayMs; }
    // 2 while seconds are shown, else 1.
    int unit() const;

signals:
    void deleteClicked();
    void valueChanged(int delayMs);
    void unitChanged(int unit);
    void titleEdited(const QString& title);
    void focused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onUnitClicked(bool checked);
    void onUpClicked();
    void onDownClicked();
    void onDelayTimeEdited(const QString& text);
    void onEditClicked();
    void showDelay();
    bool secondsShown() const;

    QLabel* lblBg;
    QLabel* lblImgIcon;
    QLabel* lblSubTitle;
    QLineEdit* lineEditTitle;
    QLabel* lblTitleMask;
    QPushButton* btnEditTitle;
    QLineEdit* leDelayTime;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnUnit;
    QPushButton* btnDelete;

    int m_delayMs = 0;
};
