#pragma once

class Haptics;
class MotionPreference;
class Scheduler;

// Adds to `import VornStudio.Theme` the two singletons that are made with the
// app's dependencies: the theme plays its haptics on `haptics` and follows the
// reduced-motion preference `motion`; the glass clock runs on `scheduler`,
// created the first time a view asks for it. All three must outlive every QML
// engine. Also loads the fonts. The module's other types register
// themselves when it is imported.
void registerVornComponents(Haptics& haptics, Scheduler& scheduler, MotionPreference& motion);
