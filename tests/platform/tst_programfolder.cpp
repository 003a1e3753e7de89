/*
 * Checks how the program chooses its folders. An executable in usr/bin with a matching data folder
 * under usr/share counts as installed: shipped files come from that data folder and written files
 * go to a per-user folder. Anywhere else it runs portable, with its own folder used for
 * everything. setFileLocations and setProgramFolder change process-wide state, so cleanup() clears
 * it after each test.
 */
#include "platform/programfolder.h"

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// An install tree in a temporary folder: <root>/usr/bin beside <root>/usr/share/voltaris, and a
// user data folder under <root>/home.
struct InstallTree
{
    // root is declared before the paths because members are initialised in declaration order, and
    // each path is built from root.
    QTemporaryDir root;
    QString bin = root.filePath("usr/bin");
    QString data = root.filePath("usr/share/voltaris");
    QString user = root.filePath("home/.local/share/Voltaris");

    // Only bin and data are created; the user folder is left for the code under test to create.
    InstallTree()
    {
        QDir().mkpath(bin);
        QDir().mkpath(data);
    }
};

class TestProgramFolder : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { setProgramFolder(QString()); }

    void kindOfRunFollowsTheInstallLayout()
    {
        InstallTree tree;
        // The data folder beside bin exists, so the run counts as installed.
        const FileLocations installed = detectFileLocations(tree.bin, tree.user);
        QVERIFY(!installed.portable);
        QCOMPARE(installed.programFolder, tree.bin);
        QCOMPARE(installed.dataFolder, tree.data);
        QCOMPARE(installed.userFolder, tree.user);

        // The same executable copied into a folder of its own runs portable.
        const QString copy = tree.root.filePath("tools");
        QVERIFY(QDir().mkpath(copy));
        const FileLocations portable = detectFileLocations(copy, tree.user);
        QVERIFY(portable.portable);
        // A portable run has no data folder, and its user folder is the program folder itself.
        QVERIFY(portable.dataFolder.isEmpty());
        QCOMPARE(portable.userFolder, copy);
    }

    void shippedFilesPreferTheUsersCopy_data()
    {
        QTest::addColumn<QStringList>("holders");  // of user, data, program: those with the file
        QTest::addColumn<QString>("expected");
        QTest::newRow("all three") << QStringList{"user", "data", "program"} << "user";
        QTest::newRow("data and program") << QStringList{"data", "program"} << "data";
        QTest::newRow("program only") << QStringList{"program"} << "program";
        QTest::newRow("none: where the install puts it") << QStringList{} << "data";
    }

    void shippedFilesPreferTheUsersCopy()
    {
        QFETCH(QStringList, holders);
        QFETCH(QString, expected);
        InstallTree tree;
        QVERIFY(QDir().mkpath(tree.user));
        const QMap<QString, QString> folders{
            {"user", tree.user}, {"data", tree.data}, {"program", tree.bin}};
        // Only the listed folders get the file, so the lookup order decides which path comes back.
        for (const QString& holder : holders)
            writeTestFile(folders[holder] + "/PowerType.dat", holder.toLatin1());
        setFileLocations(FileLocations{tree.bin, tree.data, tree.user, false});

        // Lookup runs user, then data, then program folder. When no folder holds the file, the
        // data folder path is returned anyway.
        QCOMPARE(shippedFile("PowerType.dat"), folders[expected] + "/PowerType.dat");
        QCOMPARE(shippedFolders(), (QStringList{tree.user, tree.data, tree.bin}));
    }

    void writtenFilesGoToTheUserFolderWhichIsCreated()
    {
        InstallTree tree;
        setFileLocations(detectFileLocations(tree.bin, tree.user));
        // The user folder does not exist yet; userFile creates it as a side effect of returning
        // the path.
        QVERIFY(!QFileInfo::exists(tree.user));
        QCOMPARE(userFile("AllParam.Par"), tree.user + "/AllParam.Par");
        QVERIFY(QFileInfo(tree.user).isDir());
    }

    void portableRunKeepsEverythingInTheProgramFolder()
    {
        QTemporaryDir dir;
        // A bare temporary folder has no data folder under usr/share, so setting it as the program
        // folder yields a portable run.
        setProgramFolder(dir.path());
        QVERIFY(fileLocations().portable);
        QCOMPARE(userFile("Config.dat"), dir.filePath("Config.dat"));
        QCOMPARE(shippedFile("English (United States)"), dir.filePath("English (United States)"));
        QCOMPARE(shippedFolders(), QStringList{dir.path()});
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
