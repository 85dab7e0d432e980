#include "RotationSensorMotionSource.h"

#include "SerialQueue.h"

#include <QSensor>

#include <cmath>
#include <numbers>

RotationSensorMotionSource::RotationSensorMotionSource() = default;

RotationSensorMotionSource::~RotationSensorMotionSource()
{
    stopDeviceMotionUpdates();
}

bool RotationSensorMotionSource::isDeviceMotionAvailable() const
{
    return !QSensor::sensorsForType(QRotationSensor::sensorType).isEmpty();
}

void RotationSensorMotionSource::startDeviceMotionUpdates(double intervalSeconds, SerialQueue& queue, Handler handler)
{
    stopDeviceMotionUpdates();
    const unsigned generation = ++*generation_;
    sensor_.setDataRate(static_cast<int>(std::lround(1.0 / intervalSeconds)));
    readingConnection_ = QObject::connect(
        &sensor_, &QSensor::readingChanged, &sensor_,
        [this, &queue, handler = std::move(handler), generation, current = generation_] {
            const QRotationReading* reading = sensor_.reading();
            if (!reading) {
                queue.async([handler, generation, current] {
                    if (current->load() == generation)
                        handler(nullptr, true);
                });
                return;
            }
            constexpr double radiansPerDegree = std::numbers::pi / 180.0;
            const DeviceMotion motion{reading->x() * radiansPerDegree, reading->y() * radiansPerDegree,
                                      reading->z() * radiansPerDegree};
            queue.async([handler, motion, generation, current] {
                if (current->load() == generation)
                    handler(&motion, false);
            });
        });
    sensor_.start();
}

void RotationSensorMotionSource::stopDeviceMotionUpdates()
{
    ++*generation_;
    QObject::disconnect(readingConnection_);
    sensor_.stop();
}
