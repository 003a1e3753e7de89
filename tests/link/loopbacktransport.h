#pragma once

#include "link/bytetransport.h"
#include "platform/clock.h"
#include "psusim/simserver.h"

#include <QList>

#include <functional>

// A transport wired straight to the standalone simulator's command interpreter: each command
// line written is answered after latencyMs on the clock. Records what was written and when,
// and lets a test spoil answers, unplug the cable or feed raw bytes.
class LoopbackTransport : public ByteTransport
{
public:
    struct Write
    {
        qint64 atMs;
        QByteArray bytes;
    };

    LoopbackTransport(Clock& clock, SimServer& server) : m_clock(clock), m_server(server) {}

    bool open(int) override
    {
        ++opens;
        if (unplugged) {
            setOpenError("/dev/ttyFAKE is not there");
            return false;
        }
        m_open = true;
        const quint64 generation = ++m_generation;
        m_clock.callLater(0, this, [this, generation] {
            if (generation == m_generation && m_open)
                emit ready();
        });
        return true;
    }
    void close() override
    {
        m_open = false;
        m_pending = 0;
        ++m_generation;
    }
    bool isReady() const override { return m_open; }
    qint64 pendingBytes() const override { return m_pending; }
    QString target() const override { return "/dev/ttyFAKE"; }

    void write(const QByteArray& bytes) override
    {
        if (!m_open)
            return;
        writes.append({m_clock.elapsedMs(), bytes});
        if (drainMs != 0) {
            // The bytes wait in the output buffer for drainMs, or for good when it is negative.
            m_pending += bytes.size();
            if (drainMs > 0) {
                const quint64 generation = m_generation;
                m_clock.callLater(drainMs, this, [this, generation, n = bytes.size()] {
                    if (generation == m_generation)
                        m_pending -= n;
                });
            }
        }
        QByteArray answer = m_server.answer(bytes.trimmed());
        if (answer.isNull() || silent)
            return;
        if (rewrite)
            answer = rewrite(answer);
        const quint64 generation = m_generation;
        m_clock.callLater(latencyMs, this, [this, generation, answer] {
            if (generation == m_generation && m_open)
                emit received(answer + "\n");
        });
    }

    // Bytes from the supply that nobody asked for, now.
    void feed(const QByteArray& bytes)
    {
        if (m_open)
            emit received(bytes);
    }
    // The cable is pulled: the device fails at once and cannot be opened until replugged.
    void unplug()
    {
        unplugged = true;
        if (m_open) {
            close();
            emit failed("/dev/ttyFAKE: hang-up");
        }
    }
    QList<QByteArray> commands() const
    {
        QList<QByteArray> result;
        for (const Write& w : writes)
            result << w.bytes.trimmed();
        return result;
    }

    QList<Write> writes;
    int latencyMs = 5;
    int drainMs = 0; // how long written bytes stay pending; negative: they never leave
    int opens = 0;
    bool silent = false;
    bool unplugged = false;
    std::function<QByteArray(const QByteArray&)> rewrite;

private:
    Clock& m_clock;
    SimServer& m_server;
    bool m_open = false;
    quint64 m_generation = 0;
    qint64 m_pending = 0;
};
