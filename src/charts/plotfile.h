#pragma once

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <qcustomplot.h>

// The .plt plot data file of the large chart windows: a text table with two tab-separated
// columns per channel, headed "<title>(X)" and "<title>(Y)", then one line per point index up to
// the longest channel, with empty cells where a channel has no point at that index. Numbers are
// written in the shortest form that reads back to the same double, '.' as decimal point.
namespace PlotFile {

struct Channel
{
    QString title;
    QSharedPointer<const QCPGraphDataContainer> data;
};

// Refused when larger: a week of three channels is about 60 MB.
constexpr qint64 MaxFileBytes = 256 * 1024 * 1024;
// Per channel: four weeks of one reading every 500 ms.
constexpr qsizetype MaxPointsPerChannel = 4 * 1'209'600;

QByteArray toText(const QList<Channel>& channels);

// Reads text in the layout toText writes, tab- or comma-separated (the header line decides), with
// LF or CRLF line ends. Returns one sorted container per channel. Throws VoltarisError whose
// message names the line and what is wrong with it; nothing is returned half-read.
QList<QSharedPointer<QCPGraphDataContainer>> fromText(const QByteArray& text, int channelCount);

// Writes aside and renames; throws VoltarisError naming the file.
void save(const QString& path, const QList<Channel>& channels);
// Throws VoltarisError naming the file, and the line where the layout is broken.
QList<QSharedPointer<QCPGraphDataContainer>> load(const QString& path, int channelCount);

} // namespace PlotFile
