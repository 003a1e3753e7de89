#pragma once

#include "charts/ivcurve.h"
#include "charts/plotoutput.h"

#include <QDialog>

#include <functional>

class Clock;
class LivePlot;
class PlotNavigator;
class QAction;
class QCustomPlot;
class QCPCurve;
class QPushButton;
class QToolBar;
class TLoadSource;

// The scan "Plot" window: the three channels' measured voltages against time while it is
// shown, and the I-V curve of the last scan (the selected channel's measured current against
// the voltage sent). Created once at start and shown non-modally; "Cancel" only hides it.
class TFormScanVoltage : public QDialog
{
    Q_OBJECT
public:
    TFormScanVoltage(Clock& clock, const TLoadSource& texts, QWidget* parent = nullptr);

    // One voltages reply: channels 1 to 3, in V, at the clock's present time.
    void addVoltages(double v1, double v2, double v3);
    // Height of the voltage axis in V, from its present bottom; not positive is ignored.
    void setYSpan(double volts);

    // The scan, as the main window sees it: a sweep starts at its first point and ends when it
    // finishes or is stopped; amperes is the scanned channel's measured current.
    void beginSweep();
    void scanVoltageSent(double volts);
    void scanCurrentMeasured(double amperes);
    void endSweep();
    const IvCurve& ivCurve() const { return m_ivCurve; }

    LivePlot* iPlotScanVoltage = nullptr;
    QCustomPlot* iPlotIvCurve = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* scrollAxesAction = nullptr;    // "Scroll axes mode", down at start
    QAction* zoomAxesAction = nullptr;      // "Zoom axes mode"
    QAction* zoomOutAction = nullptr;       // "Zoom out": halves the spans
    QAction* zoomInAction = nullptr;        // "Zoom in": doubles the spans
    QAction* zoomRectangleAction = nullptr; // "Zoom rectange"
    QAction* autoScaleAction = nullptr;     // "Auto scale"
    QAction* printAction = nullptr;         // "Print plot"
    QAction* saveImageAction = nullptr;     // "Save plot to bmp"
    QPushButton* cancelButton = nullptr;    // "Cancel"
    PlotNavigator* navigator = nullptr;

    // The dialogs, replaceable for tests; an empty path means cancelled.
    std::function<QString(const QString& folder, const QString& filter)> chooseSaveFile;
    std::function<void(const QString& message)> showError;
    PlotOutput::PrintDialog runPrintDialog;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyLanguageTexts();
    void replotIvCurve();
    void saveImage();
    void printPlot();

    const TLoadSource& m_texts;
    IvCurve m_ivCurve;
    QCPCurve* m_ivTrace = nullptr;
};
