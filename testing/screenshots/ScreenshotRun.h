#pragma once
// One run of the screenshot program inside the real program: started from the
// program's last start-up hook, it checks that every registered page id and
// every pop-up kind with a maker has a state, waits until the start-up's
// loading page has given way, renders the states that need no
// controller, plugs a ZD77 into the virtual bus (answering the application's
// firmware versions), waits for the connection, renders the ZD77 states,
// unplugs, does the same for a ZD44, and quits the program (event 56).
//
// Each state is prepared, shown offscreen and grabbed into
// <out>/<key>--<state>.png; a page of the main window ("page-" keys) is
// grabbed with the whole window around it, any other widget ("widget-")
// on what it stands on in the program. A state fails (named with key and state; the
// other pictures are still written) when its prepare function gives no
// widget, when it names an object that is not there (namedChild), when the
// grab is empty or cannot be written, when a visible
// label, button, combo-box item, menu entry or window title shows a text
// starting with "LAB_" (a key missing from the catalogues), or when the
// widget it pictures is covered: the widget at the centre of the widget's
// area in its window is neither it nor one of its children (a page left
// up by an earlier state), or when a state of a connected controller leaves
// the model's panel editor otherwise than it found it: its profile row, or
// the actions placed on its virtual panel, their places and which of them
// show (the next state would picture what it left, not the editor a user
// meets).
//
// At the end, states whose pictures are byte-identical fail together,
// unless their names say they show the same thing: a state of the same key
// named "<state>-as-<other state>" pictures what the other one does (the
// unlocked MASTER lamp is lit as the locked one).

#include "UiStateCatalogue.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class MainController;

class ScreenshotRun
{
public:
    struct Options
    {
        QString outDir;
        // Keys (or "<key>--<state>" names) to render; empty renders every state.
        QStringList only;
        // Bound of each controller's connection.
        int connectTimeoutMs = 60000;
    };

    // The firmware versions the application expects of each model, as the
    // virtual controller's "plug" arguments.
    static const char* const kZd77Firmware;
    static const char* const kZd44Firmware;

    ScreenshotRun(const UiStateCatalogue& catalogue, Options options);

    // The states the options select, in the catalogue's order.
    QList<UiStateCatalogue::Entry> selected() const;
    // The --only values that match no state.
    QStringList unknownSelections() const;

    // The program's beforeLoop hook: the run starts once the event loop runs.
    void start(MainController& app);
    bool started() const { return m_started; }
    bool finished() const { return m_finished; }

    QStringList failures() const { return m_failures; }
    QStringList written() const { return m_written; }

private:
    void run(MainController& app);
    void checkCoverage(MainController& app);
    void startupSettled(MainController& app);
    void renderModel(MainController& app, UiStateCatalogue::Model model);
    void render(MainController& app, const UiStateCatalogue::Entry& entry);
    bool connect(MainController& app, UiStateCatalogue::Model model, const QString& serial);
    void disconnect(MainController& app, const QString& serial);
    void failure(const QString& message);
    void checkSamePictures();

    const UiStateCatalogue& m_catalogue;
    Options m_options;
    bool m_started = false;
    bool m_finished = false;
    QStringList m_failures;
    QStringList m_written;
    // The entry of each written picture, in the order of m_written.
    QList<UiStateCatalogue::Entry> m_writtenEntries;
};

// The lines that name a shown text starting with "LAB_" in `root` and its
// visible children (labels, buttons, combo-box items, menu entries, window
// titles), one "LAB_… (<class> <object name>)" per text.
QStringList untranslatedTexts(QWidget* root);
