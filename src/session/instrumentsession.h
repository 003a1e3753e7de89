#pragma once

#include <QObject>
#include <QString>

#include <array>

class Clock;
class InstrumentLink;
class Timer;

// What a reading measures.
enum class Quantity
{
    Voltage,
    Current,
};

// The conversation with the power supply, without any window: the connection attempts and the
// poll cadence on three timers, the detection of a missing reply, and the splitting of each reply
// into typed signals. The main window shows what the signals carry; tests drive a session alone
// on a VirtualClock. UI thread only. Slots must not throw: Qt does not carry exceptions through
// a signal. A reply that does not convert ends where it fails, silently; what it delivered
// before that stays.
class InstrumentSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollIntervalMs = 500;
    static constexpr int ReplyTimeOutMs = 10000;
    static constexpr int CommLostMs = 5000;
    // Ticks between connection attempts while nothing has identified itself.
    static constexpr quint8 TicksBetweenAttempts = 10;

    InstrumentSession(Clock& clock, InstrumentLink& link, QObject* parent = nullptr);
    ~InstrumentSession() override;

    // The serial settings of the next connection attempt; port 1 is COM1.
    void setPort(short portNumber, int baudRate);

    // Begins polling: no poll is outstanding, TimerReadData runs.
    void start();
    // The window is shown: the link is prepared and the first tick makes a connection attempt.
    void prepare();
    // Stops all three timers.
    void stop();
    // Forgets the identification and closes the link, to open it on a new port.
    void disconnectLink();
    // After stop: polling again, the first tick making a connection attempt.
    void reconnect();
    // The window goes: no more polls, the link closed.
    void close();

    void ReStartReadTimer();
    void StopReadTimer();

    // The timer handlers and the link's reply handler; public so the main window's handlers of
    // the same names can forward to them.
    void TimerReadDataTimer();
    void CommTimeOutTimerTimer();
    void CommOverTimeTimer();
    void AmperoOcx1ReceiveData();

    // The parsers of reply values, by code: 13, 14, 37, 65, 66, 67. Each throws ReplyFormatError
    // at the first part that does not convert, after emitting what came before it.
    void ParseCurrentSetpoint(const QString& value);
    void ParseVoltageSetpoint(const QString& value);
    void ParseIdentity(const QString& value);
    void ParseVoltages(const QString& value);
    void ParseCurrents(const QString& value);
    void ParseReadings(const QString& value);

    Timer* TimerReadData = nullptr;    // 500 ms: connection attempts and polls
    Timer* CommTimeOutTimer = nullptr; // 10 s: releases the next poll when a reply is missing
    Timer* CommOverTime = nullptr;     // 5 s: reports lost communication
    // The instrument has identified itself since the last connect.
    bool Connected = false;
    // Ticks since the last connection attempt, 0 to TicksBetweenAttempts.
    quint8 ConnectTickCount = 0;
    // No poll is outstanding; the next tick may send one.
    bool ReadReady = false;

signals:
    // Every TimerReadData tick, first thing.
    void pollTick();
    // A connection attempt is about to be sent.
    void connecting();
    // A connection attempt or a poll has gone out.
    void requestSent();
    // CommOverTime fired: nothing was heard for 5 s. Repeats every 5 s until a reply comes.
    void communicationLost();
    // A reply came, before its text is read; a reply that then fails still counts.
    void communicationOk();
    // Set-points of the instrument's selected channel (codes 13 and 14).
    void voltageSetpointReported(double volts);
    void currentSetpointReported(double amperes);
    // Identity reply: the power type name is the second comma-separated field, empty when there
    // is none. Connected and ReadReady are set after the slots have run.
    void identified(const QString& powerTypeName);
    // Reply 39: whether the output is on.
    void outputStateReported(bool on);
    // Reply 43: the channel the instrument has selected, as sent (1 to 3 are channels).
    void channelReported(int channel);
    // One measured value of channel 0..2; the three of a reply come in channel order, each before
    // the next is converted, so a reply that fails half-way has delivered the first ones.
    void measured(Quantity quantity, int channel, double value);
    // All three values of a reply converted. For currents this comes after the poll is released.
    void measuredAll(Quantity quantity, const std::array<double, 3>& values);

private:
    void sendConnectionAttempt();
    void parseThree(Quantity quantity, const QString& value);
    void dispatch(int code, const QString& value);

    InstrumentLink& m_link;
    short m_portNumber = 1;
    int m_baudRate = 0;
};
