#pragma once

#include <QString>

// The GL_RENDERER string ("llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa Intel(R)
// UHD Graphics 620 (KBL GT2)", …) of the OpenGL context current on this
// thread; empty without one.
QString currentOpenGLRendererName();

// The same for this machine's OpenGL, read from a context made on an
// offscreen surface; empty where no context can be made. Needs the
// QGuiApplication.
QString openGLRendererName();
