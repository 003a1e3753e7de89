/*
 * Pins down the plot file format and its error messages through PlotFile::toText, fromText, save
 * and load. A written file carries a header of title(X) and title(Y) for each channel, then one
 * tab-separated line per point index, with shorter channels padded by empty cells. Reading also
 * accepts commas, CRLF line ends and blanks around numbers, and rejects each layout in the error
 * table with a line number and a reason. File-level errors put the file's name first, reject files
 * over MaxFileBytes, and a failed save leaves no file.
 */
#include "charts/plotfile.h"

#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

QSharedPointer<QCPGraphDataContainer> points(const QList<QPointF>& list)
{
    // One container per channel, with each point added as key X and value Y.
    auto data = QSharedPointer<QCPGraphDataContainer>::create();
    for (const QPointF& p : list)
        data->add(QCPGraphData(p.x(), p.y()));
    return data;
}

QList<PlotFile::Channel> voltageChannels(const QList<QList<QPointF>>& lists)
{
    QList<PlotFile::Channel> channels;
    for (const auto& list : lists)
        channels.append({QStringLiteral("Voltage"), points(list)});
    return channels;
}

const QByteArray Header =
    "Voltage(X)\tVoltage(Y)\tVoltage(X)\tVoltage(Y)\tVoltage(X)\tVoltage(Y)\n";

} // namespace

class TestPlotFile : public QObject
{
    Q_OBJECT
private slots:
    // Channels of 3, 5 and 0 points: a header and five lines, the shorter channels' cells empty.
    void savedBytesForUnevenChannels()
    {
        const QByteArray text = PlotFile::toText(voltageChannels({
            {{0.5, 12}, {1, 12.25}, {1.5, 0.001}},
            {{0.5, 5}, {1, 5.1}, {1.5, 5.2}, {2, -0.3}, {2.5, 1e-7}},
            {},
        }));
        const QByteArray expected = Header + "0.5\t12\t0.5\t5\t\t\n"
                                             "1\t12.25\t1\t5.1\t\t\n"
                                             "1.5\t0.001\t1.5\t5.2\t\t\n"
                                             "\t\t2\t-0.3\t\t\n"
                                             "\t\t2.5\t1e-07\t\t\n";
        QCOMPARE(text, expected);
    }

    void emptyPlotIsTheHeaderAlone()
    {
        // With no points the text stops after the header; no empty data line follows.
        QCOMPARE(PlotFile::toText(voltageChannels({{}, {}, {}})), Header);
    }

    // What we write reads back to the same doubles, including ones without a short decimal form.
    void saveAndLoadGiveTheSamePoints()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("week.plt");
        // 0.1 + 0.2 and 1/3 need all their significant digits to read back unchanged; 1e300 and
        // -2.5e-12 test the exponent range.
        const QList<QList<QPointF>> lists{
            {{0.1, 0.1 + 0.2}, {604799.5, 1.0 / 3}, {604800, -2.5e-12}},
            {{7, 1e300}},
            {{0, 0}, {0.5, 30.000000000000004}}};
        PlotFile::save(path, voltageChannels(lists));
        // load is told to expect three channels, and the header must match that count.
        const auto loaded = PlotFile::load(path, 3);
        QCOMPARE(loaded.size(), 3);
        for (int c = 0; c < 3; ++c) {
            // Each channel comes back with its own count of 3, 1 and 2 points, even though the
            // lengths differ.
            QCOMPARE(loaded[c]->size(), int(lists[c].size()));
            for (int i = 0; i < lists[c].size(); ++i) {
                QCOMPARE((loaded[c]->constBegin() + i)->key, lists[c][i].x());
                QCOMPARE((loaded[c]->constBegin() + i)->value, lists[c][i].y());
            }
        }
    }

    // Files from elsewhere: commas between cells, Windows line ends, blanks around numbers.
    void readsCommaSeparatedAndCrLf()
    {
        // Blanks around a number and a leading plus sign are accepted; the closing empty line ends
        // the data and is not an error.
        const QByteArray text = "A(X),A(Y),B(X),B(Y),C(X),C(Y)\r\n"
                                "1, 2.5,1,3,,\r\n"
                                "2,+4,,,,\r\n"
                                "\r\n";
        const auto loaded = PlotFile::fromText(text, 3);
        QCOMPARE(loaded[0]->size(), 2);
        QCOMPARE((loaded[0]->constBegin() + 1)->value, 4.0);
        QCOMPARE(loaded[1]->size(), 1);
        QCOMPARE(loaded[2]->size(), 0);
    }

    void refusesTextOutOfLayout_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty file") << QByteArray() << "line 1: the header line is missing";
        // Four columns against the 3 channels × 2 = 6 expected.
        QTest::newRow("header of two channels")
            << QByteArray("V(X)\tV(Y)\tV(X)\tV(Y)\n1\t2\t3\t4\n")
            << "line 1: the header has 4 columns, expected 6 (X and Y of 3 channels)";
        QTest::newRow("header without (Y)")
            << QByteArray("V(X)\tV\tV(X)\tV(Y)\tV(X)\tV(Y)\n")
            << "line 1: column 2 is headed \"V\", expected a title followed by (Y)";
        QTest::newRow("short data line") << Header + "1\t2\t3\t4\n"
                                         << "line 2: 4 columns, expected 6";
        QTest::newRow("text in a number cell") << Header + "1\t2\t1\t2\t\t\n1.5\t2\t3\tabc\t\t\n"
                                               << "line 3: \"abc\" is not a number";
        QTest::newRow("number with a tail") << Header + "1\t2.5V\t\t\t\t\n"
                                            << "line 2: \"2.5V\" is not a number";
        QTest::newRow("not finite") << Header + "1\tnan\t\t\t\t\n"
                                    << "line 2: \"nan\" is not a number";
        QTest::newRow("X without Y") << Header + "1\t2\t3\t\t\t\n"
                                     << "line 2: channel 2 has X without Y";
        QTest::newRow("point after a gap")
            << Header + "1\t2\t\t\t\t\n1\t2\t3\t4\t\t\n"
            << "line 3: channel 2 has a point after an empty line of it";
        // A wholly blank line is only allowed after the last point, as the comma test shows; here
        // more data follows it.
        QTest::newRow("empty line between points")
            << Header + "1\t2\t\t\t\t\n\n3\t4\t\t\t\t\n"
            << "line 3: an empty line lies between the points";
    }

    void refusesTextOutOfLayout()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        // The message errorOf gives for the call must match the expected text exactly.
        QCOMPARE(errorOf([&] { PlotFile::fromText(text, 3); }), message);
    }

    // The file's name comes first, so the operator knows which file the line is in.
    void loadErrorsNameTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.plt");
        writeTestFile(path, Header + "x\t1\t\t\t\t\n");
        QCOMPARE(errorOf([&] { PlotFile::load(path, 3); }),
                 QString("\"%1\" line 2: \"x\" is not a number").arg(path));

        const QString missing = dir.filePath("none.plt");
        QVERIFY(errorOf([&] { PlotFile::load(missing, 3); }).startsWith("Cannot open file"));

        const QString huge = dir.filePath("huge.plt");
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(PlotFile::MaxFileBytes + 1)); // sparse: costs no disk
        }
        // A file one byte over MaxFileBytes is rejected, and the message names the limit as 256
        // MB.
        QCOMPARE(errorOf([&] { PlotFile::load(huge, 3); }),
                 QString("\"%1\" is larger than 256 MB").arg(huge));
    }

    void saveIntoMissingFolderFailsAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("no/such/folder/a.plt");
        QVERIFY(errorOf([&] {
                    PlotFile::save(path, voltageChannels({{}, {}, {}}));
                }).contains(QDir::toNativeSeparators(path)));
        QVERIFY(!QFile::exists(path));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPlotFile)
#include "tst_plotfile.moc"
