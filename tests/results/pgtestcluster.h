#pragma once

// The throwaway PostgreSQL clusters of the results tests (tests/results/pgcluster).

#include "settings/resultssettings.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

struct TestCluster
{
    QString dir; // where cluster.env lies
    QString socketFolder;
    int port = 0;

    bool valid() const { return port > 0; }

    // The server over its Unix socket as the trusted superuser.
    ResultsSettings settings(const QString& database = QStringLiteral("voltaris")) const
    {
        ResultsSettings s;
        s.engine = ResultsSettings::Engine::PostgreSQL;
        s.host = socketFolder;
        s.port = port;
        s.database = database;
        s.user = QStringLiteral("voltaris");
        return s;
    }

    static TestCluster read(const QString& dir)
    {
        TestCluster cluster{dir, {}, 0};
        QFile file(dir + QStringLiteral("/cluster.env"));
        if (!file.open(QIODevice::ReadOnly))
            return cluster;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("PGHOST="))
                cluster.socketFolder = QString::fromUtf8(line.mid(7));
            else if (line.startsWith("PGPORT="))
                cluster.port = line.mid(7).toInt();
        }
        return cluster;
    }

    // Runs "pgcluster COMMAND dir"; true when it succeeded within a minute.
    static bool control(const QString& command, const QString& dir)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(VOLTARIS_PGCLUSTER), {command, dir});
        return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit &&
               script.exitCode() == 0;
    }
};

// The connection a test opens as the cluster's superuser, to look behind the store's back.
inline const QString adminName = QStringLiteral("admin");

// The first column of what sql selects on the admin connection, or one "error: ..." line.
inline QStringList adminColumn(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(adminName));
    if (!query.exec(sql))
        return {"error: " + query.lastError().text()};
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}
