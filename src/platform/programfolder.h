#pragma once

#include <QString>
#include <QStringList>

// Where the program finds the files it ships and where it keeps the files it writes.
//
// Two kinds of run:
// - An installed run: the executable lies in <prefix>/bin with the shipped files in
//   <prefix>/share/voltaris beside it (or its folder cannot be written). Written files go to the
//   user's data folder (QStandardPaths::AppDataLocation, ~/.local/share/Voltaris).
// - A portable run: any other folder, such as the build folder. Everything, shipped or written,
//   lies in the program folder, as the program has always kept it.
struct FileLocations {
    QString programFolder;  // the folder of the running executable
    QString dataFolder;     // installed read-only files; empty in a portable run
    QString userFolder;     // files the program writes; the program folder in a portable run
    bool portable = true;
};

// Decides the kind of run for an executable in programFolder. userDataLocation is where an
// installed run keeps the user's files.
FileLocations detectFileLocations(const QString& programFolder, const QString& userDataLocation);

// The locations of this run, decided on first use from the executable's folder.
const FileLocations& fileLocations();
// Replaces them; tests point a run at temporary folders.
void setFileLocations(const FileLocations& locations);

// A file the program only reads (language files, PowerType.dat, the report template, ...): the
// user's own file of that name wins, then the installed data folder, then the program folder.
// When none exists, the path where the run expects it, so that an open error names it.
QString shippedFile(const QString& name);
// The folders shippedFile() looks in, first one first.
QStringList shippedFolders();

// A file the program writes (Config.dat, AllParam.Par, the results database, ...), in the user
// folder. userFolder() creates the folder when it is missing.
QString userFile(const QString& name);
QString userFolder();

// The folder of the running executable. setProgramFolder() makes a portable run in path (tests);
// an empty path restores the executable's folder.
QString programFolder();
void setProgramFolder(const QString& path);

// The full path of a file of the program folder.
QString programFile(const QString& name);
