#pragma once

// Whether the display lets OpenGL draw on a GPU, as far as it tells before
// any OpenGL is loaded: an X server offers direct rendering (DRI3 or DRI2,
// the latter also NVIDIA's) where a GPU driver serves it; without either,
// as on Xvfb, OpenGL can only be drawn by the CPU. Other displays do not say.
enum class DirectRendering { Offered, Absent, Unknown };

// The app's display's answer; one round trip on X. Needs the QGuiApplication.
DirectRendering displayDirectRendering();
