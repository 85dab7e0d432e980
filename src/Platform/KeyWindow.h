#pragma once

class QQuickWindow;

// The application's key window: the active Qt Quick window, else the first
// one; none when the application shows no Qt Quick window.
QQuickWindow* keyQuickWindow();
