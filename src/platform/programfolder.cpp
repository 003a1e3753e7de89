/*
 * Decides once per run where shipped files are read from and where written files go, and builds
 * every path from that decision. Each public function goes through fileLocations(), which fills a
 * function-local static on its first call unless setFileLocations or setProgramFolder has filled
 * it already. A later replacement changes every path handed out after it. Reads search the user,
 * data and program folders in that order, while writes go to the user folder.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <optional>

// Which file each shipped name resolved to; off unless enabled through Qt's logging rules.
Q_LOGGING_CATEGORY(lcFiles, "voltaris.files", QtWarningMsg)

namespace {

// The installed data folder relative to the installed executable (set by the build from the
// install layout, so that a package unpacked under another root still finds its files).
#ifndef VOLTARIS_DATA_FROM_BIN
#define VOLTARIS_DATA_FROM_BIN "../share/voltaris"
#endif

// Empty until first use, or again after setProgramFolder with an empty path, so that the next
// fileLocations() detects anew.
std::optional<FileLocations>& current()
{
    static std::optional<FileLocations> locations;
    return locations;
}

QString joined(const QString& folder, const QString& name)
{
    return folder + u'/' + name;
}

} // namespace

FileLocations detectFileLocations(const QString& programFolder, const QString& userDataLocation)
{
    FileLocations locations;
    locations.programFolder = programFolder;
    // absoluteFilePath joins the relative data path to the program folder and cleanPath removes
    // the "..": "/opt/v/bin" gives "/opt/v/share/voltaris".
    const QString dataFolder =
        QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral(VOLTARIS_DATA_FROM_BIN)));
    const bool installedLayout = QFileInfo(dataFolder).isDir();
    const bool writable = QFileInfo(programFolder).isWritable();
    // Portable only when no data folder lies beside the program and its folder can be written; an
    // installed layout uses the user data location even when the program folder is writable.
    if (!installedLayout && writable) {
        locations.userFolder = programFolder;
        locations.portable = true;
        return locations;
    }
    // A read-only program folder without the data folder is not portable either: dataFolder stays
    // empty, so reads fall back to the program folder.
    locations.dataFolder = installedLayout ? dataFolder : QString();
    locations.userFolder = userDataLocation;
    locations.portable = false;
    return locations;
}

const FileLocations& fileLocations()
{
    std::optional<FileLocations>& locations = current();
    // Detection runs on the first call only; the same reference is returned afterwards until the
    // locations are replaced.
    if (!locations)
        locations = detectFileLocations(
            QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return *locations;
}

void setFileLocations(const FileLocations& locations)
{
    current() = locations;
}

QStringList shippedFolders()
{
    const FileLocations& locations = fileLocations();
    QStringList folders;
    // Empty and repeated folders are dropped, so a portable run, whose user and program folders
    // are the same, searches its one folder once.
    for (const QString& folder :
         {locations.userFolder, locations.dataFolder, locations.programFolder}) {
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString shippedFile(const QString& name)
{
    for (const QString& folder : shippedFolders()) {
        const QString path = joined(folder, name);
        if (QFileInfo::exists(path)) {
            qCDebug(lcFiles).noquote() << name << "read from" << path;
            return path;
        }
    }
    const FileLocations& locations = fileLocations();
    const QString expected = joined(
        locations.dataFolder.isEmpty() ? locations.programFolder : locations.dataFolder, name);
    qCDebug(lcFiles).noquote() << name << "found nowhere; expected at" << expected;
    return expected;
}

QString userFolder()
{
    const QString folder = fileLocations().userFolder;
    // Creates the folder and any missing parents on demand, so callers can open a file in it
    // straight away.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

QString userFile(const QString& name)
{
    return joined(userFolder(), name);
}

QString programFolder()
{
    return fileLocations().programFolder;
}

void setProgramFolder(const QString& path)
{
    // An empty path clears the locations, so the next call detects again from the executable's
    // folder.
    if (path.isEmpty()) {
        current().reset();
        return;
    }
    // Shipped and written files both lie in path, with no data folder.
    FileLocations portable;
    portable.programFolder = path;
    portable.userFolder = path;
    portable.portable = true;
    current() = portable;
}

QString programFile(const QString& name)
{
    return joined(programFolder(), name);
}
