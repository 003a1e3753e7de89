#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where the GO/NG results are kept: the SQLite file of the program folder (the default, with
// nothing to set up) or a PostgreSQL server that several stations share. Held in Results.ini
// beside Config.dat. A password is never part of it: it comes from the user's ~/.pgpass or from
// a prompt that keeps it for the session only.
struct ResultsSettings
{
    enum class Engine
    {
        SQLite,
        PostgreSQL
    };

    Engine engine = Engine::SQLite;
    QString host = QStringLiteral("localhost"); // a name, an address, or a Unix socket folder
    int port = 5432;                            // 1 to 65535
    QString database = QStringLiteral("voltaris");
    QString user; // empty: the operating system's user name

    // "host:port/database", the way error messages name the server.
    QString serverName() const;

    // Reads "key=value" lines (engine, host, port, database, user); blank lines, lines starting
    // with ';' or '#' and "[section]" lines are skipped, unknown keys ignored, missing keys keep
    // their defaults. Throws VoltarisError naming the file and quoting a bad value.
    static ResultsSettings fromText(const QByteArray& text, const QString& fileName);
    QByteArray toText() const;

    bool operator==(const ResultsSettings&) const = default;
};

inline constexpr const char* ResultsSettingsFileName = "Results.ini";

// nullopt when the file does not exist; read and format errors throw VoltarisError naming it.
std::optional<ResultsSettings> loadResultsSettings(const QString& path);
// Written aside and renamed over the old file.
void saveResultsSettings(const QString& path, const ResultsSettings& settings);
