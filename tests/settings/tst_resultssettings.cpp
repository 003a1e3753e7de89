// Results.ini: where the GO/NG results are kept.
#include "settings/resultssettings.h"

#include "platform/errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Registers ResultsSettings with the meta-type system so it can be a test data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(ResultsSettings)

class TestResultsSettings : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs settings text with the settings it must give; empty text gives the defaults,
    // whose engine the row name calls SQLite.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<ResultsSettings>("expected");
        QTest::newRow("empty: SQLite") << QByteArray() << ResultsSettings{};
        ResultsSettings server;
        server.engine = ResultsSettings::Engine::PostgreSQL;
        server.host = "db.line3";
        server.port = 6543;
        server.database = "results";
        server.user = "bench7";
        QTest::newRow("server") << QByteArray("[Results]\r\nengine=postgresql\r\nhost=db.line3\r\n"
                                              "port=6543\r\ndatabase=results\r\nuser=bench7\r\n")
                                << server;
        ResultsSettings socket;
        socket.engine = ResultsSettings::Engine::PostgreSQL;
        socket.host = "/run/postgresql";
        // Keys and the engine value match regardless of case and surrounding spaces, lines
        // starting with ; or # and blank lines are skipped, and an unknown key such as password is
        // ignored.
        QTest::newRow("comments, blanks, case and unknown keys")
            << QByteArray(
                   "; shared results\n# line 3\n\n Engine = PostgreSQL \nhost=/run/postgresql\n"
                   "password=never read\n")
            << socket;
    }

    void reads()
    {
        QFETCH(QByteArray, text);
        QFETCH(ResultsSettings, expected);
        const ResultsSettings read = ResultsSettings::fromText(text, "Results.ini");
        QCOMPARE(read, expected);
        // toText must produce text that fromText reads back to the same settings.
        QCOMPARE(ResultsSettings::fromText(read.toText(), "Results.ini"), expected);
    }

    void rejectsNamingFileLineAndText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("engine") << QByteArray("engine=mysql")
                                << "line 1: engine \"mysql\" is neither sqlite nor postgresql";
        QTest::newRow("port 0") << QByteArray("\nport=0")
                                << "line 2: port \"0\" is not a number from 1 to 65535";
        QTest::newRow("port text")
            << QByteArray("port=five") << "line 1: port \"five\" is not a number from 1 to 65535";
        QTest::newRow("no equals")
            << QByteArray("host db") << "line 1: \"host db\" is not key=value";
        QTest::newRow("server without host")
            << QByteArray("engine=postgresql\nhost=\n") << "no host for engine postgresql";
    }

    void rejectsNamingFileLineAndText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        try {
            ResultsSettings::fromText(text, "/station/Results.ini");
            QFAIL("accepted");
        } catch (const VoltarisError& error) {
            // Every message opens with the file name in double quotes, before the line and text
            // that caused it.
            QVERIFY2(error.message().startsWith("Results settings \"/station/Results.ini\""),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    // A missing file yields an empty result rather than an error, and each save replaces the
    // file's settings, including going back to the defaults.
    void missingFileIsNoSettingsAndSavingReplacesIt()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Results.ini");
        QVERIFY(!loadResultsSettings(path));
        ResultsSettings server;
        server.engine = ResultsSettings::Engine::PostgreSQL;
        saveResultsSettings(path, server);
        QCOMPARE(*loadResultsSettings(path), server);
        saveResultsSettings(path, ResultsSettings{});
        QCOMPARE(*loadResultsSettings(path), ResultsSettings{});
    }
};

QTEST_GUILESS_MAIN(TestResultsSettings)
#include "tst_resultssettings.moc"
