#pragma once
// The newest content of every property-list store of the process (the
// settings files, the hot-key, mixer, DSP and knob profile stores), kept in
// memory, and the writes that bring the files to it.
//
// A store's file is read once, the first time its content is asked for, and
// again only when another program has changed it (its size, time or file
// differ from what was last read or written here, and nothing of ours is
// still to be written to it). Every change replaces the content in memory at
// once, so that the next reader, on any thread, gets it; the file is written
// by the store writer (OrvStoreWriter), in order, the newest content of a
// file replacing one not written yet. No caller waits for the disk.
//
// A file that is not a well-formed property list is never written over: when
// it is first read it is moved aside ("<file>.unreadable-<time>") and the
// store starts empty; when it cannot be moved aside, the store is refused for
// the run, as is a path where a fifo, a device, a socket, a folder or a file
// too large stands: nothing is read from it or written to it.

#include "OrvStoreWriter.h"

#include <QtCore/QSettings>
#include <QtCore/QString>

#include <functional>

namespace OrvStoreFiles {

// How the store's file was found.
enum class State {
    Read,     // read, or written by us
    Missing,  // no file (yet): the store is empty
    Unparsed, // not a property list: moved aside, the store starts empty
    Refused,  // neither read nor written in this run (see above)
};

struct Content
{
    QSettings::SettingsMap map;
    State state = State::Missing;
};

// The store's newest content.
Content read(const QString& path);

// Makes `map` the store's newest content and hands its write on. False, and
// nothing changed, when the store is refused; `done` is then not called.
// `done` is told on the writer's thread whether the file took the content
// (or a newer one that replaced it before it was written);
// OrvStoreWriter::runLater brings it to another thread.
bool replace(const QString& path, QSettings::SettingsMap map, OrvStoreWriter::Done done = {});

// Changes the store's newest content with `edit` (under the store's lock,
// so that changes made on two threads both stay) and hands the write on.
// False when the store is refused.
bool change(const QString& path, const std::function<void(QSettings::SettingsMap&)>& edit,
            OrvStoreWriter::Done done = {});

// The store's newest content while some of it is still to be written to its
// file (true); false when the file holds what the store holds, or when the
// store was not read in this process. The file is neither read nor moved
// aside: this is for a reader beside the stores (a copy of the file for a
// support report) that must leave the user's file as it stands.
bool unwritten(const QString& path, QSettings::SettingsMap* map);

// Removes the store's file, in order with the writes handed on before; the
// store is then empty.
void remove(const QString& path, OrvStoreWriter::Done done = {});

// Lets go of what is kept of every store with nothing left to write: each is
// read from its file again when next asked for (a refused one too). For a
// run that puts other files in place under the stores, as a test does
// between its cases.
void forgetWritten();

// Waits until every write handed on so far is done, at most timeoutMs; see
// OrvStoreWriter::waitForWrites.
bool waitForWrites(int timeoutMs = 30000);

// QSettings' status that a settings object on such a store reported.
QSettings::Status statusOf(State state);

} // namespace OrvStoreFiles
