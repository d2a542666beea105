/*
 * Answers the tool-tip wake-up delay with 100 ms and passes every other style hint on to the base
 * style.
 */
#include "ui/shell/WakeUpQuickerStyle.h"

WakeUpQuickerStyle::WakeUpQuickerStyle(QStyle* style)
    : QProxyStyle(style)
{
}

int WakeUpQuickerStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return 100;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
