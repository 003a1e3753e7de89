#pragma once

#include "link/simulatedsupply.h"

#include <QList>

#include <random>

// The simulated supply with faults a test can inject: a pulled cable and spoilt replies.
class FaultySupply : public SimulatedSupply
{
    Q_OBJECT
public:
    enum class Mangle
    {
        Garbled, // printable junk of the same length, never a colon
        Partial, // only the first half of the reply, no line end
        NoColon, // the reply with its colon removed
    };

    using SimulatedSupply::SimulatedSupply;

    // A pulled cable: requests are ignored and nothing is answered, not even what was on its way.
    void setUnplugged(bool unplugged);
    // Spoils the next reply sent; each call spoils one more of the coming replies, in order.
    void mangleNextReply(Mangle mangle) { m_mangles.append(mangle); }

protected:
    bool answering() const override { return SimulatedSupply::answering() && !m_unplugged; }
    QString framed(const QString& body) override;

private:
    bool m_unplugged = false;
    QList<Mangle> m_mangles;
    std::mt19937 m_random{DefaultSeed};
};
