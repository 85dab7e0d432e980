#pragma once

class QObject;
class QQuickItem;
class Scheduler;

// The demo's scrolling: every 3 s the first scrollable view of the key
// window glides (1.8 s) to its bottom, then back to its resting top on the
// next tick, and so on. The first tick goes down.
void startDemoAutoScroll(Scheduler& scheduler, QObject* context);

namespace DemoAutoScroll {

inline constexpr double interval = 3.0;
inline constexpr double duration = 1.8;
// Content must exceed the frame by more than this to be scrolled.
inline constexpr double minimumOverflow = 40;

// Depth first, an item before its children and the children in order: the
// first interactive vertical scroll view whose content is more than 40
// points taller than itself; none when there is none.
QQuickItem* findScroll(QQuickItem* root);

// Where a glide ends: the bottom (content height − frame height + bottom
// inset, at least 0) going down, the resting top (−top inset) going up.
double targetOffset(double contentHeight, double frameHeight, double topInset, double bottomInset, bool down);

} // namespace DemoAutoScroll
