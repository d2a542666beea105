/*
 * Replaces the buttons of a group with a fresh row, or with none when the row would be wider than
 * its parent.
 */
#include "OrvStateButtons.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QPushButton>

namespace {
constexpr int kButtonWidth = 36;
constexpr int kButtonHeight = 16;
constexpr int kButtonTop = 206;
}  // namespace

bool OrvStateButtons::rebuild(QButtonGroup* group, QWidget* parent, const QStringList& names, bool leftToRight,
                              const QString& styleSheet)
{
    const QList<QAbstractButton*> previous = group->buttons();
    for (QAbstractButton* button : previous) {
        group->removeButton(button);
        // Deletion waits for the event loop, so without this the old button would stay visible
        // beside the new row.
        button->hide();
        button->deleteLater();
    }

    const qint64 count = names.size();
    const int width = parent->width();
    if (kButtonWidth * count > width)
        return false;
    const int margin = (width - kButtonWidth * int(count)) / 2;
    for (int i = 0; i < int(count); ++i) {
        auto* button = new QPushButton(parent);
        button->setCheckable(true);
        // Three buttons in a width of 120 leave a margin of 6: x is 6, 42, 78 from the left, or
        // 78, 42, 6 from the right.
        const int x = leftToRight ? margin + kButtonWidth * i : width - margin - kButtonWidth * (i + 1);
        button->setGeometry(x, kButtonTop, kButtonWidth, kButtonHeight);
        button->setToolTip(names.at(i));
        button->setStyleSheet(styleSheet);
        group->addButton(button, i);
        button->show();
    }
    return true;
}
