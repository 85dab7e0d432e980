#pragma once

// Makes the screens' C++ pieces available to QML as `import VornStudio.Screens`.
void registerScreenTypes();
