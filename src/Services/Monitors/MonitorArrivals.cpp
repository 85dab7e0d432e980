#include "Services/Monitors/MonitorArrivals.h"

void MonitorArrivals::record(Monitor monitor, const MonitorTiming& timing)
{
    if (monitor == Monitor::Both)
        return;
    (monitor == Monitor::Left ? left_ : right_) = timing;
    lines_ = ArrivalTexts::lines(left_, right_);
    emit changed();
}
