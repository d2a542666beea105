#pragma once
// The catalogue of the user interface's states that the screenshot program
// (orv_screenshots) renders: one entry per state of a page, a dialog or a
// widget, with the controller model it needs and the function that brings the
// widget into that state.
//
// How an area adds its states:
//  1. Write testing/screenshots/<Area>States.cpp with one function
//     `void register<Area>States(UiStateCatalogue& catalogue)` that calls
//     catalogue.add(...) once per state. Keys: pageKey(id, "name") for a page
//     the main window registers, dialogKey(kind) for a kind of the pop-up
//     factory, widgetKey("Class") for any other widget or dialog.
//  2. Declare the function in UiStates.h and call it from registerUiStates()
//     in UiStates.cpp.
//  3. Add the source to the library orvuistates in
//     testing/screenshots/CMakeLists.txt (and the area's library to its
//     DEPENDS when the hub does not already bring it).
// A prepare function makes the widget (a dialog through Context::makeDialog,
// any other new widget handed to Context::adopt, which deletes it after the
// picture) or takes the program's own (the main window's pages, the facade's
// notices), brings it into its state through its public operations or by
// clicking and typing into its controls (QTest), shows it and returns it. It
// returns null after Context::fail when it cannot. Every page id the main
// window registers and every pop-up kind with a maker needs at least one
// state, or the program fails. Two states whose pictures come out
// byte-identical fail, unless the name of one says so: a state of the same
// key named "<state>-as-<other state>" shows by design what the other does,
// and so does a state named "<state>-as-<other key>--<other state>" for the
// state of another key.

#include "ui/UiPopupFactory.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class MainController;
class MainWindow;
class QWidget;
class UiController;

class UiStateCatalogue
{
public:
    // The controller a state needs plugged in.
    enum class Model
    {
        None,
        Zd77,
        Zd44,
    };

    // What a prepare function reaches: the running program's parts.
    class Context
    {
    public:
        Context(MainController& app, MainWindow* window, UiController* ui);
        ~Context();
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;

        MainController& app() const { return m_app; }
        MainWindow* window() const { return m_window; }
        UiController* ui() const { return m_ui; }
        // The facade's pop-up factory, with the program's registrations.
        UiPopupFactory& popups() const;

        // A new window of the kind from the program's factory, adopted; null
        // (and the state failed) when the kind has no maker or its maker gives
        // none.
        QWidget* makeDialog(UiPopupFactory::Kind kind,
                            const UiPopupFactory::Request& request = UiPopupFactory::Request());
        // Deletes the widget after the state's picture is written.
        void adopt(QWidget* widget);
        // Runs after the state's picture is written (closing what the state
        // opened), in the reverse order of the calls.
        void atEnd(std::function<void()> step);
        // Marks the state failed with the reason; the prepare function then
        // returns null.
        void fail(const QString& reason);
        QString failure() const { return m_failure; }

        // Runs the event loop until `done` holds or `timeoutMs` have passed;
        // true when it holds.
        static bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

        // The context of the state being rendered (the first one alive), null
        // between states.
        static Context* current();
        // Marks the state being rendered failed because it named an object
        // that is not there (see namedChild).
        static void missing(const char* className, const QString& name);

        // Runs the steps and deletes the adopted widgets (the runner calls it
        // after each state); a failure stays.
        void finish();

    private:
        MainController& m_app;
        MainWindow* m_window;
        UiController* m_ui;
        QList<QWidget*> m_adopted;
        QList<std::function<void()>> m_atEnd;
        QString m_failure;
        bool m_current = false;
    };

    using Prepare = std::function<QWidget*(Context&)>;

    struct Entry
    {
        QString key;
        QString state;
        Model model = Model::None;
        Prepare prepare;

        // "<key>--<state>", the picture's base name.
        QString name() const { return key + QStringLiteral("--") + state; }
    };

    // Adds a state; a second entry with the same key and state is refused
    // (false) and reported by duplicates().
    bool add(const QString& key, const QString& state, Model model, Prepare prepare);
    const QList<Entry>& entries() const { return m_entries; }
    // The "<key>--<state>" names that were added twice.
    QStringList duplicates() const { return m_duplicates; }

    // True when some state has the key.
    bool hasKey(const QString& key) const;
    // True when some state has a page key of that id ("page-<id>-…").
    bool hasPage(int pageId) const;

    static QString pageKey(int pageId, const QString& name); // "page-<id>-<name>"
    static QString dialogKey(UiPopupFactory::Kind kind);     // "dialog-<Kind>"
    static QString widgetKey(const QString& className);      // "widget-<Class>"
    // The name of the pop-up kind as the enumeration spells it.
    static QString kindName(UiPopupFactory::Kind kind);
    // Every kind of the pop-up factory.
    static QList<UiPopupFactory::Kind> allKinds();
    static QString modelName(Model model); // "none", "zd77", "zd44"

private:
    QList<Entry> m_entries;
    QStringList m_duplicates;
};

// The object of type T named `name` under `root`. A state that names an
// object its widget does not have fails (the runner names the class and the
// name) instead of going on without it; null comes back then.
template <typename T>
T* namedChild(const QObject* root, const QString& name)
{
    T* found = root ? root->findChild<T*>(name) : nullptr;
    if (!found)
        UiStateCatalogue::Context::missing(T::staticMetaObject.className(), name);
    return found;
}

template <typename T>
T* namedChild(const QObject* root, const char* name)
{
    return namedChild<T>(root, QLatin1String(name));
}
