#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <mutex>
#include <optional>
#include <variant>
#include <vector>

// One motion sample as the leveler sends it, and who sent it when.
struct MotionSample {
    QString speaker; // "left" or "right": the monitor being aimed
    double pitch = 0;
    double roll = 0;
    double yaw = 0;
    bool isLocked = false;
    QString device; // the sender's User-Agent, else its address
    QString clientAddress;
    qint64 receivedAtMs = 0; // milliseconds since the epoch, the server's clock

    QJsonObject toJson() const;
};

// The newest sample of each monitor. Thread-safe: samples arrive on the
// connections' threads.
class MotionBoard {
public:
    // The sample a body describes, or why it is not one (in Spanish, for the
    // sender). Angles must be finite degrees within ±180.
    static std::variant<MotionSample, QString> parse(const QByteArray& body);

    void record(const MotionSample& sample);
    // Left first, then right; a monitor never heard from is left out.
    std::vector<MotionSample> latest() const;
    std::optional<MotionSample> newest() const;

private:
    mutable std::mutex m_mutex;
    std::optional<MotionSample> m_left;
    std::optional<MotionSample> m_right;
};
