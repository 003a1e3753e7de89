#include "simserver.h"

#include "platform/clock.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <random>
#include <termios.h>
#include <unistd.h>

struct SimServer::Peer
{
    QPointer<QTcpSocket> socket; // null for the pty
    // Bytes received but not yet ended by a newline.
    QByteArray input;
};

namespace {

// An unfinished line longer than this is thrown away, so the buffer cannot grow without end.
constexpr qsizetype MaxCommandBytes = 4096;

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The whole-command pattern, compiled once: a command is tried against a dozen of them, and
// compiling each anew took most of the time of an answer.
const QRegularExpression& wholeCommand(const char* pattern)
{
    static QHash<QByteArray, QRegularExpression> compiled;
    const QByteArray key(pattern);
    auto it = compiled.constFind(key);
    if (it == compiled.constEnd())
        it = compiled.insert(key, QRegularExpression(QLatin1String("^") + QLatin1String(pattern) +
                                                     QLatin1String("$")));
    return *it;
}

} // namespace

SimServer::SimServer(Clock& clock, const Options& options, QObject* parent)
    : QObject(parent), m_clock(clock), m_options(options), m_supply(clock)
{
    m_model = options.model;
    if (m_model.isEmpty())
        m_model = options.dialect == Dialect::Scpi ? QStringLiteral("DP832") : QStringLiteral("VLT3303");
    m_supply.open(0);
    // Any delay on an answer then comes only from m_slowMs in respond.
    m_supply.setLatencyMs(0);
}

SimServer::~SimServer()
{
    closePty();
    qDeleteAll(m_tcpPeers);
}

bool SimServer::start()
{
    // The pty comes first; if TCP then fails, the pty stays open until destruction.
    if (m_options.pty && !openPty())
        return false;
    if (m_options.tcpPort >= 0 && !listenTcp())
        return false;
    return true;
}

quint16 SimServer::tcpPort() const
{
    return m_boundPort;
}

bool SimServer::openPty()
{
    // Non-blocking, so the read loop in onPtyReadable ends instead of waiting.
    m_ptyMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_ptyMaster < 0 || ::grantpt(m_ptyMaster) != 0 || ::unlockpt(m_ptyMaster) != 0) {
        err() << "voltaris-psu-sim: cannot make a pseudo-terminal: " << strerror(errno) << Qt::endl;
        return false;
    }
    m_ptyPath = QString::fromLocal8Bit(::ptsname(m_ptyMaster));
    // The server holds the slave open itself, so raw mode is set before any client opens the path.
    m_ptySlave = ::open(m_ptyPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_ptySlave >= 0) {
        // Raw, so that nothing is echoed back before a client has set the line up.
        termios tio{};
        if (::tcgetattr(m_ptySlave, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_ptySlave, TCSANOW, &tio);
        }
    }
    if (!m_options.ptyLink.isEmpty()) {
        // QFile::link will not replace an existing file, so the old one is removed first; a
        // failure to link is reported and serving goes on.
        QFile::remove(m_options.ptyLink);
        if (!QFile::link(m_ptyPath, m_options.ptyLink))
            err() << "voltaris-psu-sim: cannot make the link " << m_options.ptyLink << Qt::endl;
    }
    m_ptyPeer = std::make_unique<Peer>();
    m_ptyNotifier = new QSocketNotifier(m_ptyMaster, QSocketNotifier::Read, this);
    connect(m_ptyNotifier, &QSocketNotifier::activated, this, &SimServer::onPtyReadable);
    QTextStream(stdout) << "pty " << m_ptyPath << Qt::endl;
    return true;
}

void SimServer::closePty()
{
    // Each handle is checked or reset, so unplug followed by the destructor closes nothing twice.
    delete m_ptyNotifier;
    m_ptyNotifier = nullptr;
    if (!m_options.ptyLink.isEmpty())
        QFile::remove(m_options.ptyLink);
    if (m_ptySlave >= 0)
        ::close(m_ptySlave);
    if (m_ptyMaster >= 0)
        ::close(m_ptyMaster);
    m_ptySlave = m_ptyMaster = -1;
    m_ptyPeer.reset();
}

bool SimServer::listenTcp()
{
    m_server = new QTcpServer(this);
    // Once a port has been bound, later listens reuse it: if --tcp 0 got 40123, replug listens on
    // 40123 again.
    if (!m_server->listen(QHostAddress::LocalHost, quint16(m_boundPort ? m_boundPort : m_options.tcpPort))) {
        err() << "voltaris-psu-sim: cannot listen on TCP port " << m_options.tcpPort << ": "
              << m_server->errorString() << Qt::endl;
        delete m_server;
        m_server = nullptr;
        return false;
    }
    m_boundPort = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &SimServer::onNewConnection);
    QTextStream(stdout) << "tcp " << m_boundPort << Qt::endl;
    return true;
}

void SimServer::onNewConnection()
{
    // One signal may stand for several pending connections.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* peer = new Peer{socket, {}};
        m_tcpPeers.append(peer);
        // A Peer for each socket keeps partial lines from different clients apart.
        connect(socket, &QTcpSocket::readyRead, this, [this, peer, socket] {
            received(peer, socket->readAll());
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, peer, socket] {
            m_tcpPeers.removeOne(peer);
            delete peer;
            // Deleted later, since the socket is still emitting this signal.
            socket->deleteLater();
        });
    }
}

void SimServer::onPtyReadable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_ptyMaster, buffer, sizeof buffer);
        if (n > 0) {
            received(m_ptyPeer.get(), QByteArray(buffer, n));
            if (!m_ptyPeer)
                return;
            continue;
        }
        return; // EAGAIN, or nothing more
    }
}

void SimServer::received(Peer* peer, const QByteArray& bytes)
{
    // A command split over two reads is joined before the newline search.
    peer->input += bytes;
    for (;;) {
        const qsizetype end = peer->input.indexOf('\n');
        if (end < 0) {
            // For example, 5000 bytes with no line end are dropped; fewer are kept waiting.
            if (peer->input.size() > MaxCommandBytes)
                peer->input.clear();
            return;
        }
        // Trimming also drops a carriage return, so CR LF lines read like LF ones.
        QByteArray line = peer->input.left(end).trimmed();
        peer->input.remove(0, end + 1);
        // Several SCPI commands may share a line, separated by ";".
        for (const QByteArray& command : line.split(';')) {
            const QByteArray text = command.trimmed();
            if (text.isEmpty())
                continue;
            const QByteArray reply = answer(text);
            // A null reply means the command has no answer.
            if (!reply.isNull())
                respond(peer, reply);
        }
    }
}

void SimServer::respond(Peer* peer, QByteArray reply)
{
    // Silence and a pulled cable drop the reply before any fault counter is spent.
    if (m_silent || m_unplugged)
        return;
    if (m_garble > 0) {
        --m_garble;
        // Fixed seed, so the junk repeats from run to run. Each byte becomes one of '!' to '~',
        // which keeps the length and puts in no space or newline.
        static std::mt19937 random(3303);
        std::uniform_int_distribution<int> printable('!', '~');
        for (char& c : reply)
            c = char(printable(random));
    }
    // Added after garbling, so a garbled reply still ends its line.
    QByteArray bytes = reply + '\n';
    if (m_partial > 0) {
        --m_partial;
        // Half the body and no line end: "12.000" goes out as "12.".
        bytes = reply.left(reply.size() / 2);
    }
    if (m_slowMs == 0) {
        sendTo(peer, bytes);
        return;
    }
    // If the cable is pulled or replugged before the delay ends, the generation differs and the
    // reply is dropped.
    const quint64 generation = m_plugGeneration;
    QPointer<QTcpSocket> socket = peer->socket;
    // A null socket marks the pty, which is looked up again when the delay ends; a TCP socket that
    // has gone in the meantime turns null through the QPointer.
    const bool viaPty = !socket;
    m_clock.callLater(m_slowMs, this, [this, generation, socket, viaPty, bytes] {
        if (generation != m_plugGeneration)
            return;
        if (viaPty && m_ptyPeer)
            sendTo(m_ptyPeer.get(), bytes);
        else if (socket)
            socket->write(bytes);
    });
}

void SimServer::sendTo(Peer* peer, const QByteArray& bytes)
{
    if (peer->socket) {
        peer->socket->write(bytes);
        return;
    }
    if (m_ptyMaster >= 0) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            // A non-blocking write may take only part of the bytes.
            const ssize_t n = ::write(m_ptyMaster, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                return; // the pty buffer is full: what does not fit is lost, as on a real line
            done += n;
        }
    }
}

// Pieces of at most 4096 'x' bytes, 1 ms apart, with no line end: 10000 bytes go out as 4096, 4096
// and 1808.
void SimServer::sendEndless(qint64 bytes)
{
    const QByteArray chunk(4096, 'x');
    const auto toAll = [this](const QByteArray& data) {
        if (m_ptyPeer)
            sendTo(m_ptyPeer.get(), data);
        // Peers are read again at each piece, so clients that connect later get the rest.
        for (Peer* peer : std::as_const(m_tcpPeers))
            sendTo(peer, data);
    };
    // Fed in pieces on the clock, so that a reader on a pty keeps up.
    auto remaining = std::make_shared<qint64>(bytes);
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, remaining, step, chunk, toAll] {
        // Stops for good on a pulled cable; replug does not resume it.
        if (*remaining <= 0 || m_unplugged)
            return;
        const qint64 n = qMin<qint64>(*remaining, chunk.size());
        toAll(chunk.left(n));
        *remaining -= n;
        m_clock.callLater(1, this, *step);
    };
    (*step)();
}

void SimServer::unplug(double replugAfterSeconds)
{
    // Teardown happens once; a second unplug only schedules another replug.
    if (!m_unplugged) {
        m_unplugged = true;
        ++m_plugGeneration;
        closePty();
        for (Peer* peer : std::as_const(m_tcpPeers)) {
            if (peer->socket) {
                // Detached first, so the disconnected handler does not free the peer a second
                // time.
                peer->socket->disconnect(this);
                peer->socket->abort();
                peer->socket->deleteLater();
            }
            delete peer;
        }
        m_tcpPeers.clear();
        if (m_server) {
            m_server->close();
            delete m_server;
            m_server = nullptr;
        }
        QTextStream(stdout) << "unplugged" << Qt::endl;
    }
    // A negative value means stay unplugged. Two unplugs schedule two replugs with one generation;
    // the first bumps it, so the second does nothing.
    if (replugAfterSeconds >= 0) {
        const quint64 generation = m_plugGeneration;
        // Rounded, so 2.5 s gives 2500 ms.
        m_clock.callLater(int(std::lround(replugAfterSeconds * 1000)), this, [this, generation] {
            if (generation == m_plugGeneration)
                replug();
        });
    }
}

void SimServer::replug()
{
    if (!m_unplugged)
        return;
    m_unplugged = false;
    // Bumped so that a replug scheduled before this one cannot fire again later.
    ++m_plugGeneration;
    if (m_options.pty)
        openPty();
    if (m_options.tcpPort >= 0)
        listenTcp();
    QTextStream(stdout) << "replugged" << Qt::endl;
}

QString SimServer::runCommand(const QString& line)
{
    // The verb ignores case, and only the second word is taken as the argument.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    const QString verb = words[0].toLower();
    const QString arg = words.value(1);
    // Cleared by a number that does not parse, which makes the reply "bad number: WORD".
    bool ok = true;
    if (verb == QLatin1String("unplug")) {
        unplug(arg.isEmpty() ? -1 : arg.toDouble(&ok));
    } else if (verb == QLatin1String("replug")) {
        replug();
    } else if (verb == QLatin1String("slow")) {
        setSlowMs(arg.toInt(&ok));
    } else if (verb == QLatin1String("garble")) {
        // With no number, garble and partial spoil one reply, endless sends 1 << 20 = 1048576
        // bytes, and silent alone turns silence on.
        garbleNext(arg.isEmpty() ? 1 : arg.toInt(&ok));
    } else if (verb == QLatin1String("partial")) {
        partialNext(arg.isEmpty() ? 1 : arg.toInt(&ok));
    } else if (verb == QLatin1String("endless")) {
        sendEndless(arg.isEmpty() ? 1 << 20 : arg.toLongLong(&ok));
    } else if (verb == QLatin1String("silent")) {
        setSilent(arg != QLatin1String("off"));
    } else if (verb == QLatin1String("model") && !arg.isEmpty()) {
        setIdentityModel(arg);
    } else if (verb == QLatin1String("normal")) {
        // Clears all faults and plugs back in; the model and the channel settings stay.
        m_slowMs = m_garble = m_partial = 0;
        m_silent = false;
        replug();
    } else if (verb == QLatin1String("status")) {
        QString state;
        for (int ch = 1; ch <= 3; ++ch) {
            const SimulatedSupply::ChannelState s = m_supply.state(ch);
            // Lines such as "CH1 5 V 1 A on".
            state += QStringLiteral("CH%1 %2 V %3 A %4\n").arg(ch).arg(s.setV).arg(s.limitA)
                         .arg(s.outputOn ? "on" : "off");
        }
        return state + QStringLiteral("selected %1").arg(m_supply.selectedChannel());
    } else {
        return QStringLiteral("commands: unplug [S], replug, slow MS, garble N, partial N, "
                              "endless BYTES, silent on|off, model NAME, normal, status, quit");
    }
    return ok ? QStringLiteral("ok") : QStringLiteral("bad number: ") + arg;
}

QByteArray SimServer::number(double value, int decimals) const
{
    return QByteArray::number(value, 'f', decimals);
}

void SimServer::select(int channel)
{
    m_supply.selectChannel(channel);
}

void SimServer::setOutput(int channel, bool on)
{
    // Restored, so that acting on one channel leaves what INST? reports unchanged.
    const int before = m_supply.selectedChannel();
    select(channel);
    m_supply.setOutputState(on);
    select(before);
}

QByteArray SimServer::answer(const QByteArray& command)
{
    return m_options.dialect == Dialect::Scpi ? scpi(command) : vset(command);
}

QByteArray SimServer::scpi(const QByteArray& raw)
{
    // SCPI keywords may be written long or short, in any case, with or without a leading colon:
    // normalise to the short upper-case forms the patterns below use.
    QString c = QString::fromLatin1(raw).trimmed().toUpper();
    if (c.startsWith(QLatin1Char(':')))
        c.remove(0, 1);
    static const QList<std::pair<QRegularExpression, QString>> shortForms{
        {QRegularExpression("INSTRUMENT"), "INST"}, {QRegularExpression("NSELECT"), "NSEL"},
        {QRegularExpression("SOURCE"), "SOUR"},     {QRegularExpression("VOLTAGE"), "VOLT"},
        {QRegularExpression("CURRENT"), "CURR"},    {QRegularExpression("MEASURE"), "MEAS"},
        {QRegularExpression("OUTPUT"), "OUTP"},     {QRegularExpression("STATE"), "STAT"},
        {QRegularExpression("POWER"), "POWE"},      {QRegularExpression("SYSTEM"), "SYST"},
        {QRegularExpression("APPLY"), "APPL"},      {QRegularExpression("SCALAR:"), ""},
        {QRegularExpression("DC\\b"), ""},           {QRegularExpression(":LEVEL|:LEV"), ""},
        {QRegularExpression(":IMMEDIATE|:IMM"), ""}, {QRegularExpression(":AMPLITUDE|:AMPL"), ""},
    };
    for (const auto& [pattern, replacement] : shortForms)
        c.replace(pattern, replacement);
    c.replace(QLatin1String("::"), QLatin1String(":"));

    // Takes the channel from CH<digit> in the trailing text, else the selected channel. A channel
    // outside 1 to 3 gives 0, which the callers answer with nothing, as for "OUTP? CH4".
    const auto channelIn = [this](const QString& text) {
        static const QRegularExpression ch(QStringLiteral("CH(\\d)"));
        const QRegularExpressionMatch m = ch.match(text);
        const int n = m.hasMatch() ? m.captured(1).toInt() : m_supply.selectedChannel();
        return n >= 1 && n <= 3 ? n : 0;
    };
    QRegularExpressionMatch m;
    // Each call overwrites m, so captures are read right after the test that matched; in a || b, m
    // comes from whichever pattern matched.
    const auto is = [&c, &m](const char* pattern) {
        m = wholeCommand(pattern).match(c);
        return m.hasMatch();
    };
    const auto sourceChannel = [this, &m](int group) {
        const QString n = m.captured(group);
        return n.isEmpty() ? m_supply.selectedChannel() : n.toInt();
    };

    if (is("\\*IDN\\?"))
        return QStringLiteral("RIGOL TECHNOLOGIES,%1,DP8SIM0001,00.01.16").arg(m_model).toLatin1();
    if (is("\\*(RST|CLS)|SYST:(REM|REMOTE|LOC|LOCAL|RWL)"))
        return QByteArray();
    if (is("\\*OPC\\?"))
        return "1";
    if (is("SYST:VERS\\?"))
        return "1999.0";
    if (is("SYST:BEEP(?::STAT)?\\?"))
        return "OFF";
    if (is("SYST:ERR\\?"))
        return "0,\"No error\"";
    if (is("INST(?::NSEL)?\\?"))
        return QByteArray::number(m_supply.selectedChannel());
    if (is("INST(?::NSEL)? (?:CH)?([123])")) {
        select(m.captured(1).toInt());
        return QByteArray();
    }
    if (is("MEAS(?::(VOLT|CURR|POWE))?\\?(.*)") || is("MEAS:ALL\\?(.*)")) {
        // The first pattern has two groups and the second has one, so the last captured index
        // tells them apart and points at the trailing text.
        const int ch = channelIn(m.captured(m.lastCapturedIndex()));
        if (ch == 0)
            return QByteArray();
        const SimulatedSupply::Reading r = m_supply.idealReading(ch);
        // "MEAS?" gives volts, "MEAS:CURR? CH2" gives channel 2's current, and MEAS:ALL? gives
        // volts, amperes and watts.
        const QString what = m.lastCapturedIndex() == 2 ? m.captured(1) : QStringLiteral("ALL");
        if (what == QLatin1String("CURR"))
            return number(r.amperes, 4);
        if (what == QLatin1String("POWE"))
            return number(r.volts * r.amperes, 4);
        if (what.isEmpty() || what == QLatin1String("VOLT"))
            return number(r.volts, 4);
        return number(r.volts, 4) + ',' + number(r.amperes, 4) + ',' + number(r.volts * r.amperes, 4);
    }
    // A bare "VOLT?" or "CURR?" is handled further down.
    if (is("SOUR([123])?:(VOLT|CURR)\\?")) {
        const SimulatedSupply::ChannelState s = m_supply.state(sourceChannel(1));
        return m.captured(2) == QLatin1String("VOLT") ? number(s.setV, 3) : number(s.limitA, 3);
    }
    if (is("(?:SOUR([123])?:)?(VOLT|CURR) ([0-9.E+-]+)")) {
        bool ok = false;
        const double value = m.captured(3).toDouble(&ok);
        // A value like "1.2.3" fits the pattern but changes nothing.
        if (!ok)
            return QByteArray();
        const int before = m_supply.selectedChannel();
        select(sourceChannel(1));
        if (m.captured(2) == QLatin1String("VOLT"))
            m_supply.setVoltage(value);
        else
            m_supply.setCurrent(value);
        select(before);
        return QByteArray();
    }
    if (is("(VOLT|CURR)\\?")) {
        const SimulatedSupply::ChannelState s = m_supply.state(m_supply.selectedChannel());
        return m.captured(1) == QLatin1String("VOLT") ? number(s.setV, 3) : number(s.limitA, 3);
    }
    // "APPL CH1,5,1" sets voltage 5 and current 1 on channel 1 without moving the selection.
    if (is("APPL (?:CH)?([123]),([0-9.E+-]+),([0-9.E+-]+)")) {
        const int before = m_supply.selectedChannel();
        select(m.captured(1).toInt());
        m_supply.setVoltage(m.captured(2).toDouble());
        m_supply.setCurrent(m.captured(3).toDouble());
        select(before);
        return QByteArray();
    }
    // "OUTP:MODE?" misses here, because the question mark must follow OUTP or OUTP:STAT.
    if (is("OUTP(?::STAT)?\\?(.*)")) {
        const int ch = channelIn(m.captured(1));
        if (ch == 0)
            return QByteArray();
        return m_supply.state(ch).outputOn ? "ON" : "OFF";
    }
    if (is("OUTP(?::STAT)? (?:(CH[123]),)?(ON|OFF|1|0)")) {
        const int ch = channelIn(m.captured(1));
        if (ch != 0)
            setOutput(ch, m.captured(2) == QLatin1String("ON") || m.captured(2) == QLatin1String("1"));
        return QByteArray();
    }
    if (is("OUTP:MODE\\?(.*)")) {
        const int ch = channelIn(m.captured(1));
        if (ch == 0)
            return QByteArray();
        const SimulatedSupply::ChannelState s = m_supply.state(ch);
        const SimulatedSupply::Reading r = m_supply.idealReading(ch);
        // CC only with the output on, a limit above zero and the current within 1e-9 of that
        // limit: a 1.000 limit with 1.000 drawn gives CC.
        return s.outputOn && r.amperes >= s.limitA - 1e-9 && s.limitA > 0 ? "CC" : "CV";
    }
    if (is("OUTP:(OVP|OCP)(?::STAT)?\\?(.*)") || is("OUTP:(OVP|OCP):(?:QUES|ALAR)\\?(.*)"))
        return "OFF";
    if (is("OUTP:(OVP|OCP):VAL\\?(.*)"))
        return m.captured(1) == QLatin1String("OVP") ? "33.000" : "3.300";
    if (c.endsWith(QLatin1Char('?'))) {
        err() << "voltaris-psu-sim: unknown query " << raw << Qt::endl;
        // An unknown query still gets a line, "0", and is logged; an unknown setting gets none.
        return "0";
    }
    if (!c.isEmpty())
        err() << "voltaris-psu-sim: unknown command " << raw << Qt::endl;
    return QByteArray();
}

QByteArray SimServer::vset(const QByteArray& raw)
{
    // No short forms and no leading colon here; only case is ignored.
    const QString c = QString::fromLatin1(raw).trimmed().toUpper();
    QRegularExpressionMatch m;
    const auto is = [&c, &m](const char* pattern) {
        m = wholeCommand(pattern).match(c);
        return m.hasMatch();
    };
    if (is("\\*IDN\\?"))
        return QStringLiteral("VOLTARIS %1 V1.0 SN:SIM00001").arg(m_model).toLatin1();
    if (is("(V|I)SET([123])\\?")) {
        const SimulatedSupply::ChannelState s = m_supply.state(m.captured(2).toInt());
        return m.captured(1) == QLatin1String("V") ? number(s.setV, 2) : number(s.limitA, 3);
    }
    // Only digits and dots are accepted as the value, so a sign or an exponent makes the command
    // unknown.
    if (is("(V|I)SET([123]):([0-9.]+)")) {
        const int before = m_supply.selectedChannel();
        select(m.captured(2).toInt());
        if (m.captured(1) == QLatin1String("V"))
            m_supply.setVoltage(m.captured(3).toDouble());
        else
            m_supply.setCurrent(m.captured(3).toDouble());
        select(before);
        return QByteArray();
    }
    if (is("(V|I)OUT([123])\\?")) {
        const SimulatedSupply::Reading r = m_supply.idealReading(m.captured(2).toInt());
        return m.captured(1) == QLatin1String("V") ? number(r.volts, 2) : number(r.amperes, 3);
    }
    if (is("OUT([01])")) {
        // One switch for all outputs, as on these supplies.
        for (int ch = 1; ch <= 3; ++ch)
            setOutput(ch, m.captured(1) == QLatin1String("1"));
        return QByteArray();
    }
    if (is("STATUS\\?")) {
        // Only channel 1's output is reported, as bit 6: 64 when it is on.
        int status = 0;
        if (m_supply.state(1).outputOn)
            status |= 1 << 6;
        return QByteArray::number(status);
    }
    // Unlike the SCPI side, an unknown query here gets no reply.
    err() << "voltaris-psu-sim: unknown command " << raw << Qt::endl;
    return QByteArray();
}
