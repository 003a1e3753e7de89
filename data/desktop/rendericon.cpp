// Build tool: renders the program's SVG icon into the PNG sizes of the icon theme.
// Usage: voltaris-rendericon <icon.svg> <output folder> <size>...; writes
// <output folder>/<size>x<size>/<icon name>.png for each size.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // At least one size must follow the SVG and the folder; usage errors exit with 2, file errors
    // with 1.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: voltaris-rendericon <icon.svg> <output folder> <size>...\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s is not a valid SVG file\n", qPrintable(args.at(1)));
        return 1;
    }
    // completeBaseName drops only the last suffix: a.b.svg gives a.b.png.
    const QString name = QFileInfo(args.at(1)).completeBaseName() + QStringLiteral(".png");
    for (const QString& sizeText : args.mid(3)) {
        // toInt gives 0 for text that is not a number, so such text is refused like a size of 0;
        // images already written for earlier sizes stay.
        const int size = sizeText.toInt();
        if (size <= 0) {
            std::fprintf(stderr, "%s is not an icon size\n", qPrintable(sizeText));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        // With folder out and size 48 this is out/48x48, the size filling both %2 places.
        const QString folder = QStringLiteral("%1/%2x%2").arg(args.at(2)).arg(size);
        const QString path = folder + u'/' + name;
        if (!QDir().mkpath(folder) || !image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
