#pragma once

class QObject;
class Scheduler;
class WindowCapture;

// Developer capture: after `delay` seconds, saves the key window as
// "vorn-shot.png" in the documents directory and says so on the console,
// also when the write failed, but not when there was no picture to write.
void scheduleQAShot(Scheduler& scheduler, WindowCapture& capture, QObject* context, double delay);
