/*
 * Lets a test cut off the simulated supply and spoil its replies: setUnplugged loses the replies
 * in flight only on the change from plugged to unplugged, and framed spends one queued Mangle per
 * reply, in the order they were queued.
 */
#include "faultysupply.h"

void FaultySupply::setUnplugged(bool unplugged)
{
    if (unplugged && !m_unplugged)
        loseRepliesInFlight();
    m_unplugged = unplugged;
}

QString FaultySupply::framed(const QString& body)
{
    if (m_mangles.isEmpty())
        return SimulatedSupply::framed(body);
    switch (m_mangles.takeFirst()) {
    case Mangle::Garbled: {
        // Drawing up to one below '~' and bumping every value from ':' up covers each printable
        // character but the colon: ':' becomes ';' and '}' becomes '~'.
        std::uniform_int_distribution<int> printable(' ', '~' - 1);
        QString junk;
        for (qsizetype i = 0; i < body.size(); ++i) {
            int c = printable(m_random);
            if (c >= ':')
                ++c; // skip the colon, so junk never looks like a record
            junk += QChar(c);
        }
        return SimulatedSupply::framed(junk);
    }
    case Mangle::Partial:
        return body.left(body.size() / 2);
    case Mangle::NoColon:
        return SimulatedSupply::framed(QString(body).remove(QLatin1Char(':')));
    }
    return SimulatedSupply::framed(body);
}
