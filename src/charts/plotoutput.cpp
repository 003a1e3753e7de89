/*
 * Draws a QCustomPlot at its present widget size into a file's bytes, onto a printer, or through
 * the standard dialogs. imageBytes picks the output by the file's extension and encodes into
 * memory, so saveImage can hand the bytes to the atomic writer. print scales the plot onto a page.
 * printPlot gives a painting callback to a replaceable dialog function, keeps the first failure of
 * its possibly repeated calls, and throws it once the dialog is done.
 */
#include "charts/plotoutput.h"

#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgGenerator>

#include <qcustomplot.h>

namespace PlotOutput {

QString imageFilter()
{
    return QStringLiteral("Bitmap (*.bmp);;JPEG File (*.jpg);;PNG (*.png);;"
                          "Scalable Vector Graphics (*.svg);;PDF (*.pdf)");
}

QByteArray imageBytes(QCustomPlot* plot, const QString& fileName)
{
    // The extension is compared in lower case, so "plot.PNG" is written as PNG.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const int width = plot->width();
    const int height = plot->height();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);

    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        // A view box equal to the size makes one SVG unit one plot pixel.
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setTitle(QStringLiteral("Untitled"));
        QCPPainter painter;
        if (!painter.begin(&svg))
            throw VoltarisError(QStringLiteral("the SVG picture could not be drawn"));
        plot->toPainter(&painter, width, height);
        painter.end();
        return bytes;
    }
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QStringLiteral("Untitled"));
        // A page size in points, together with 72 dots per inch and no margins, makes one plot
        // pixel one point: an 800 × 600 plot gives an 800 × 600 pt page.
        pdf.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
        pdf.setPageMargins(QMarginsF());
        pdf.setResolution(72);
        QCPPainter painter;
        if (!painter.begin(&pdf))
            throw VoltarisError(QStringLiteral("the PDF document could not be drawn"));
        plot->toPainter(&painter, width, height);
        painter.end();
        return bytes;
    }
    // An unknown extension is refused before anything is drawn.
    QByteArray format;
    if (suffix == QLatin1String("bmp"))
        format = "BMP";
    else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        format = "JPEG";
    else if (suffix == QLatin1String("png"))
        format = "PNG";
    else
        throw VoltarisError(
            QStringLiteral("\"%1\" has no image type (bmp, jpg, png, svg or pdf)").arg(fileName));
    QImageWriter writer(&buffer, format);
    if (!writer.write(plot->toPixmap(width, height).toImage()))
        throw VoltarisError(writer.errorString());
    return bytes;
}

void saveImage(QCustomPlot* plot, const QString& path)
{
    writeFileAtomically(path, imageBytes(plot, path));
}

void print(QCustomPlot* plot, QPrinter& printer)
{
    QCPPainter painter;
    if (!painter.begin(&printer)) {
        const QString target = printer.outputFileName();
        throw VoltarisError(
            target.isEmpty()
                ? QStringLiteral("the printer \"%1\" cannot be used").arg(printer.printerName())
                : QStringLiteral("cannot write \"%1\"").arg(target));
    }
    const QRect page = painter.viewport();
    // The smaller of the two ratios fits both sides with proportions kept. A 9000 × 6000 page and
    // a 900 × 500 plot give min(10, 12) = 10, drawing 9000 × 5000.
    const double scale =
        std::min(double(page.width()) / plot->width(), double(page.height()) / plot->height());
    // Each setMode call sets one flag, so both vectorized drawing and no caching end up on.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.scale(scale, scale);
    plot->toPainter(&painter, plot->width(), plot->height());
    painter.end();
}

namespace {

// A name typed without extension takes the one in the chosen filter. With "PNG (*.png)", the text
// from the '.' up to the ')' is added, so "Untitled" becomes "Untitled.png". Names with an
// extension, empty names, and filters without "*." stay as they are.
QString withSuffix(QString path, const QString& selectedFilter)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    const qsizetype star = selectedFilter.indexOf(QLatin1String("*."));
    if (star >= 0)
        path +=
            selectedFilter.mid(star + 1, selectedFilter.indexOf(QLatin1Char(')'), star) - star - 1);
    return path;
}

} // namespace

QString chooseFile(QWidget* parent, bool save, const QString& folder, const QString& filter)
{
    const QFileDialog::AcceptMode mode = save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    if (mode == QFileDialog::AcceptSave)
        dialog.selectFile(QStringLiteral("Untitled"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return withSuffix(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter());
}

void printWithPreview(QWidget* parent, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog preview(&printer, parent);
    // The preview asks for pages through paintRequested. Capturing paint by reference holds
    // because exec() blocks until the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* target) { paint(*target); });
    preview.exec();
}

void printPlot(QCustomPlot* plot, const PrintDialog& dialog)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Untitled"));
    printer.setPageOrientation(QPageLayout::Landscape);
    // The preview paints more than once; the first failure is the one reported.
    QString failure;
    dialog(printer, [plot, &failure](QPrinter& target) {
        try {
            print(plot, target);
        } catch (const VoltarisError& error) {
            if (failure.isEmpty())
                failure = error.message();
        }
    });
    if (!failure.isEmpty())
        throw VoltarisError(failure);
}

} // namespace PlotOutput
