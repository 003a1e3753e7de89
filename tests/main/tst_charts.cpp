// The large chart windows and the scan plot window through the real main window, on virtual time.
#include "mainformfixture.h"

#include "charts/largechart.h"
#include "charts/liveplot.h"
#include "link/simulatedsupply.h"

#include <QAction>
#include <QPrinter>
#include <QTabWidget>
#include <QToolButton>

class TestCharts : public QObject
{
    Q_OBJECT
private slots:
    void largeChartsOpenOnTheSmallPlotsHistory()
    {
        MainFormFixture f;
        f.setPowerTypes({powerType("VLT3303", {30, 3, 20, 2, 5, 1.5})});
        TFormmain& form = f.startConnected();
        // The power type gave both windows their Y spans: largest maximum plus 1 V / 0.5 A.
        QCOMPARE(f.largeVoltage->yRange().size(), 31.0);
        QCOMPARE(f.largeCurrent->yRange().size(), 3.5);

        f.reply("65:1,2,3");
        f.clock.advance(500);
        f.reply("65:4,5,6");
        QTest::mouseDClick(form.iPlotVoltage->plot(), Qt::LeftButton);
        QVERIFY(f.largeVoltage->isVisible());
        QVERIFY(f.largeVoltage->isModal());
        QCOMPARE(f.largeVoltage->pointCount(2), 2);
        QCOMPARE(f.largeVoltage->point(2, 1).y(), 6.0);

        f.clock.advance(500);
        f.reply("65:7,8,9"); // the poll goes on while the window is open
        QCOMPARE(f.largeVoltage->pointCount(0), 3);
        QCOMPARE(f.largeVoltage->point(0, 2).y(), 7.0);
        f.largeVoltage->close();

        // "LargePlot" of the current plot: the Y span is the selected channel's MaxCurrent.
        f.reply("66:0.1,0.2,0.3");
        form.TeThemePageControl1->setCurrentIndex(2);
        form.iPlotCurrent->largePlotAction()->trigger();
        QVERIFY(f.largeCurrent->isVisible());
        QCOMPARE(f.largeCurrent->pointCount(1), 1);
        QCOMPARE(f.largeCurrent->yRange().size(), 1.5);
        f.largeCurrent->close();
        form.TeThemePageControl1->setCurrentIndex(0);
        form.iPlotCurrent->largePlotAction()->trigger();
        QCOMPARE(f.largeCurrent->yRange().size(), 3.0);
        QVERIFY(!f.largeVoltage->isVisible());
    }

    // A scan on the simulated supply plots the channel's current against each voltage sent,
    // and keeps the curve until the next scan starts.
    void scanDrawsTheIvCurveOfTheLoad()
    {
        MainFormFixture f;
        AmperoOcx& link = f.useRealLink();
        TFormmain& form = f.start();
        f.clock.advance(2000);
        QVERIFY(form.session().Connected);
        SimulatedSupply* supply = link.simulatedSupply();
        QVERIFY(supply);
        supply->setLoad(1, 20.0); // 20 Ω: 0.1 A per 2 V, below the 1 A limit
        QVERIFY(supply->state(1).outputOn);

        form.iAnalogOutputStart->setText("0");
        form.iAnalogOutputEnd->setText("8");
        form.iAnalogOutputStep->setText("2");
        form.iAnalogOutputtime->setText("1");
        form.TeThemeSpeedButton4->click();
        form.findChild<QToolButton*>("sbScanPlot")->click();
        QVERIFY(f.scanPlot->isVisible());
        form.PanelScan.run->click();
        f.clock.advance(6000);
        QVERIFY(form.PanelScan.finished->isVisible());

        const QList<QPointF> curve = f.scanPlot->ivCurve().points();
        QCOMPARE(curve.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(curve[i].x(), 2.0 * i);
            QVERIFY2(qAbs(curve[i].y() - 0.1 * i) < 0.01,
                     qPrintable(QString("point %1: %2 A").arg(i).arg(curve[i].y())));
        }
        QCOMPARE(f.scanPlot->iPlotIvCurve->xAxis->label(), f.text(7));
        QCOMPARE(f.scanPlot->iPlotIvCurve->yAxis->label(), f.text(8));

        // After the sweep the curve stays, whatever the channel does now.
        supply->setLoad(1, 5.0);
        f.clock.advance(3000);
        QCOMPARE(f.scanPlot->ivCurve().points(), curve);

        // The next sweep starts a new curve, from its first point.
        form.PanelScan.step->click();
        f.clock.advance(1000);
        QCOMPARE(f.scanPlot->ivCurve().points().size(), 1);
        QCOMPARE(f.scanPlot->ivCurve().points().at(0).x(), 0.0);
        form.PanelScan.step->click();
        f.clock.advance(1000);
        QCOMPARE(f.scanPlot->ivCurve().points().size(), 2);
        QVERIFY(qAbs(f.scanPlot->ivCurve().points().at(1).y() - 0.4) < 0.01); // 2 V over 5 Ω
        form.PanelScan.stop->click();
    }

    void scanPlotToolbarWorksOnItsPlot()
    {
        MainFormFixture f;
        f.startConnected();
        TFormScanVoltage& window = *f.scanPlot;
        window.show();
        QCOMPARE(window.zoomOutAction->toolTip(), f.text(93));
        QCOMPARE(window.saveImageAction->toolTip(), f.text(99));
        LivePlot& plot = *window.iPlotScanVoltage;
        plot.setYRange(0, 100);
        const QCPRange x = plot.xRange();
        window.zoomOutAction->trigger();
        QCOMPARE(plot.yRange().lower, 25.0);
        QCOMPARE(plot.yRange().upper, 75.0);
        QCOMPARE(plot.xRange().size(), x.size() / 2);
        window.zoomInAction->trigger();
        QCOMPARE(plot.yRange().size(), 100.0);
        window.zoomAxesAction->trigger();
        QVERIFY(!window.scrollAxesAction->isChecked());

        QTemporaryDir dir;
        QStringList errors;
        window.showError = [&](const QString& m) { errors << m; };
        QString target = dir.filePath("scan.png");
        window.chooseSaveFile = [&](const QString&, const QString&) { return target; };
        window.saveImageAction->trigger();
        QVERIFY(contentsOf(target).startsWith("\x89PNG"));
        target = dir.filePath("missing/scan.png");
        window.saveImageAction->trigger();
        QVERIFY(errors.value(0).startsWith("Error Saving Data - Cannot create file"));
        window.runPrintDialog = [&](QPrinter& printer,
                                    const std::function<void(QPrinter&)>& paint) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath("missing/p.pdf"));
            paint(printer);
        };
        window.printAction->trigger();
        QVERIFY(errors.value(1).startsWith("Error Printing : "));
    }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
