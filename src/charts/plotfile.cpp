/*
 * Converts channels of graph points to a tab-separated table and back, and keeps that table in a
 * file. toText writes a header of "(X)" and "(Y)" column pairs, then one row per point index.
 * fromText walks the bytes with a line cursor, checks the header, then checks each row pair by
 * pair, and hands over one container per channel. save and load add the atomic write, the
 * whole-file read, a size limit and the path in front of messages. Every refusal is a
 * VoltarisError that names the line.
 */
#include "charts/plotfile.h"

#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <string_view>

namespace PlotFile {

namespace {

// With no format or precision given, to_chars writes the shortest digits that read back to the
// same double, always with '.' whatever the locale. The longest such form is about 24 characters,
// so it fits the buffer.
void appendNumber(QByteArray& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

// Strips spaces and carriage returns from both ends but not tabs, which may be the separator.
// Dropping '\r' is what lets CRLF lines read, since lines are cut at '\n' only. Example: " 1.5\r"
// becomes "1.5".
std::string_view trimmed(std::string_view cell)
{
    while (!cell.empty() && (cell.front() == ' ' || cell.front() == '\r'))
        cell.remove_prefix(1);
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\r'))
        cell.remove_suffix(1);
    return cell;
}

// Splits one line into its cells; a line always has at least one.
void splitCells(std::string_view line, char separator, std::vector<std::string_view>& cells)
{
    // Every separator starts a new cell, so "a\t\tb" gives "a", "" and "b". A trailing separator
    // gives a trailing empty cell, and an empty line gives one empty cell.
    cells.clear();
    for (;;) {
        const size_t end = line.find(separator);
        cells.push_back(trimmed(line.substr(0, end)));
        if (end == std::string_view::npos)
            return;
        line.remove_prefix(end + 1);
    }
}

QString quoted(std::string_view cell)
{
    constexpr size_t Shown = 40;
    QString text = QString::fromUtf8(cell.data(), qsizetype(std::min(cell.size(), Shown)));
    if (cell.size() > Shown)
        text += QStringLiteral("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

[[noreturn]] void refuse(qsizetype lineNumber, const QString& reason)
{
    throw VoltarisError(QStringLiteral("line %1: %2").arg(lineNumber).arg(reason));
}

// from_chars does not take a leading '+', so one is skipped first. The whole cell must be read, so
// "1.5x" is refused, and the value must be finite, which turns away "inf" and "nan" that
// from_chars accepts.
double number(std::string_view cell, qsizetype lineNumber)
{
    double value = 0;
    const char* begin = cell.data();
    const char* end = begin + cell.size();
    if (!cell.empty() && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        refuse(lineNumber, QStringLiteral("%1 is not a number").arg(quoted(cell)));
    return value;
}

} // namespace

QByteArray toText(const QList<Channel>& channels)
{
    QByteArray out;
    int longest = 0;
    for (const Channel& channel : channels)
        longest = std::max(longest, channel.data ? channel.data->size() : 0);
    // About 14 characters per number are typical for readings and seconds.
    out.reserve(qsizetype(longest + 1) * channels.size() * 30);

    for (qsizetype c = 0; c < channels.size(); ++c) {
        if (c > 0)
            out.append('\t');
        const QByteArray title = channels[c].title.toUtf8();
        out.append(title).append("(X)\t").append(title).append("(Y)");
    }
    out.append('\n');
    // A channel with no point at row i still gets its separator plus one more tab, that is two
    // empty cells, so every row keeps two cells per channel. Example: with two points in channel 1
    // and one in channel 2, row two is "x\ty\t\t".
    for (int i = 0; i < longest; ++i) {
        for (qsizetype c = 0; c < channels.size(); ++c) {
            if (c > 0)
                out.append('\t');
            const auto& data = channels[c].data;
            if (data && i < data->size()) {
                const QCPGraphData& point = *(data->constBegin() + i);
                appendNumber(out, point.key);
                out.append('\t');
                appendNumber(out, point.value);
            } else {
                out.append('\t');
            }
        }
        out.append('\n');
    }
    return out;
}

QList<QSharedPointer<QCPGraphDataContainer>> fromText(const QByteArray& text, int channelCount)
{
    const std::string_view all(text.constData(), size_t(text.size()));
    const int columns = 2 * channelCount;
    std::vector<std::string_view> cells;
    cells.reserve(size_t(columns) + 1);

    size_t position = 0;
    qsizetype lineNumber = 0;
    // Hands out the next line without its '\n' and counts it. A final '\n' yields no extra empty
    // line, because the cursor then stands at the end.
    auto nextLine = [&](std::string_view& line) {
        if (position >= all.size())
            return false;
        const size_t end = all.find('\n', position);
        line = all.substr(position, end == std::string_view::npos ? end : end - position);
        position = end == std::string_view::npos ? all.size() : end + 1;
        ++lineNumber;
        return true;
    };

    std::string_view line;
    if (!nextLine(line) || trimmed(line).empty())
        throw VoltarisError(QStringLiteral("line 1: the header line is missing"));
    // The header alone decides the separator for every following line: a tab anywhere in it means
    // tabs, otherwise commas.
    const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
    splitCells(line, separator, cells);
    if (qsizetype(cells.size()) != columns)
        refuse(1, QStringLiteral("the header has %1 columns, expected %2 (X and Y of %3 channels)")
                      .arg(cells.size())
                      .arg(columns)
                      .arg(channelCount));
    // Only the suffixes are checked, alternating (X) and (Y); the title before them may be
    // anything, even empty.
    for (int column = 0; column < columns; ++column) {
        const std::string_view suffix = column % 2 == 0 ? "(X)" : "(Y)";
        const std::string_view cell = cells[size_t(column)];
        if (cell.size() < suffix.size() || cell.substr(cell.size() - suffix.size()) != suffix)
            refuse(1, QStringLiteral("column %1 is headed %2, expected a title followed by %3")
                          .arg(column + 1)
                          .arg(quoted(cell))
                          .arg(QString::fromLatin1(suffix.data(), qsizetype(suffix.size()))));
    }

    QList<QVector<QCPGraphData>> points(channelCount);
    // A rough count of lines, so a week does not grow the vectors twenty times over.
    const qsizetype expected = std::min<qsizetype>(text.count('\n') + 1, MaxPointsPerChannel);
    for (auto& channel : points)
        channel.reserve(expected);
    // A channel whose two cells are both empty has ended, and any later point of it is refused, so
    // short channels may leave empty cells only at the bottom.
    std::vector<bool> ended(size_t(channelCount), false);
    bool blankSeen = false;
    qsizetype blankLine = 0;
    while (nextLine(line)) {
        if (trimmed(line).empty()) {
            if (!blankSeen)
                blankLine = lineNumber;
            blankSeen = true;
            continue;
        }
        if (blankSeen)
            refuse(blankLine, QStringLiteral("an empty line lies between the points"));
        splitCells(line, separator, cells);
        if (qsizetype(cells.size()) != columns)
            refuse(lineNumber,
                   QStringLiteral("%1 columns, expected %2").arg(cells.size()).arg(columns));
        for (int c = 0; c < channelCount; ++c) {
            const std::string_view x = cells[size_t(2 * c)];
            const std::string_view y = cells[size_t(2 * c + 1)];
            if (x.empty() && y.empty()) {
                ended[size_t(c)] = true;
                continue;
            }
            // A cell of a pair without its partner is refused, and the message names the present
            // cell first: an empty X gives "has Y without X".
            if (x.empty() || y.empty())
                refuse(lineNumber, QStringLiteral("channel %1 has %2 without %3")
                                       .arg(c + 1)
                                       .arg(x.empty() ? "Y" : "X", x.empty() ? "X" : "Y"));
            if (ended[size_t(c)])
                refuse(
                    lineNumber,
                    QStringLiteral("channel %1 has a point after an empty line of it").arg(c + 1));
            if (points[c].size() >= MaxPointsPerChannel)
                refuse(lineNumber, QStringLiteral("more than %1 points in channel %2")
                                       .arg(MaxPointsPerChannel)
                                       .arg(c + 1));
            // X is parsed before Y, so when both are wrong, the X cell is the one reported.
            const double key = number(x, lineNumber);
            points[c].append(QCPGraphData(key, number(y, lineNumber)));
        }
    }

    QList<QSharedPointer<QCPGraphDataContainer>> containers;
    for (const auto& channel : points) {
        // The order check lets set() skip sorting when the keys already ascend; otherwise set()
        // sorts them.
        auto container = QSharedPointer<QCPGraphDataContainer>::create();
        const bool sorted =
            std::is_sorted(channel.begin(), channel.end(), qcpLessThanSortKey<QCPGraphData>);
        container->set(channel, sorted);
        containers.append(container);
    }
    return containers;
}

void save(const QString& path, const QList<Channel>& channels)
{
    writeFileAtomically(path, toText(channels));
}

QList<QSharedPointer<QCPGraphDataContainer>> load(const QString& path, int channelCount)
{
    const QFileInfo info(path);
    // The size is checked before reading, so an oversized file is never read in. A file that does
    // not exist passes this check and is left to readWholeFile.
    if (info.exists() && info.size() > MaxFileBytes)
        throw VoltarisError(QStringLiteral("\"%1\" is larger than %2 MB")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(MaxFileBytes / (1024 * 1024)));
    const QByteArray text = readWholeFile(path);
    try {
        return fromText(text, channelCount);
    } catch (const VoltarisError& error) {
        throw VoltarisError(
            QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(path), error.message()));
    }
}

} // namespace PlotFile
