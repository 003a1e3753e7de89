/*
 * Simulates a three-channel supply as a link backend. Commands change per-channel state and are
 * answered with "code:value" records ended by CR LF. Every reply goes through send, which
 * schedules it on the clock one latency after the previous one and tags it with the current
 * generation, so close or loseRepliesInFlight silently drops replies still on their way. Readings
 * come from an ideal constant-voltage/constant-current model of each channel's resistive load,
 * plus small random noise. A poll is a beginPoll/endPoll pair, and endPoll sends readings for all
 * channels only when a poll was begun while answering.
 */
#include "simulatedsupply.h"

#include "platform/clock.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Ratings are indexed by channel - 1, and set-points are clamped to them.
constexpr std::array<double, SimulatedSupply::ChannelCount> RatedVolts{30.0, 30.0, 5.0};
constexpr std::array<double, SimulatedSupply::ChannelCount> RatedAmperes{3.0, 3.0, 3.0};

const QString Identity = QStringLiteral("Voltaris Simulator,VLT3303,SIM00001,1.00");
const QString LineEnd = QStringLiteral("\r\n");

bool validChannel(int channel)
{
    return channel >= 1 && channel <= SimulatedSupply::ChannelCount;
}

QString number(double value)
{
    return QString::number(value, 'f', 3);
}

QString record(int code, const QString& value)
{
    return QString::number(code) + QLatin1Char(':') + value;
}

// Out-of-range set-points are limited as the instrument's own front end would; NaN and infinity
// mean nothing and leave the set-point alone.
bool clampSetpoint(double& value, double rating)
{
    if (!std::isfinite(value))
        return false;
    value = std::clamp(value, 0.0, rating);
    return true;
}

} // namespace

SimulatedSupply::SimulatedSupply(Clock& clock, QObject* parent)
    : LinkBackend(parent), m_clock(clock)
{
}

double SimulatedSupply::ratedVolts(int channel)
{
    return validChannel(channel) ? RatedVolts[channel - 1] : 0.0;
}

double SimulatedSupply::ratedAmperes(int channel)
{
    return validChannel(channel) ? RatedAmperes[channel - 1] : 0.0;
}

bool SimulatedSupply::open(int)
{
    // A second open without a close fails. Channel settings survive a close and reopen; only the
    // poll state is reset.
    if (m_open)
        return false;
    m_open = true;
    m_pollStarted = false;
    return true;
}

void SimulatedSupply::close()
{
    m_open = false;
    loseRepliesInFlight();
}

void SimulatedSupply::loseRepliesInFlight()
{
    m_pollStarted = false;
    // Bumping the generation makes every reply already scheduled by send drop itself, and
    // resetting m_lineFreeAtMs lets the next reply wait only a single latency.
    ++m_generation;
    m_lineFreeAtMs = 0;
}

void SimulatedSupply::queryIdentity()
{
    send(record(37, Identity));
}

void SimulatedSupply::querySelectedChannel()
{
    send(record(43, QString::number(m_selected)));
}

void SimulatedSupply::querySetpoints()
{
    send(record(14, number(selected().setV)));
    send(record(13, number(selected().limitA)));
}

void SimulatedSupply::queryOutputState()
{
    send(record(39, QString::number(selected().outputOn ? 1 : 0)));
}

void SimulatedSupply::beginPoll()
{
    if (answering())
        m_pollStarted = true;
}

void SimulatedSupply::endPoll()
{
    if (!answering() || !m_pollStarted)
        return;
    m_pollStarted = false;
    QStringList volts;
    QStringList amperes;
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        const Reading reading = measure(channel);
        volts << number(reading.volts);
        amperes << number(reading.amperes);
    }
    // Readings go either as two records, 65 for volts and 66 for amperes, or as one 67 record
    // whose volts line and amperes line are separated by a newline. With all outputs off, for
    // example, the volts record is "65:0.000,0.000,0.000".
    if (m_splitReadings) {
        send(record(65, volts.join(QLatin1Char(','))));
        send(record(66, amperes.join(QLatin1Char(','))));
    } else {
        send(record(67, volts.join(QLatin1Char(',')) + QLatin1Char('\n') +
                            amperes.join(QLatin1Char(','))));
    }
}

void SimulatedSupply::setOutputState(bool on)
{
    if (!answering())
        return;
    selected().outputOn = on;
    queryOutputState();
}

void SimulatedSupply::selectChannel(int channel)
{
    if (!answering() || !validChannel(channel))
        return;
    m_selected = channel;
    // Like the front panel, the supply shows the new channel's settings at once, so the
    // program's knobs and output switch follow the channel.
    querySelectedChannel();
    querySetpoints();
    queryOutputState();
}

void SimulatedSupply::setVoltage(double volts)
{
    if (!answering() || !clampSetpoint(volts, ratedVolts(m_selected)))
        return;
    // The reply echoes the clamped value: setVoltage(40) on channel 3 stores and reports 5.000.
    selected().setV = volts;
    send(record(14, number(volts)));
}

void SimulatedSupply::setCurrent(double amperes)
{
    if (!answering() || !clampSetpoint(amperes, ratedAmperes(m_selected)))
        return;
    selected().limitA = amperes;
    send(record(13, number(amperes)));
}

void SimulatedSupply::setVoltageCurrent(double volts, double amperes)
{
    // Two separate records result, voltage first; if one value is rejected, the other is still
    // applied.
    setVoltage(volts);
    setCurrent(amperes);
}

SimulatedSupply::ChannelState SimulatedSupply::state(int channel) const
{
    return validChannel(channel) ? m_channels[channel - 1] : ChannelState{};
}

SimulatedSupply::Reading SimulatedSupply::idealReading(int channel) const
{
    if (!validChannel(channel))
        return {};
    const ChannelState& ch = m_channels[channel - 1];
    if (!ch.outputOn)
        return {};
    // Demand current follows Ohm's law. A zero load with a positive voltage is a short and demands
    // infinite current.
    double demandA = 0;
    if (ch.loadOhms > 0)
        demandA = ch.setV / ch.loadOhms;
    else if (ch.setV > 0)
        demandA = std::numeric_limits<double>::infinity();
    // Within the limit the channel runs at constant voltage, and beyond it at constant current
    // with the voltage the limit drives through the load. Example: 10 V into 2 ohms demands 5 A,
    // so with a 3 A limit it reads 6 V at 3 A.
    if (demandA <= ch.limitA)
        return {ch.setV, demandA};
    return {ch.limitA * ch.loadOhms, ch.limitA};
}

void SimulatedSupply::reportChannel(int n)
{
    if (validChannel(n))
        m_selected = n;
    // The record carries n even when it is out of range; only a valid n changes the selection.
    send(record(43, QString::number(n)));
}

void SimulatedSupply::setLoad(int channel, double ohms)
{
    if (!validChannel(channel) || std::isnan(ohms))
        return;
    // A negative load becomes 0, which is a short, and NaN is ignored.
    m_channels[channel - 1].loadOhms = qMax(0.0, ohms);
}

SimulatedSupply::Reading SimulatedSupply::measure(int channel)
{
    const Reading ideal = idealReading(channel);
    if (!m_channels[channel - 1].outputOn)
        return ideal;
    // Noise adds up to 0.05 % of the value plus 1 mV or 0.1 mA, either way, and the result is
    // never below zero.
    return {noisy(ideal.volts, 0.0005, 0.001), noisy(ideal.amperes, 0.0005, 0.0001)};
}

double SimulatedSupply::noisy(double value, double relative, double absolute)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double proportional = value * relative * unit(m_random);
    const double offset = absolute * unit(m_random);
    return qMax(0.0, value + proportional + offset);
}

QString SimulatedSupply::framed(const QString& body)
{
    return body + LineEnd;
}

void SimulatedSupply::send(const QString& body)
{
    if (!answering())
        return;
    const QString text = framed(body);
    const qint64 now = m_clock.elapsedMs();
    // Replies queue behind each other: each falls due one latency after the later of now and the
    // previous reply's due time. With a 50 ms latency, two sends at t=1000 fall due at 1050 and
    // 1100.
    m_lineFreeAtMs = qMax(now, m_lineFreeAtMs) + m_latencyMs;
    const quint64 generation = m_generation;
    m_clock.callLater(int(m_lineFreeAtMs - now), this, [this, generation, text] {
        // A reply scheduled before a close or loseRepliesInFlight carries an older generation and
        // is dropped.
        if (generation == m_generation && answering())
            emit reply(text);
    });
}
