/*
 * Takes a snapshot of a panel's controls on construction and writes it back on restore(), which
 * can be called again and again because it leaves the snapshot unchanged. Each recorded value is
 * kept beside a guarded pointer to its widget, so a control deleted since then is skipped, and one
 * created later is left as it is. Buttons go back first, with exclusivity lifted for the whole
 * pass, then lists, texts and numbers. Each write is made under a signal blocker on the widget
 * concerned.
 */
#pragma once
// For the fuzz targets that make an action once and put it back before each
// input: what a user can set in the controls of a panel (checked buttons,
// the entries of a list and the chosen one, typed texts, slider and spin box
// values), taken when the panel is new and put back without a signal, so
// that an init fills the controls from the same state a new panel has (and
// emits the same change signals).

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

class ControlStates
{
public:
    ControlStates() = default;

    explicit ControlStates(QWidget* panel)
    {
        // Without a panel the snapshot stays empty and restore() changes nothing.
        if (!panel)
            return;
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
            if (button->isCheckable())
                m_buttons.append({button, button->isChecked()});
        // The current text is kept apart from the index, since an editable list can show typed
        // text that matches none of its entries.
        for (QComboBox* list : panel->findChildren<QComboBox*>())
            m_lists.append({list, entriesOf(list), list->currentIndex(), list->currentText()});
        // The line edit inside a combo box or spin box is part of that control, so it is not
        // recorded as a text of its own.
        for (QLineEdit* edit : panel->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(edit->parentWidget())
                && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                m_lines.append({edit, edit->text()});
        for (QTextEdit* edit : panel->findChildren<QTextEdit*>())
            m_texts.append({edit, edit->toHtml()});
        for (QPlainTextEdit* edit : panel->findChildren<QPlainTextEdit*>())
            m_plainTexts.append({edit, edit->toPlainText()});
        // The search goes through all levels and matches subclasses, so scroll bars and dials are
        // recorded too.
        for (QAbstractSlider* slider : panel->findChildren<QAbstractSlider*>())
            m_sliders.append({slider, slider->value()});
        for (QSpinBox* box : panel->findChildren<QSpinBox*>())
            m_spinBoxes.append({box, box->value()});
    }

    void restore() const
    {
        // A checked button of an exclusive group can only be unchecked while
        // the group lets it.
        QSet<QButtonGroup*> groups;
        // Collected before a button changes; groups that were not exclusive stay out, so the last
        // step does not make them so.
        for (const Button& b : m_buttons) {
            if (b.button && b.button->group() && b.button->group()->exclusive())
                groups.insert(b.button->group());
        }
        for (QButtonGroup* group : std::as_const(groups))
            group->setExclusive(false);
        for (const Button& b : m_buttons) {
            if (!b.button || b.button->isChecked() == b.checked)
                continue;
            const QSignalBlocker blocker(b.button.data());
            const bool autoExclusive = b.button->autoExclusive();
            // Auto-exclusive siblings without a group refuse to uncheck the checked one too. With
            // A recorded on and B off, but B on now, A is checked first without touching B, then B
            // can be unchecked.
            b.button->setAutoExclusive(false);
            b.button->setChecked(b.checked);
            b.button->setAutoExclusive(autoExclusive);
        }
        for (QButtonGroup* group : std::as_const(groups))
            group->setExclusive(true);
        for (const List& l : m_lists) {
            if (!l.list)
                continue;
            const QSignalBlocker blocker(l.list.data());
            // Refilled only on a difference, because clear() also drops what is not recorded, such
            // as icons.
            if (entriesOf(l.list) != l.entries) {
                l.list->clear();
                for (const auto& [text, data] : l.entries)
                    l.list->addItem(text, data);
            }
            // Needed after a refill, as the first entry added to an empty list becomes current; -1
            // selects none.
            l.list->setCurrentIndex(l.index);
            // Comes after the index, whose change overwrites the edit text with the entry's.
            if (l.list->isEditable())
                l.list->setEditText(l.text);
        }
        for (const auto& line : m_lines)
            if (line.widget) {
                const QSignalBlocker blocker(line.widget.data());
                line.widget->setText(line.value);
            }
        for (const auto& text : m_texts)
            if (text.widget) {
                const QSignalBlocker blocker(text.widget.data());
                text.widget->setHtml(text.value);
            }
        for (const auto& text : m_plainTexts)
            if (text.widget) {
                const QSignalBlocker blocker(text.widget.data());
                text.widget->setPlainText(text.value);
            }
        for (const auto& slider : m_sliders)
            if (slider.widget) {
                const QSignalBlocker blocker(slider.widget.data());
                // The range is not recorded: a saved 80 ends as 50 if the maximum is now 50.
                slider.widget->setValue(slider.value);
            }
        for (const auto& box : m_spinBoxes)
            if (box.widget) {
                const QSignalBlocker blocker(box.widget.data());
                box.widget->setValue(box.value);
            }
    }

private:
    static QList<QPair<QString, QVariant>> entriesOf(const QComboBox* list)
    {
        QList<QPair<QString, QVariant>> entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append({list->itemText(i), list->itemData(i)});
        return entries;
    }

    struct Button
    {
        // Becomes null when the widget is deleted, which restore() tests before each use.
        QPointer<QAbstractButton> button;
        bool checked;
    };
    struct List
    {
        QPointer<QComboBox> list;
        QList<QPair<QString, QVariant>> entries;
        int index;
        QString text;
    };
    template <typename W, typename V>
    struct Value
    {
        QPointer<W> widget;
        V value;
    };
    QList<Button> m_buttons;
    QList<List> m_lists;
    QList<Value<QLineEdit, QString>> m_lines;
    QList<Value<QTextEdit, QString>> m_texts;
    QList<Value<QPlainTextEdit, QString>> m_plainTexts;
    QList<Value<QAbstractSlider, int>> m_sliders;
    QList<Value<QSpinBox, int>> m_spinBoxes;
};
