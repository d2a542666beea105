#pragma once
// A push button that reports the showing of its tooltip to the application's
// usage analytics: once per hover it posts an OrvTooltipEvent, carrying the
// button's "gaV4Lab" property as the label, to the application object.

#include <QtCore/QEvent>
#include <QtCore/QString>
#include <QtWidgets/QPushButton>

// The analytics event name of a tooltip report.
inline const QString gaV4Event = QStringLiteral("Tooltip");

class OrvTooltipEvent : public QEvent
{
public:
    static constexpr QEvent::Type kEventType = QEvent::Type(3417);

    OrvTooltipEvent(const QString& eventName, const QString& label);

    QString eventName() const { return m_eventName; }
    QString label() const { return m_label; }

private:
    QString m_eventName;
    QString m_label;
};

class OrvTooltipButton : public QPushButton
{
    Q_OBJECT
public:
    // The dynamic property that holds the analytics label of the button.
    static inline const char* const kLabelProperty = "gaV4Lab";

    explicit OrvTooltipButton(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;

private:
    bool m_reported = false;  // the current hover has been reported
};
