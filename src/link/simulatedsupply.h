#pragma once

#include "link/linkbackend.h"

#include <array>
#include <random>

class Clock;

// The built-in three-channel supply "VLT3303": it keeps set-points, outputs and a resistive load
// per channel, measures with constant-voltage/constant-current behaviour and a little noise, and
// answers each request after a latency on the clock. Every reply ends in "\r\n", as a real
// instrument's line would; numbers are written with "." and 3 decimals. A test that needs it to
// misbehave derives from it (tests/support) and overrides answering() and framed().
class SimulatedSupply : public LinkBackend
{
    Q_OBJECT
public:
    static constexpr int ChannelCount = 3;
    static constexpr int DefaultLatencyMs = 20;
    static constexpr quint32 DefaultSeed = 3303;

    struct ChannelState
    {
        double setV = 0;   // V, 0 to the channel's rating
        double limitA = 0; // A, 0 to the channel's rating
        bool outputOn = false;
        double loadOhms = 0; // Ω; 0 is a short circuit
    };

    struct Reading
    {
        double volts = 0;
        double amperes = 0;
    };

    explicit SimulatedSupply(Clock& clock, QObject* parent = nullptr);

    static double ratedVolts(int channel);
    static double ratedAmperes(int channel);

    bool open(int baudRate) override;
    void close() override;
    bool isOpen() const override { return m_open; }

    void queryIdentity() override;
    void querySelectedChannel() override;
    void querySetpoints() override;
    void queryOutputState() override;
    void beginPoll() override;
    void endPoll() override;
    void setOutputState(bool on) override;
    void selectChannel(int channel) override;
    void setVoltage(double volts) override;
    void setCurrent(double amperes) override;
    void setVoltageCurrent(double volts, double amperes) override;

    // channel 1 to 3; out-of-range channels give a default ChannelState.
    ChannelState state(int channel) const;
    int selectedChannel() const { return m_selected; }
    // What the terminals carry without noise: constant voltage while V/R stays within the limit,
    // otherwise constant current; 0 with the output off.
    Reading idealReading(int channel) const;

    void setSeed(quint32 seed) { m_random.seed(seed); }
    // Per reply; a reply waits for the one before it, so several replies queue up.
    void setLatencyMs(int latencyMs) { m_latencyMs = qMax(0, latencyMs); }
    // Answer a poll with 65 then 66 instead of one 67.
    void setSplitReadings(bool split) { m_splitReadings = split; }
    // The front panel selected channel n: an unsolicited "43:n". Numbers outside 1 to 3 are sent
    // as they are but select nothing, so a test can feed the program a bad channel.
    void reportChannel(int n);
    // ohms < 0 is taken as 0 (a short circuit).
    void setLoad(int channel, double ohms);

protected:
    // Whether requests are taken and replies go out; a reply on its way is lost when this turns
    // false before it arrives.
    virtual bool answering() const { return m_open; }
    // The text of one reply as it goes on the line: the record and its line end.
    virtual QString framed(const QString& body);
    // Replies on their way are lost and a poll half sent is forgotten.
    void loseRepliesInFlight();

private:
    ChannelState& selected() { return m_channels[m_selected - 1]; }
    Reading measure(int channel);
    double noisy(double value, double relative, double absolute);
    void send(const QString& body);

    Clock& m_clock;
    std::array<ChannelState, ChannelCount> m_channels{{
        {12.0, 1.0, true, 24.0},
        {5.0, 2.0, true, 10.0},
        {5.0, 0.3, true, 5.0},
    }};
    int m_selected = 1;
    bool m_open = false;
    bool m_pollStarted = false;
    bool m_splitReadings = false;
    int m_latencyMs = DefaultLatencyMs;
    // Replies on their way carry the generation they were sent in; closing or losing the line moves
    // it on so that they are lost.
    quint64 m_generation = 0;
    qint64 m_lineFreeAtMs = 0;
    std::mt19937 m_random{DefaultSeed};
};
