#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// How one family of supplies is spoken to: its command texts, line ends, how its answers are
// read and its timing. Read from the dialect file of the program folder (Dialects.txt).
struct Dialect
{
    enum class OutputAnswer
    {
        OnOff, // ON/OFF or 1/0
        Integer, // non-zero is on
        Bit, // bit outputBit of an integer
    };

    QString name;
    QStringList models;
    QByteArray writeEnd = "\n";
    QByteArray readEnd = "\n";
    // Command texts with {ch}, {v} and {a}; empty where the supply lacks the command.
    QString identity;
    QString selectChannel;
    QString queryChannel;
    QString setVoltage;
    QString setCurrent;
    QString setBoth;
    QString outputOn;
    QString outputOff;
    QString queryOutput;
    QString queryVoltage;
    QString queryCurrent;
    QString measureVoltage;
    QString measureCurrent;
    QString measureChannel;
    QStringList measureOrder; // "v", "i" or "-" per number of the measure-channel answer
    OutputAnswer outputAnswer = OutputAnswer::OnOff;
    int outputBit = 0; // 0 to 31
    int voltageDecimals = 3;
    int currentDecimals = 3;
    int gapMs = 0;
    int settleMs = 0;
    int writeTimeoutMs = 500;
    int replyTimeoutMs = 1000;
    int reopenMs = 1000;
    int maxLineBytes = 1024; // 16 to 65536

    // The command with its placeholders filled; numbers always with ".".
    QByteArray command(const QString& pattern, int channel, double volts = 0,
                       double amperes = 0) const;
};

// All dialects of the dialect file, in file order.
class DialectTable
{
public:
    // The dialects of text; throws VoltarisError naming fileName and the line of the first fault.
    static DialectTable parse(const QByteArray& text, const QString& fileName);
    // Throws VoltarisError naming the file when it cannot be read or parsed.
    static DialectTable load(const QString& path);

    bool isEmpty() const { return m_dialects.isEmpty(); }
    const QList<Dialect>& dialects() const { return m_dialects; }
    // Null when no dialect has that name.
    const Dialect* byName(const QString& name) const;
    // The dialect listing model (case-insensitive), or null.
    const Dialect* forModel(const QString& model) const;

    // The model field of an *IDN? answer: the second comma-separated field, or the second word
    // of an answer without commas.
    static QString modelOf(const QString& identity);

private:
    QList<Dialect> m_dialects;
};
