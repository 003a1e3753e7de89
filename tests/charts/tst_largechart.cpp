/*
 * Exercises the large voltage chart window against a small live plot fed on a virtual clock, using
 * its buttons, check boxes and simulated mouse drags on the plot. The Charts fixture wires the two
 * together, replaces the window's error, file and print dialogs with fields a test sets
 * beforehand, and open() hands the small plot's history to the window before showing it. Readings
 * added afterwards reach both through the pointAdded connection. Most checks read back ranges,
 * point counts, legend and marker texts, or the bytes of saved files.
 */
#include "charts/largechart.h"
#include "charts/liveplot.h"
#include "charts/plotnavigator.h"
#include "platform/clock.h"
#include "settings/loadsource.h"

#include "testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

void compareRange(const QCPRange& actual, double lower, double upper)
{
    // Both ends must lie within 1e-6 of the expected ones; on failure the message shows both
    // ranges.
    QVERIFY2(qAbs(actual.lower - lower) < 1e-6 && qAbs(actual.upper - upper) < 1e-6,
             qPrintable(QString("got %1..%2, expected %3..%4")
                            .arg(actual.lower)
                            .arg(actual.upper)
                            .arg(lower)
                            .arg(upper)));
}

// A mouse move with the left button held, as the plot receives it while dragging.
void dragTo(QWidget* widget, QPoint pos)
{
    // Built by hand so the left button appears among the held buttons while the button argument
    // stays NoButton, which is what a move during a real drag carries.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

void drag(QWidget* widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    // Two moves, first to the midpoint and then to the end, so the plot sees the drag in steps
    // before the release.
    dragTo(widget, (from + to) / 2);
    dragTo(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

} // namespace

// A small plot fed on virtual time and the large window opened over it, as the main window
// wires them; the window's dialogs answer from the fields below.
struct Charts
{
    // Declared before small, which is built with a reference to it, so the clock is constructed
    // first and destroyed last.
    VirtualClock clock;
    TLoadSource texts;
    LivePlot small{clock};
    std::unique_ptr<TFormVoltageLargeChart> chart;
    QStringList errors;
    QString saveChoice;
    QString openChoice;
    std::function<void(QPrinter&, const std::function<void(QPrinter&)>&)> printDialog;

    Charts()
    {
        texts.LoadBuiltInEnglish();
        chart = std::make_unique<TFormVoltageLargeChart>(texts);
        // Each hook answers from the fields below: errors collects messages, an empty saveChoice
        // or openChoice acts as a cancelled dialog, and printDialog, when set, plays the print
        // dialog.
        chart->showError = [this](const QString& m) { errors << m; };
        chart->chooseSaveFile = [this](const QString&, const QString&) { return saveChoice; };
        chart->chooseOpenFile = [this](const QString&, const QString&) { return openChoice; };
        chart->runPrintDialog = [this](QPrinter& p, const std::function<void(QPrinter&)>& paint) {
            if (printDialog)
                printDialog(p, paint);
        };
        // New points of the small plot reach the large chart through this connection, which is why
        // a reading shows up in an open window.
        QObject::connect(&small, &LivePlot::pointAdded, chart.get(), &LargeChart::followPoint);
    }

    // One reading of the three channels every 500 ms.
    void readings(const QList<std::array<double, 3>>& values)
    {
        for (const auto& v : values) {
            // The clock moves before each point, so the first reading lands at X 0.5 s and the
            // third at 1.5 s.
            clock.advance(500);
            small.addPoints(v[0], v[1], v[2]);
        }
    }

    void open()
    {
        // The history is taken again on every open, so a window that is closed and reopened picks
        // up the readings made while it was hidden.
        chart->takeHistory(small);
        chart->showModal();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
        // An immediate replot lays out the axes, which pixel() needs so that coordToPixel matches
        // the widget.
        chart->plot()->replot(QCustomPlot::rpImmediateRefresh);
    }

    QCustomPlot* plot() { return chart->plot(); }
    // Maps plot coordinates to pixels of the plot widget, the form the mouse helpers take.
    QPoint pixel(double x, double y)
    {
        return QPoint(qRound(plot()->xAxis->coordToPixel(x)),
                      qRound(plot()->yAxis->coordToPixel(y)));
    }
};

class TestLargeChart : public QObject
{
    Q_OBJECT
private slots:
    void opensOnTheSmallPlotsHistoryAndKeepsReceiving()
    {
        Charts c;
        c.open();
        QCOMPARE(c.chart->pointCount(0), 0); // opened before any reading: empty traces

        c.chart->close();
        c.readings({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        c.open();
        for (int ch = 0; ch < 3; ++ch) {
            QCOMPARE(c.chart->pointCount(ch), 3);
            QVERIFY(c.chart->sharesHistory(ch));
        }
        // point(channel, index): the third channel's second point is the reading {4, 5, 6} at X
        // 1.0.
        QCOMPARE(c.chart->point(2, 1), QPointF(1.0, 6.0));
        // Three points up to X 1.5 fit inside the default X span of 0 to 50, so the view stays
        // there.
        compareRange(c.chart->xRange(), 0, 50);

        // A reading past the right end scrolls X (span 50); one above the top raises it.
        c.clock.advance(60'000);
        // The clock is now at 1.5 s + 60 s = 61.5 s, so the view ends there and starts 50 earlier,
        // at 11.5; Y grows from 0..100 to 0..150 to take in the value 150.
        c.small.addPoints(150, 1, 1);
        QCOMPARE(c.chart->pointCount(0), 4);
        QCOMPARE(c.chart->point(0, 3), QPointF(61.5, 150.0));
        compareRange(c.chart->xRange(), 11.5, 61.5);
        compareRange(c.chart->yRange(), 0, 150);
        QCOMPARE(c.small.pointCount(0), 4); // shared, not added twice
    }

    void clearAllDataTakesChannel1OnlyUntilReopened()
    {
        Charts c;
        c.readings({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        c.open();
        // Clear empties only the first trace of the large chart; the other two traces and the
        // small plot's history stay.
        c.chart->sbClear->click();
        QCOMPARE(c.chart->pointCount(0), 0);
        QCOMPARE(c.chart->pointCount(1), 3);
        QCOMPARE(c.small.pointCount(0), 3); // the small plot keeps its history

        c.readings({{10, 11, 12}});
        QCOMPARE(c.chart->pointCount(0), 1); // the cleared trace receives again
        // The fourth reading, at 4 × 0.5 s = 2.0 s, becomes the first point of the emptied trace.
        QCOMPARE(c.chart->point(0, 0), QPointF(2.0, 10.0));
        QCOMPARE(c.chart->pointCount(1), 4);
        QCOMPARE(c.small.pointCount(0), 4);

        c.chart->close();
        c.open();
        // Reopening takes the small plot's history again, so the cleared points come back and are
        // shared once more.
        QCOMPARE(c.chart->pointCount(0), 4); // the full history again
        QVERIFY(c.chart->sharesHistory(0));
    }

    void checkBoxesHideChannelsThatKeepReceiving()
    {
        Charts c;
        c.readings({{1, 2, 3}});
        c.open();
        QVERIFY(c.chart->SelectCH[1]->isChecked());
        // Unchecking the second channel's box hides only its trace; the two readings that follow
        // still land in it, which gives 3 points once it is shown again.
        c.chart->SelectCH[1]->click();
        QVERIFY(!c.chart->channelVisible(1));
        QVERIFY(c.chart->channelVisible(0));
        c.readings({{1, 2, 3}, {1, 2, 3}});
        c.chart->SelectCH[1]->click();
        QVERIFY(c.chart->channelVisible(1));
        QCOMPARE(c.chart->pointCount(1), 3);
    }

    void zoomButtonsHalveAndDoubleAroundTheCentre_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("xLower");
        QTest::addColumn<double>("xUpper");
        QTest::addColumn<double>("yLower");
        QTest::addColumn<double>("yUpper");
        // From the default view of X 0..50 and Y 0..100, halving keeps the centres 25 and 50 and
        // gives 12.5..37.5 and 25..75; doubling gives -25..75 and -50..150.
        QTest::newRow("Zoom out magnifies") << "sbZoomOut" << 12.5 << 37.5 << 25.0 << 75.0;
        QTest::newRow("Zoom in shows more") << "sbZoomIn" << -25.0 << 75.0 << -50.0 << 150.0;
    }

    void zoomButtonsHalveAndDoubleAroundTheCentre()
    {
        QFETCH(QString, button);
        QFETCH(double, xLower);
        QFETCH(double, xUpper);
        QFETCH(double, yLower);
        QFETCH(double, yUpper);
        Charts c;
        c.open();
        // Each button is looked up by the object name given in the button column.
        c.chart->findChild<QToolButton*>(button)->click();
        compareRange(c.chart->xRange(), xLower, xUpper);
        compareRange(c.chart->yRange(), yLower, yUpper);
        QVERIFY(!c.chart->tracking());
    }

    // Auto scale fits all channels, hidden ones too; Resume tracking follows new points again
    // after the operator zoomed.
    void autoScaleAndResumeTracking()
    {
        Charts c;
        c.readings({{1, 2, 3}, {4, -5, 6}, {7, 8, 90}});
        c.open();
        // The third channel, which holds the 90, is hidden first to show that the fit still counts
        // it.
        c.chart->SelectCH[2]->click();
        c.chart->sbResume->click();
        // Fitting readings at 0.5, 1.0 and 1.5 s, with values from -5 to 90, gives exactly these
        // ranges.
        compareRange(c.chart->xRange(), 0.5, 1.5);
        compareRange(c.chart->yRange(), -5, 90);

        // Zooming out halves X around 1.0 to 0.75..1.25 and ends tracking, so the point at 1.5 s +
        // 100 s = 101.5 s leaves the view alone.
        c.chart->sbZoomOut->click();
        c.clock.advance(100'000);
        c.small.addPoints(1, 1, 1);
        compareRange(c.chart->xRange(), 0.75, 1.25); // left where the operator put it

        c.chart->sbTrack->click();
        QVERIFY(c.chart->tracking());
        // Tracking keeps the span of 0.5 and puts the newest point, 101.5, at the right end; the
        // next reading at 102.0 shifts the view by 0.5.
        compareRange(c.chart->xRange(), 101.0, 101.5); // the newest point at the right end
        c.clock.advance(500);
        c.small.addPoints(1, 1, 1);
        compareRange(c.chart->xRange(), 101.5, 102.0);
    }

    // Dragging an axis: scroll mode moves the range with the mouse, zoom mode scales it around
    // its centre. Either way the chart stops tracking.
    void draggingAnAxis_data()
    {
        QTest::addColumn<bool>("zoomMode");
        QTest::addColumn<bool>("xAxis");
        QTest::newRow("scroll X") << false << true;
        QTest::newRow("scroll Y") << false << false;
        QTest::newRow("zoom X") << true << true;
        QTest::newRow("zoom Y") << true << false;
    }

    void draggingAnAxis()
    {
        QFETCH(bool, zoomMode);
        QFETCH(bool, xAxis);
        Charts c;
        c.open();
        if (zoomMode)
            c.chart->sbZoomAxesMode->click();
        // Scroll mode is checked by default, and clicking zoom mode unchecks it.
        QVERIFY(c.chart->sbScrollAxesMode->isChecked() != zoomMode);
        // Starting ten pixels outside the axis rect lands on the tick labels: below the rect for
        // X, to its left for Y.
        const QRect area = c.plot()->axisRect()->rect();
        // On the axis's labels, then 40 pixels towards larger values.
        const QPoint from = xAxis ? QPoint(area.center().x(), area.bottom() + 10)
                                  : QPoint(area.left() - 10, area.center().y());
        // Screen Y grows downwards, so larger Y values lie 40 pixels up.
        const QPoint to = from + (xAxis ? QPoint(40, 0) : QPoint(0, -40));
        const QCPRange before = xAxis ? c.chart->xRange() : c.chart->yRange();
        drag(c.plot(), from, to);
        const QCPRange after = xAxis ? c.chart->xRange() : c.chart->yRange();
        const QCPRange other = xAxis ? c.chart->yRange() : c.chart->xRange();
        if (zoomMode) {
            QCOMPARE(after.center(), before.center());
            // The centre stays where it was, and the span shrinks by exp(-0.4), about 0.670, for
            // the 40 pixels.
            QVERIFY(qAbs(after.size() - before.size() * std::exp(-0.4)) < 1e-9);
        } else {
            QCOMPARE(after.size(), before.size());
            const double pixels = xAxis ? area.width() : area.height();
            // The span stays, and lower drops by 40 × size / pixels, the dragged distance in data
            // units, so the data follows the mouse.
            QVERIFY(qAbs(after.lower - (before.lower - 40 * before.size() / pixels)) < 1e-9);
        }
        // The axis that was not dragged keeps its default: Y 0..100 when X was dragged, X 0..50
        // when Y was.
        compareRange(other, xAxis ? 0 : 0, xAxis ? 100 : 50); // the other axis stays
        QVERIFY(!c.chart->tracking());
    }

    void zoomBoxBecomesTheView()
    {
        Charts c;
        c.open();
        c.chart->sbZoomRectange->click();
        // The box from (10, 80) to (30, 20) becomes the view; the tolerances absorb the rounding
        // of its corners to whole pixels.
        drag(c.plot(), c.pixel(10, 80), c.pixel(30, 20));
        QVERIFY(qAbs(c.chart->xRange().lower - 10) < 0.2);
        QVERIFY(qAbs(c.chart->xRange().upper - 30) < 0.2);
        QVERIFY(qAbs(c.chart->yRange().lower - 20) < 0.5);
        QVERIFY(qAbs(c.chart->yRange().upper - 80) < 0.5);
        QVERIFY(!c.chart->tracking());

        c.chart->sbZoomRectange->click(); // off: a drag on the data area changes nothing
        const QCPRange x = c.chart->xRange();
        drag(c.plot(), c.pixel(12, 70), c.pixel(20, 30));
        // QCPRange compares with ==, so the range must be exactly unchanged.
        QCOMPARE(c.chart->xRange(), x);
    }

    void markerReadouts()
    {
        Charts c;
        // Channel 1 at X 0.5 .. 3.0: 0, 10, 20, 30, 40, 50 V.
        c.readings({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}});
        c.open();
        // A fixed X range of 0..4 puts the 50 % and 60 % marker positions at 2.0 and 2.4.
        c.plot()->xAxis->setRange(0, 4);

        c.chart->sbVerMarker->click(); // two horizontal lines at 50 % and 60 % of Y 0..100
        QCOMPARE(c.chart->markerPosition(0), QPointF(50, 60));
        // The two lines at Y 50 and 60 are 10 apart, shown with three decimals.
        QCOMPARE(c.chart->markerReadout(0), QString("ΔY = 10.000"));
        c.chart->sbHorMarker->click(); // two vertical lines at 50 % and 60 % of X 0..4
        QCOMPARE(c.chart->markerReadout(1), QString("ΔX = 0.400"));
        c.chart->sbXYMarker->click(); // cross hair at X 2: Channel 1's point there
        // X 2.0 is the fourth reading, with value 30; the readout snaps to a point of the first
        // channel.
        QCOMPARE(c.chart->markerReadout(2), QString("X = 2.0, Y = 30.000"));
        c.chart->setMarkerPosition(2, QPointF(2.7, 0)); // nearest point is X 2.5
        QCOMPARE(c.chart->markerReadout(2), QString("X = 2.5, Y = 40.000"));

        // The upper line of marker 1 dragged to Y 75 with the mouse.
        c.plot()->replot(QCustomPlot::rpImmediateRefresh);
        // The replot above updates the pixel mapping after X was set by hand; grabbing at Y 60
        // picks the upper line, which then stands 75 - 50 = 25 above the lower one.
        drag(c.plot(), c.pixel(1, 60), c.pixel(1, 75));
        QVERIFY(qAbs(c.chart->markerPosition(0).y() - 75) < 0.5);
        QVERIFY(c.chart->markerReadout(0).startsWith("ΔY = 2")); // about 25
        QCOMPARE(c.chart->xRange().lower, 0.0);                  // a line drag is no axis drag

        c.chart->sbVerMarker->click();
        QCOMPARE(c.chart->markerReadout(0), QString());
    }

    void limitLinesAreDraggedWithTheMouse()
    {
        Charts c;
        c.open();
        QVERIFY(!c.chart->limitsShown());
        c.chart->sbLimit->click();
        QVERIFY(c.chart->limitsShown());
        // The two limit lines start at 75 and 50; the drag at Y 50 grabs the lower one and leaves
        // the upper one in place.
        QCOMPARE(c.chart->limitValue(0), 75.0);
        QCOMPARE(c.chart->limitValue(1), 50.0);
        drag(c.plot(), c.pixel(25, 50), c.pixel(25, 30));
        QVERIFY(qAbs(c.chart->limitValue(1) - 30) < 0.5);
        QCOMPARE(c.chart->limitValue(0), 75.0);
        c.chart->sbLimit->click();
        QVERIFY(!c.chart->limitsShown());
    }

    void legendShowsMaxMinMean()
    {
        Charts c;
        c.readings({{1, 2, 0}, {4, 2, 0}, {7, 2.5, 0}});
        c.open();
        // Row 0 holds the column headings; each channel's row holds its title, maximum, minimum
        // and mean, each with three decimals.
        QCOMPARE(c.chart->legendText(0, 0), QString("Title"));
        QCOMPARE(c.chart->legendText(0, 3), QString("Mean"));
        QCOMPARE(c.chart->legendText(1, 0), QString("Voltage"));
        QCOMPARE(c.chart->legendText(1, 1), QString("7.000"));
        QCOMPARE(c.chart->legendText(1, 2), QString("1.000"));
        QCOMPARE(c.chart->legendText(1, 3), QString("4.000"));
        // The second channel's mean is (2 + 2 + 2.5) / 3 = 2.1667, shown as 2.167.
        QCOMPARE(c.chart->legendText(2, 3), QString("2.167"));
        c.readings({{-2, 2, 0}});
        QCOMPARE(c.chart->legendText(1, 2), QString("-2.000"));
        c.chart->sbClear->click();
        // After Clear the first channel has no points, so its statistics cells are empty.
        QCOMPARE(c.chart->legendText(1, 1), QString());
    }

    void savedPlotLoadsBackIntoTheSamePoints()
    {
        Charts c;
        QTemporaryDir dir;
        c.readings({{1.1, 2, 3}, {4, 5.55, 6}});
        c.open();
        c.saveChoice = dir.filePath("a.plt");
        c.chart->sbSaveData->click();
        // Each line holds X and Y of the three channels, separated by tabs; numbers take their
        // shortest form, 0.5 and 1.1, not fixed decimals.
        QCOMPARE(
            contentsOf(c.saveChoice),
            QByteArray("Voltage(X)\tVoltage(Y)\tVoltage(X)\tVoltage(Y)\tVoltage(X)\tVoltage(Y)\n"
                       "0.5\t1.1\t0.5\t2\t0.5\t3\n"
                       "1\t4\t1\t5.55\t1\t6\n"));

        c.chart->sbClear->click();
        c.openChoice = c.saveChoice;
        c.chart->sbLoadData->click();
        QVERIFY2(c.errors.isEmpty(), qPrintable(c.errors.join('\n')));
        QCOMPARE(c.chart->pointCount(0), 2);
        QCOMPARE(c.chart->point(1, 1), QPointF(1.0, 5.55));
        // Loaded points form traces of their own, apart from the small plot's history, which keeps
        // its two readings.
        QVERIFY(!c.chart->sharesHistory(1));
        QCOMPARE(c.small.pointCount(0), 2); // the small plot never sees the file
        // After a load the view fits the loaded X values, from 0.5 to 1.0.
        compareRange(c.chart->xRange(), 0.5, 1.0);
    }

    void failedFilesLeaveThePlotAsItWas()
    {
        Charts c;
        QTemporaryDir dir;
        c.readings({{1, 2, 3}});
        c.open();

        c.openChoice = dir.filePath("bad.plt");
        writeTestFile(c.openChoice,
                      "Voltage(X)\tVoltage(Y)\tVoltage(X)\tVoltage(Y)\tVoltage(X)\tVoltage(Y)\n"
                      "1\t2\t1\t2\t1\t2\n"
                      "2\t3\t2\tx\t2\t3\n");
        c.chart->sbLoadData->click();
        QCOMPARE(
            c.errors.value(0),
            QString("Error Loading Data - \"%1\" line 3: \"x\" is not a number").arg(c.openChoice));
        // The bad third line rejects the whole file, so the one reading from before stays.
        QCOMPARE(c.chart->pointCount(0), 1);
        QCOMPARE(c.chart->point(0, 0), QPointF(0.5, 1));

        c.saveChoice = dir.filePath("missing/a.plt");
        c.chart->sbSaveData->click();
        QVERIFY(c.errors.value(1).startsWith("Error Saving Data - Cannot create file"));

        c.saveChoice.clear(); // cancelled dialogs do nothing
        c.openChoice.clear();
        c.chart->sbSaveData->click();
        c.chart->sbLoadData->click();
        c.chart->sbSave->click();
        QCOMPARE(c.errors.size(), 2);
    }

    void imagesInTheTypeOfTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("bmp") << "p.bmp" << QByteArray("BM");
        QTest::newRow("jpg") << "p.jpg" << QByteArray("\xFF\xD8\xFF");
        QTest::newRow("png") << "p.png" << QByteArray("\x89PNG");
        QTest::newRow("svg") << "p.svg" << QByteArray("<?xml");
        QTest::newRow("pdf") << "p.pdf" << QByteArray("%PDF");
    }

    void imagesInTheTypeOfTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        Charts c;
        QTemporaryDir dir;
        c.readings({{1, 2, 3}, {4, 5, 6}});
        c.open();
        c.saveChoice = dir.filePath(name);
        c.chart->sbSave->click();
        QVERIFY2(c.errors.isEmpty(), qPrintable(c.errors.join('\n')));
        // Only the first bytes are compared: the signature each format begins with.
        QVERIFY(contentsOf(c.saveChoice).startsWith(start));
    }

    void imageOfUnknownTypeIsRefused()
    {
        Charts c;
        QTemporaryDir dir;
        c.open();
        c.saveChoice = dir.filePath("p.emf");
        c.chart->sbSave->click();
        QCOMPARE(c.errors.value(0),
                 QString("Error Saving Data - \"%1\" has no image type (bmp, jpg, png, svg or pdf)")
                     .arg(c.saveChoice));
        // The refusal leaves no file behind.
        QVERIFY(!QFile::exists(c.saveChoice));
    }

    void printsThroughTheDialog()
    {
        Charts c;
        QTemporaryDir dir;
        c.readings({{1, 2, 3}});
        c.open();
        QString docName;
        QString target = dir.filePath("page.pdf");
        // The hook acts as the user: it records the document name, sends the output to a PDF at
        // target and runs the paint callback; target is captured by reference, so the second print
        // follows its new value.
        c.printDialog = [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
            docName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            paint(printer);
        };
        c.chart->sbPrint->click();
        QCOMPARE(docName, QString("Untitled"));
        QVERIFY(c.errors.isEmpty());
        QVERIFY(contentsOf(target).startsWith("%PDF"));

        target = dir.filePath("missing/page.pdf");
        c.chart->sbPrint->click();
        // A target in a folder that does not exist makes the print fail with this message.
        QCOMPARE(c.errors.value(0), QString("Error Printing : cannot write \"%1\"").arg(target));
    }

    // Captions come from the text store each time the window is shown.
    void textsAreTakenOnEveryShow()
    {
        Charts c;
        c.open();
        QCOMPARE(c.chart->windowTitle(), QString("VoltagePlot"));
        QCOMPARE(c.chart->sbZoomOut->toolTip(), QString("Zoom out"));
        QCOMPARE(c.chart->sbLoadData->toolTip(), QString("Load plot from file"));
        QCOMPARE(c.chart->SelectCH[2]->text(), QString("Select CH3"));
        QCOMPARE(c.chart->hintText->text(), QString("Move X/Y-Axes to zoom or scroll plot"));
        QCOMPARE(c.plot()->xAxis->label(), QString("Time(S)"));
        c.chart->close();
        // Entries 93 and 72 are the texts the test then expects on the zoom out tooltip and the
        // cancel button; changing them while the window is closed shows that the next open reads
        // the store again.
        c.texts.Texts[93] = "Vergrößern";
        c.texts.Texts[72] = "Abbrechen";
        c.open();
        QCOMPARE(c.chart->sbZoomOut->toolTip(), QString("Vergrößern"));
        QCOMPARE(c.chart->cancelButton->text(), QString("Abbrechen"));
        c.chart->cancelButton->click();
        QVERIFY(!c.chart->isVisible());

        // The current chart reads the same store under its own title and starts on Y 0..30;
        // setYSpan sets the top and keeps 0 as the bottom.
        TFormCurrentLargeChart current(c.texts);
        QCOMPARE(current.windowTitle(), QString("CurrentPlot"));
        compareRange(current.yRange(), 0, 30);
        current.setYSpan(3.5);
        compareRange(current.yRange(), 0, 3.5);
        current.setYSpan(0); // no power type yet: the span stays
        compareRange(current.yRange(), 0, 3.5);
    }
};

QTEST_MAIN(TestLargeChart)
#include "tst_largechart.moc"
