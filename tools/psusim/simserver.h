#pragma once

#include "link/simulatedsupply.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class Clock;
class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

// The standalone simulated supply: the built-in simulator's physics behind a SCPI (INST:NSEL)
// or VSET/ISET command set, served on a pseudo-terminal and on a TCP port, with faults that can
// be switched on while it runs.
class SimServer : public QObject
{
    Q_OBJECT
public:
    enum class Dialect
    {
        Scpi,
        Vset,
    };

    struct Options
    {
        Dialect dialect = Dialect::Scpi;
        QString model;      // empty: DP832 (SCPI) or VLT3303 (VSET)
        bool pty = false;   // serve on a pseudo-terminal
        QString ptyLink;    // symlink made to it; may be empty
        int tcpPort = -1;   // -1: no TCP; 0: any free port
    };

    SimServer(Clock& clock, const Options& options, QObject* parent = nullptr);
    ~SimServer() override;

    // Opens the pty and the TCP port; false with a message on stderr when one cannot be opened.
    bool start();
    QString ptyPath() const { return m_ptyPath; }
    quint16 tcpPort() const;

    // Faults. Each may also be typed on standard input (see runCommand).
    void unplug(double replugAfterSeconds = -1);
    void replug();
    void setSlowMs(int ms) { m_slowMs = qMax(0, ms); }
    void garbleNext(int count) { m_garble += qMax(0, count); }
    void partialNext(int count) { m_partial += qMax(0, count); }
    void sendEndless(qint64 bytes); // a line of that many bytes with no end
    void setSilent(bool silent) { m_silent = silent; }
    void setIdentityModel(const QString& model) { m_model = model; }
    // "unplug [S]", "replug", "slow MS", "garble N", "partial N", "endless BYTES",
    // "silent on|off", "model NAME", "normal", "status", "help"; the answer for the operator.
    QString runCommand(const QString& line);

    // The answer to one command line, without its line end; empty when there is none.
    QByteArray answer(const QByteArray& command);

    SimulatedSupply& supply() { return m_supply; }

private:
    struct Peer;
    bool openPty();
    void closePty();
    bool listenTcp();
    void onPtyReadable();
    void onNewConnection();
    void received(Peer* peer, const QByteArray& bytes);
    void respond(Peer* peer, QByteArray answer);
    void sendTo(Peer* peer, const QByteArray& bytes);
    QByteArray scpi(const QByteArray& command);
    QByteArray vset(const QByteArray& command);
    QByteArray number(double value, int decimals) const;
    void select(int channel);
    void setOutput(int channel, bool on);

    Clock& m_clock;
    Options m_options;
    SimulatedSupply m_supply;
    QString m_model;
    int m_ptyMaster = -1;
    int m_ptySlave = -1; // kept open so the master never reads EIO while no client is there
    QString m_ptyPath;
    QSocketNotifier* m_ptyNotifier = nullptr;
    std::unique_ptr<Peer> m_ptyPeer;
    QTcpServer* m_server = nullptr;
    quint16 m_boundPort = 0;
    QList<Peer*> m_tcpPeers;
    bool m_unplugged = false;
    quint64 m_plugGeneration = 0;
    int m_slowMs = 0;
    int m_garble = 0;
    int m_partial = 0;
    bool m_silent = false;
};
