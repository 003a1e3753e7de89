// The real main window driving the standalone simulator through the serial backend on a
// pseudo-terminal, in each dialect, and through the network backend on TCP. Virtual time moves
// in small steps with a short real wait between them, so that the real I/O keeps up; every wait
// is bounded.
#include "mainformfixture.h"

#include "charts/liveplot.h"
#include "link/amperoocx.h"
#include "link/dialect.h"
#include "link/porttable.h"
#include "link/simulatedsupply.h"
#include "model/steps.h"
#include "psusim/simserver.h"
#include "settings/configfile.h"
#include "widgets/knob.h"
#include "widgets/sevensegmentdisplay.h"
#include "widgets/switchtoggle.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QToolButton>
#include <QTabWidget>

#include <functional>

namespace {

constexpr int Port = 3;

// Advances virtual time up to ms in 2 ms steps, letting real I/O through after each; true as
// soon as done() holds.
bool runUntil(VirtualClock& clock, const std::function<bool()>& done, int ms)
{
    QDeadlineTimer wall(60000);
    for (int t = 0; t < ms && !wall.hasExpired(); t += 2) {
        if (done())
            return true;
        clock.advance(2);
        QTest::qWait(1);
    }
    return done();
}

} // namespace

class TestRealSupply : public QObject
{
    Q_OBJECT
private slots:
    void drivesTheSupply_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("pollMs"); // about how long a poll holds the line in the dialect
        QTest::newRow("serial, scpi") << int(SimServer::Dialect::Scpi) << false << "DP832" << 100;
        QTest::newRow("serial, vset") << int(SimServer::Dialect::Vset) << false << "VLT3303" << 400;
        QTest::newRow("network, scpi") << int(SimServer::Dialect::Scpi) << true << "DP832" << 100;
    }
    void drivesTheSupply()
    {
        QFETCH(int, dialect);
        QFETCH(bool, network);
        QFETCH(QString, model);
        QFETCH(int, pollMs);
        // Outlives the port table of the fixture.
        const DialectTable dialects = DialectTable::load(VOLTARIS_SOURCE_DIR "/data/Dialects.txt");
        MainFormFixture f;
        f.setPowerTypes({powerType("VLT3303", {30, 3, 30, 3, 5, 3}),
                         powerType("DP832", {30, 3, 30, 3, 5, 3})});
        ConfigData config;
        config.commPortIndex = Port - 1;
        config.baudRate = 115200;
        saveConfigFile(userFile("Config.dat"), config);

        SimServer::Options options;
        options.dialect = SimServer::Dialect(dialect);
        if (network) {
            options.tcpPort = 0;
        } else {
            options.pty = true;
            options.ptyLink = f.folder.filePath("psu");
        }
        SimServer sim(f.clock, options);
        QVERIFY(sim.start());
        const QString target = network ? QString("tcp:127.0.0.1:%1").arg(sim.tcpPort())
                                       : options.ptyLink;

        f.useRealLink();
        // The port starts in SCPI and follows the model the supply names.
        f.realPorts->setPort(Port, PortTable::realSupply(target, dialects, "scpi"));
        TFormmain& form = f.start();

        // Identity: the power type, within 2 s.
        QVERIFY(runUntil(f.clock, [&] { return form.session().Connected; }, 2000));
        QCOMPARE(form.PowerTypeName, model);
        QCOMPARE(f.status(0), f.text(25) + model + f.text(134));

        // Readings move.
        const int points = form.iPlotVoltage->pointCount(0);
        QVERIFY(runUntil(f.clock, [&] { return form.iPlotVoltage->pointCount(0) >= points + 3; }, 3000));
        QVERIFY(qAbs(form.channels[0].measuredVoltage->value() - 12.0) < 0.05);
        QVERIFY(qAbs(form.channels[2].measuredCurrent->value() - 0.3) < 0.01);

        // Set-point, output and channel reach the supply.
        QTest::keyClick(form.channels[0].knobVoltage, Qt::Key_PageUp);
        QVERIFY(runUntil(f.clock, [&] { return sim.supply().state(1).setV == 13.0; }, 2000));
        QVERIFY(runUntil(f.clock, [&] { return qAbs(form.channels[0].measuredVoltage->value() - 13.0) < 0.05; }, 2000));
        QTest::mouseClick(form.iSwitchToggleRun, Qt::LeftButton);
        QVERIFY(runUntil(f.clock, [&] { return !sim.supply().state(1).outputOn; }, 2000));
        QTest::mouseClick(form.iSwitchToggleRun, Qt::LeftButton);
        QVERIFY(runUntil(f.clock, [&] { return sim.supply().state(1).outputOn; }, 2000));
        form.TeThemePageControl1->setCurrentIndex(1);
        if (options.dialect == SimServer::Dialect::Scpi)
            QVERIFY(runUntil(f.clock, [&] { return sim.supply().selectedChannel() == 2; }, 2000));
        QVERIFY(runUntil(f.clock, [&] { return form.channels[1].knobCurrent->position() == 2.0; }, 2000));
        QTest::keyClick(form.channels[1].knobCurrent, Qt::Key_Up);
        QVERIFY(runUntil(f.clock, [&] { return qAbs(sim.supply().state(2).limitA - 2.1) < 1e-9; }, 2000));

        // A program run's steps reach the supply's channel 2 in order, each after the delay of
        // the one before, give or take a poll the command waits behind.
        form.ProgramLists[1] = {ProgramStep{5, 1, 2.5, 0}, ProgramStep{7, 0.5, 1, 0},
                                ProgramStep{12, 1, 1, 0}};
        form.TeThemePageControl->setCurrentIndex(1);
        form.runTimesItems[2]->click();
        form.TeThemeSpinEdit->setValue(1);
        form.TeThemeSpeedButton5->click();
        QVERIFY(form.RunPanelOpen);
        QList<std::pair<double, qint64>> arrived; // volts of each step, when the supply had it
        const auto watchSteps = [&] {
            const SimulatedSupply::ChannelState s = sim.supply().state(2);
            for (const ProgramStep& step : std::as_const(form.ProgramLists[1]))
                if (s.setV == step.Voltage && s.limitA == step.Current &&
                    (arrived.isEmpty() || arrived.last().first != step.Voltage))
                    arrived.append({step.Voltage, f.clock.elapsedMs()});
            return arrived.size() == 3;
        };
        form.PanelProgram.run->click();
        QVERIFY(runUntil(f.clock, watchSteps, 5000));
        QCOMPARE(arrived[0].first, 5.0);
        QCOMPARE(arrived[1].first, 7.0);
        QCOMPARE(arrived[2].first, 12.0);
        QVERIFY(qAbs(arrived[1].second - arrived[0].second - 2500) <= pollMs);
        QVERIFY(qAbs(arrived[2].second - arrived[1].second - 1000) <= pollMs);
        runUntil(f.clock, [&] { return form.PanelProgram.finished->isVisible(); }, 2000);
        form.PanelProgram.stop->click();
        QVERIFY(!form.RunPanelOpen);

        // Unplugged: lost within 5 s, and the controls lock.
        runUntil(f.clock, [] { return false; }, 600);
        sim.unplug();
        QVERIFY(runUntil(f.clock, [&] { return f.status(2) == f.text(133); }, 5600));
        QVERIFY(!form.TeThemePageControl1->isEnabled());

        // Plugged back: readings again within 6 s, with no restart.
        sim.replug();
        const int before = form.iPlotVoltage->pointCount(0);
        QVERIFY(runUntil(f.clock, [&] { return form.iPlotVoltage->pointCount(0) > before; }, 6000));
        QCOMPARE(f.status(2), f.text(132));
        QVERIFY(f.errors.isEmpty());
    }
};

QTEST_MAIN(TestRealSupply)
#include "tst_realsupply.moc"
