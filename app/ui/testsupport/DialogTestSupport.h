#pragma once
// Helpers of the dialog tests: the English catalogue installed as the program
// installs it, a form's control by object name, a dialog run modally while a
// step drives it, and a step run on a modal dialog that the code under test
// opens, and the check that a label's text is not cut off.

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <functional>

namespace DialogTest {

// Installs the application's English catalogue once for the test program;
// false when it does not load.
inline bool installEnglish()
{
    static QTranslator english;
    if (!english.isEmpty())
        return true;
    if (!english.load(QStringLiteral(":/languages/language_en_US.qm")))
        return false;
    QCoreApplication::installTranslator(&english);
    return true;
}

// The control of the form with that object name; stops the test program when
// the form lost it.
template <typename T>
T* part(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s in the form", name);
    return found;
}

// Runs the dialog modally with `drive` once the loop runs; a dialog that the
// step leaves open ends with -1 after `timeoutMs`.
inline int runModal(QDialog& dialog, std::function<void()> drive, int timeoutMs = 10000)
{
    QTimer::singleShot(0, &dialog, std::move(drive));
    QTimer::singleShot(timeoutMs, &dialog, [&dialog] { dialog.done(-1); });
    return dialog.exec();
}

// Runs `act` once on the first visible modal dialog of class T; the watch
// ends with `context`.
template <typename T>
void whenModal(QObject* context, std::function<void(T&)> act)
{
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start(10);
}

// Chooses entry `index` of the drop-down as the user does: opens its pop-up
// list and clicks the entry. False when the list did not show or close.
inline bool chooseItem(QComboBox* combo, int index)
{
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!view || !QTest::qWaitForWindowExposed(view->window()))
        return false;
    const QModelIndex item = view->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    return QTest::qWaitFor([view] { return !view->window()->isVisible(); }, 2000);
}

// True when the label's text, wrapped in the label's width with the font its
// style sheet gives, fits the label's height (none of it is cut off).
inline bool textFits(QLabel* label)
{
    label->ensurePolished();
    const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    return needed <= label->height() && (label->wordWrap() || label->sizeHint().width() <= label->width());
}

} // namespace DialogTest
