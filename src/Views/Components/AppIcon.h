#pragma once

#include <QIcon>

// The app's icon for its windows: the SVG installed into the icon theme,
// from the theme library's resources, drawn by Qt's SVG plugin at any size.
QIcon appIcon();
