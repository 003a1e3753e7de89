/*
 * Tests how COM port numbers map to devices through the operator's Ports.txt. PortsFile parses the
 * file line by line and reports each problem with its file and line while keeping the good lines.
 * PortTable loads the file with the dialect table and the serial devices present, gives new
 * devices a number, and appends them to the file without touching the operator's lines. It also
 * adds network ports and hands out a backend per port, tracking whether each port is free. Serial
 * transports are tested on a real pseudo-terminal from the simulator and on a path that does not
 * exist.
 */
#include "link/dialect.h"
#include "link/dialectlink.h"
#include "link/porttable.h"
#include "link/portsfile.h"
#include "link/serialtransport.h"
#include "platform/clock.h"
#include "psusim/simserver.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The minimal dialect table that Ports.txt lines are checked against. vset only inherits from
// scpi.
const QByteArray Dialects = "[scpi]\nidentity = *IDN?\nmeasure-voltage = V?\nmeasure-current = I?\n"
                            "set-voltage = V {v}\nset-current = I {a}\n"
                            "[vset]\nbase = scpi\n";

PortTable::SerialDevice device(const QString& key, const QString& path)
{
    // The stable key comes first and the current path second. The description the port table shows
    // is built from the path.
    return {key, path, "USB serial, " + path};
}

} // namespace

class TestPortTable : public QObject
{
    Q_OBJECT
private slots:
    void portsFileLinesAndTheirFaults_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("problem");
        // A problem of "" means the line must parse cleanly.
        QTest::newRow("device") << QByteArray("COM5 = /dev/ttyUSB0") << "";
        QTest::newRow("network with dialect") << QByteArray("com6 = tcp:192.168.1.50:5025 dialect=vset") << "";
        QTest::newRow("usb key") << QByteArray("COM7 = usb:0403:6001:A5028") << "";
        QTest::newRow("no equals") << QByteArray("COM5 /dev/ttyUSB0")
                                   << "Ports.txt, line 2: expected \"COMn = device\", found \"COM5 /dev/ttyUSB0\"";
        QTest::newRow("COM1") << QByteArray("COM1 = /dev/ttyUSB0")
                              << "Ports.txt, line 2: \"COM1\" is not a port from COM2 to COM36 (COM1 is the simulator)";
        QTest::newRow("COM37") << QByteArray("COM37 = /dev/ttyUSB0")
                               << "Ports.txt, line 2: \"COM37\" is not a port from COM2 to COM36 (COM1 is the simulator)";
        QTest::newRow("no device") << QByteArray("COM5 =") << "Ports.txt, line 2: COM5 names no device";
        QTest::newRow("bad address") << QByteArray("COM5 = tcp:host")
                                     << "Ports.txt, line 2: \"tcp:host\" is no network address (write tcp:HOST:PORT)";
        QTest::newRow("relative path") << QByteArray("COM5 = ttyUSB0")
                                       << "Ports.txt, line 2: \"ttyUSB0\" is neither a device path, usb:VID:PID:SERIAL nor tcp:HOST:PORT";
        QTest::newRow("unknown dialect") << QByteArray("COM5 = /dev/ttyS0 dialect=modbus")
                                         << "Ports.txt, line 2: no dialect \"modbus\" in Dialects.txt";
        QTest::newRow("twice") << QByteArray("COM4 = /dev/ttyS0")
                               << "Ports.txt, line 2: COM4 is given already on line 1";
    }
    void portsFileLinesAndTheirFaults()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, problem);
        const PortsFile file = PortsFile::parse("COM4 = /dev/ttyACM0\n" + line + "\n# note\n",
                                                "Ports.txt", {"scpi", "vset"});
        QCOMPARE(file.problems, problem.isEmpty() ? QStringList() : QStringList{problem});
        // The good line still counts.
        QVERIFY(file.find(4));
        // A faulty line is dropped while the COM4 line survives, so there are one or two entries.
        QCOMPARE(file.entries.size(), problem.isEmpty() ? 2 : 1);
    }

    void devicesKeepTheirNumbers()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("Ports.txt");
        // COM3 is tied to the by-id key of usb-A, not to its current /dev/ttyUSB0 path. The broken
        // line must be reported and kept.
        writeTestFile(path, "# mine\nCOM3 = /dev/serial/by-id/usb-A\nbroken line\nCOM5 = tcp:10.0.0.2:5025\n");
        const DialectTable dialects = DialectTable::parse(Dialects, "Dialects.txt");
        const QList<PortTable::SerialDevice> devices{
            device("/dev/serial/by-id/usb-B", "/dev/ttyUSB1"),
            device("/dev/serial/by-id/usb-A", "/dev/ttyUSB0"),
        };
        {
            PortTable ports;
            QCOMPARE(ports.loadPorts(path, dialects, devices),
                     QStringList{"Ports.txt, line 3: expected \"COMn = device\", found \"broken line\""});
            QCOMPARE(ports.portDescription(3), QString("USB serial, /dev/ttyUSB0"));
            // usb-B is not in the file, so it gets a number, COM4 here, and is written down.
            QCOMPARE(ports.portDescription(4), QString("USB serial, /dev/ttyUSB1"));
            QCOMPARE(ports.portDescription(5), QString("Network, 10.0.0.2:5025"));
            QVERIFY(ports.portExists(5));
            QVERIFY(!ports.portExists(3)); // not plugged in on this machine
        }
        // The new device was written down, the operator's lines kept as they were.
        QCOMPARE(contentsOf(path), QByteArray("# mine\nCOM3 = /dev/serial/by-id/usb-A\nbroken line\n"
                                              "COM5 = tcp:10.0.0.2:5025\nCOM4 = /dev/serial/by-id/usb-B\n"));
        // Plugged in alone, in another order, after a restart: the same numbers.
        PortTable again;
        // The devices are passed in reverse order. Numbers follow the keys in Ports.txt, not the
        // order of discovery.
        again.loadPorts(path, dialects, {devices[1], devices[0]});
        QCOMPARE(again.portDescription(4), QString("USB serial, /dev/ttyUSB1"));
        QCOMPARE(again.portDescription(3), QString("USB serial, /dev/ttyUSB0"));
    }

    void networkPortFromTheDialog()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("Ports.txt");
        const DialectTable dialects = DialectTable::parse(Dialects, "Dialects.txt");
        PortTable ports;
        // The file does not exist yet, so loadPorts starts from an empty table.
        ports.loadPorts(path, dialects, {});
        QCOMPARE(ports.addNetworkPort("tcp:192.168.1.50:5025"), 3);
        // Adding the same address twice returns the same number and writes only one line.
        QCOMPARE(ports.addNetworkPort("tcp:192.168.1.50:5025"), 3);
        QCOMPARE(contentsOf(path), QByteArray("COM3 = tcp:192.168.1.50:5025\n"));
        // Adding a port does not open it, so it stays free.
        QVERIFY(ports.portIsFree(3));
        QCOMPARE(errorOf([&] { ports.addNetworkPort("tcp:nowhere"); }),
                 QString("\"tcp:nowhere\" is no network address: write tcp:HOST:PORT, for example "
                         "tcp:192.168.1.50:5025."));
    }

    void ptyPortIsListedWhileFreeAndOpensOnce()
    {
        QTemporaryDir folder;
        SimServer::Options options;
        options.pty = true;
        options.ptyLink = folder.filePath("psu");
        // The simulator runs on the system clock because a real pseudo-terminal is involved.
        // options.ptyLink is the path through which Ports.txt reaches it.
        SimServer sim(Clock::system(), options);
        QVERIFY(sim.start());
        writeTestFile(folder.filePath("Ports.txt"), "COM9 = " + options.ptyLink.toUtf8() + "\n");
        const DialectTable dialects = DialectTable::parse(Dialects, "Dialects.txt");
        PortTable ports;
        QVERIFY(ports.loadPorts(folder.filePath("Ports.txt"), dialects, {}).isEmpty());
        QVERIFY(ports.portExists(9));
        QVERIFY(ports.portIsFree(9));
        LinkBackend* backend = ports.backend(9, Clock::system());
        QVERIFY(backend->open(115200));
        // The open backend marks the port as taken until close().
        QVERIFY(!ports.portIsFree(9));

        // Another program holding the device gets a message that names it.
        SerialTransport other(options.ptyLink);
        // A second transport on the same device must fail to open, with a message naming the path
        // and saying it is in use.
        QVERIFY(!other.open(9600));
        QVERIFY2(other.openError().contains(options.ptyLink) && other.openError().contains("in use"),
                 qPrintable(other.openError()));
        backend->close();
        QVERIFY(ports.portIsFree(9));

        // Unplugging the simulator removes the device path, so the port no longer exists.
        sim.unplug();
        QVERIFY(!ports.portExists(9));
    }

    void missingDeviceIsNamed()
    {
        SerialTransport missing("/dev/serial/by-id/usb-none");
        QVERIFY(!missing.open(9600));
        QCOMPARE(missing.openError(), QString("/dev/serial/by-id/usb-none is not there: check the "
                                              "cable and that the supply is on."));
    }
};

QTEST_GUILESS_MAIN(TestPortTable)
#include "tst_porttable.moc"
