#pragma once

class Haptics;
class Scheduler;

// Makes the theme, the glass clock and the drawing items available to QML as
// `import VornStudio.Theme`. The theme plays its haptics on `haptics` and
// starts with the reduced-motion preference `reduceMotion`; the glass clock
// runs on `scheduler`, created the first time a view asks for it. Both must
// outlive every QML engine. Also loads the fonts.
void registerVornComponents(Haptics& haptics, Scheduler& scheduler, bool reduceMotion);
