#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QCustomPlot;
class QPrinter;
class QWidget;

// Pictures of a chart: image files and printed pages.
namespace PlotOutput {

// The save dialog's types, in its order. The type written follows the chosen file's extension.
QString imageFilter();

// The plot at its present size, encoded as the extension of fileName says: .bmp, .jpg/.jpeg,
// .png, .svg or .pdf. Throws VoltarisError for another extension or a failed encoding.
QByteArray imageBytes(QCustomPlot* plot, const QString& fileName);
// imageBytes, written aside and renamed; throws VoltarisError naming the file.
void saveImage(QCustomPlot* plot, const QString& path);

// Draws the plot on one page of printer, fitted to the page with its proportions kept. Throws
// VoltarisError with the reason when the printer cannot be painted on.
void print(QCustomPlot* plot, QPrinter& printer);

// Runs the print dialog with its preview for printer; paint draws the page on a printer.
using PrintDialog =
    std::function<void(QPrinter& printer, const std::function<void(QPrinter&)>& paint)>;

// "Print plot": a high-resolution landscape printer with the document name "Untitled", handed
// to dialog. Throws VoltarisError with the reason when the page could not be painted.
void printPlot(QCustomPlot* plot, const PrintDialog& dialog);

// The ordinary dialogs behind the windows' replaceable hooks.
void printWithPreview(QWidget* parent, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint);
// A save (default name "Untitled"; a name without extension takes the chosen type's) or open
// dialog in folder; empty when cancelled.
QString chooseFile(QWidget* parent, bool save, const QString& folder, const QString& filter);

} // namespace PlotOutput
