/*
 * Tests the dialect table that the link reads from Dialects.txt. They check that model names lead
 * to the right dialect, that commands are formatted from templates, that a section can inherit
 * from an earlier one with `base`, and that every parse error names its file and line. The tests
 * use both the shipped data file and small inline texts.
 */
#include "link/dialect.h"
#include "testsupport.h"

#include <QTest>

class TestDialect : public QObject
{
    Q_OBJECT
private slots:
    void shippedFileHasBothDialects()
    {
        // VOLTARIS_SOURCE_DIR is pasted before the literal, so the test reads the Dialects.txt
        // kept in the source tree rather than a copy.
        const DialectTable table = DialectTable::load(VOLTARIS_SOURCE_DIR "/data/Dialects.txt");
        const Dialect* scpi = table.forModel("dp832");
        QVERIFY(scpi);
        QCOMPARE(scpi->name, QString("scpi"));
        // Templates fix the number format: the scpi set command gives three decimals (4.5 becomes
        // 4.500), while the vset voltage below gives two (12 becomes 12.00).
        QCOMPARE(scpi->command(scpi->selectChannel, 2), QByteArray("INST:NSEL 2\n"));
        QCOMPARE(scpi->command(scpi->setBoth, 3, 4.5, 0.25), QByteArray("APPL CH3,4.500,0.250\n"));
        const Dialect* vset = table.forModel("KA3305P");
        QVERIFY(vset);
        QCOMPARE(vset->command(vset->setVoltage, 1, 12), QByteArray("VSET1:12.00\n"));
        QCOMPARE(vset->outputAnswer, Dialect::OutputAnswer::Bit);
        QCOMPARE(vset->outputBit, 6);
        // An empty selectChannel template marks a dialect that cannot select a channel.
        QVERIFY(vset->selectChannel.isEmpty());
        // The table keeps the file's order, so scpi, the first section, comes first.
        QCOMPARE(table.dialects().first().name, QString("scpi"));
    }

    void aQuirkIsALine()
    {
        // The C++ text `\\r\\n` puts a literal backslash-r backslash-n into the file. The parser
        // must turn it into CR LF, as the expected "V 1.500\r\n" shows.
        const DialectTable table = DialectTable::parse(
            "[scpi]\nidentity = *IDN?\nmeasure-voltage = V?\nmeasure-current = I?\n"
            "set-voltage = V {v}\nset-current = I {a}\ngap-ms = 5\nmodels = DP832\n"
            "[slow]\nbase = scpi\nmodels = DP821\ngap-ms = 80\nwrite-end = \\r\\n\n",
            "Dialects.txt");
        const Dialect* slow = table.forModel("DP821");
        QVERIFY(slow);
        QCOMPARE(slow->gapMs, 80);
        QCOMPARE(slow->identity, QString("*IDN?"));
        QCOMPARE(slow->command(slow->setVoltage, 1, 1.5), QByteArray("V 1.500\r\n"));
        // Overriding gap-ms in [slow] must leave the base dialect's own value of 5 unchanged.
        QCOMPARE(table.forModel("DP832")->gapMs, 5);
    }

    void badFilesNameTheLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        const QByteArray ok = "identity = *IDN?\nmeasure-voltage = V?\nmeasure-current = I?\n"
                              "set-voltage = V {v}\nset-current = I {a}\n";
        QTest::newRow("unknown key") << "[a]\n" + ok + "colour = red\n"
                                     << "Dialects.txt, line 7: unknown setting \"colour\"";
        QTest::newRow("bad number") << "[a]\n" + ok + "gap-ms = soon\n"
                                    << "Dialects.txt, line 7: gap-ms: \"soon\" is not a whole number from 0 to 10000";
        QTest::newRow("no equals") << QByteArray("[a]\nidentity *IDN?\n")
                                   << "Dialects.txt, line 2: expected \"key = value\"";
        QTest::newRow("before a section") << QByteArray("gap-ms = 1\n")
                                          << "Dialects.txt, line 1: a setting before the first [dialect]";
        QTest::newRow("unknown base") << QByteArray("[a]\nbase = b\n")
                                      << "Dialects.txt, line 2: no dialect \"b\" above";
        QTest::newRow("no identity") << QByteArray("# c\n[a]\nmeasure-voltage = V?\n")
                                     << "Dialects.txt, line 2: dialect \"a\" has no identity";
        QTest::newRow("twice") << "[a]\n" + ok + "[a]\n" + ok
                               << "Dialects.txt, line 7: dialect \"a\" is defined twice";
        QTest::newRow("line end") << "[a]\n" + ok + "read-end = none\n"
                                  << "Dialects.txt, line 7: read-end: unknown line end \"none\"";
        QTest::newRow("answer form") << "[a]\n" + ok + "output-answer = yes\n"
                                     << "Dialects.txt, line 7: output-answer: unknown answer form";
        QTest::newRow("measure order") << "[a]\n" + ok + "measure-order = v,-\n"
                                       << "Dialects.txt, line 7: measure-order: measure-order must name both v and i";
        // With no dialect in the file there is no line to blame, so the message names only the
        // file.
        QTest::newRow("empty") << QByteArray("# nothing\n") << "Dialects.txt: no dialect in the file";
    }
    void badFilesNameTheLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const QString error = errorOf([&] { DialectTable::parse(text, "Dialects.txt"); });
        // Only the start of the error is compared, so extra text after the expected message does
        // not fail the row.
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }

    void modelOfIdentity_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("model");
        // In a comma-separated identity the model is the second field. In a space-separated one it
        // is the second word, and a single word gives an empty model.
        QTest::newRow("scpi") << "RIGOL TECHNOLOGIES,DP832,DP8A1,00.01.16" << "DP832";
        QTest::newRow("words") << "KORAD KA3305P V2.0 SN:1" << "KA3305P";
        QTest::newRow("one word") << "SUPPLY" << "";
    }
    void modelOfIdentity()
    {
        QFETCH(QString, identity);
        QFETCH(QString, model);
        QCOMPARE(DialectTable::modelOf(identity), model);
    }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
