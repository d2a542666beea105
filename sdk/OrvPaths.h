#pragma once

#include <QtCore/QString>

#include <initializer_list>

// The one place that names the application's folders. Nothing else builds
// these paths: callers ask for a folder (and have it created when they are
// about to write into it).
//
// It lives in the SDK so that the application, the cloud kit and the plug-in
// libraries all use the same folders.
//
// Linux layout (QStandardPaths; test mode moves all of them under ~/.qttest):
//   Config     <GenericConfig>/Orvane Vantor            settings property lists
//   Dlls       <GenericConfig>/Orvane Vantor/dlls       plug-in libraries, package.repo
//   ConfigIcons <GenericConfig>/Orvane Vantor/icon      pictures of placed actions (key faces)
//   Data       <GenericData>/Orvane Corvalen            ga.ini, developer markers, staged firmware
//   Downloads  <GenericData>/Orvane Corvalen/downloads
//   Packages   <GenericData>/Orvane Corvalen/packages    installed SDK v2 packages, one folder per uuid
//   RemoteDependency  <GenericData>/Orvane Corvalen/remote_dependency   page scripts and their versions
//   ChatImages <GenericData>/Orvane Corvalen/chat_images                images shown in chat lines
//   Widgets    <GenericData>/Orvane Corvalen/widgets    installed SDK v1 widget packages and
//                                                       widgetpackages.repo
//   Logs       <GenericData>/Orvane Vantor/Logs         log files
//   Temp       <UserTemp>/Orvane Corvalen               per-operation work folders
//   Diagnostics <UserTemp>/CorvalenAppSystemAndLog      system information and logs collected
//                                                       for diagnostics
//   (<UserTemp>: the user's own folder, UserSocket::userFolder(): the
//   runtime folder's, else orvane-<uid> in the temporary folder; never the
//   temporary folder itself, which every account shares. ensure() makes
//   both levels 0700 and uses them only when they are this user's folders,
//   not links)
//   ShippedPlugins  <application folder>/../Frameworks  plug-in libraries delivered with the
//                                                       application (read only; settable)
//   Resources  <application folder>/../Resources   images and packages delivered with the
//                                                       application (read only; settable)
//   UserDownloads  <the user's download folder>    where update files and installers the
//                                                       user asked for are saved
//   UserPictures, UserDocuments, UserDesktop            the user's folders the file
//                                                       dialogs open in
//   (the user's folders as "user-dirs.dirs" names them, read here from the
//   file's descriptor, never by QStandardPaths, which opens it by its name;
//   as the desktop's lookup takes a value: "$HOME/..." in the home, an
//   absolute path as it is; without such a value there, Downloads,
//   Pictures, Documents, Desktop of the home, never a relative path)
class OrvPaths
{
public:
    enum Folder { Config, Data, Dlls, ConfigIcons, Downloads, Logs, Temp, RemoteDependency, ChatImages, ShippedPlugins,
                  Resources, Diagnostics, Packages, Widgets, UserDownloads, UserPictures, UserDocuments,
                  UserDesktop };

    static constexpr const char* kFamilyFolderName = "Orvane Vantor";
    static constexpr const char* kApplicationFolderName = "Orvane Corvalen";

    // Absolute path of the folder, without a trailing separator. Never empty.
    static QString path(Folder folder);
    // The folder's path after creating it (and its parents) when missing;
    // empty when it cannot be created or environmentError() refuses it.
    // Temp and Diagnostics only when they and the user's folder above them
    // pass preparePrivateFolder (a line on the log says why not).
    static QString ensure(Folder folder);
    // Makes `folder` (its last level only: the folder above must be there)
    // with mode 0700 and
    // checks it: a folder, not a link, of this user's, closed to others (a
    // folder of the user's open to others is closed first). For a folder
    // inside the user's folder of Temp and Diagnostics, that folder is
    // checked the same way first. False with a reason naming the folder and
    // its owner otherwise: nothing is then to be written there.
    static bool preparePrivateFolder(const QString& folder, QString* error);

    // Why the folders cannot be found, or empty when they can: a variable
    // they are looked up from (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
    // XDG_CACHE_HOME, XDG_RUNTIME_DIR, TMPDIR), a folder of the lists the
    // system's own settings and entries are read from (XDG_CONFIG_DIRS,
    // XDG_DATA_DIRS), one of the user's folders above as "user-dirs.dirs"
    // of the configuration folder names it, or the program's own folder
    // (ShippedPlugins, Resources) whose name is not UTF-8. The lookup reads
    // them as text, where each such byte becomes U+FFFD: every folder would
    // be another one beside the user's. Also a "user-dirs.dirs" that is no
    // regular file (a fifo, a device, a socket, a folder): Qt's own lookup of
    // the user's folders, which the web engine's profiles make, opens it by
    // its name and would wait on a fifo for good; it is looked at by that
    // very name (XDG_CONFIG_HOME as it is spelled, not cleaned). One line (OrvText), the
    // name as OrvText::fromBytes gives it. A program checks it before it
    // reads or writes any of its folders, and does not start when it is not
    // empty.
    static QString environmentError();
    // path(folder) + "/" + name.
    static QString filePath(Folder folder, const QString& name);

    // Moves the ShippedPlugins folder (an installation that keeps its
    // libraries elsewhere; tests); an empty path restores the default.
    static void setShippedPluginsPath(const QString& folder);
    // Moves the Resources folder (packaging; tests); an empty path restores
    // the default.
    static void setResourcesPath(const QString& folder);

    // True when `candidate` lies strictly inside one of the application's own
    // working folders (Data, Dlls, ConfigIcons, Downloads, Temp, Config, Logs, and
    // the sub-folders of Data) and is none of those folders itself,
    // compared on canonical paths; the candidate itself need not exist, but
    // its nearest existing ancestor is resolved, so links cannot lead out.
    static bool isInsideWorkingFolders(const QString& candidate);
    // The same test against the given folders only.
    static bool isInsideFolders(const QString& candidate, std::initializer_list<Folder> roots);
    // True when `candidate` lies strictly inside the folder at `folder` (a
    // folder handed to a class by its owner), on canonical paths as above.
    static bool isInsideFolder(const QString& candidate, const QString& folder);

    // Canonical form of a path whose tail may not exist yet: the nearest
    // existing ancestor is canonicalised and the rest appended (after "."
    // and ".." are resolved). Empty when no ancestor exists.
    static QString canonicalizeLoose(const QString& path);
};
