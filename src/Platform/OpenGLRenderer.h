#pragma once

#include <QString>

// The GL_RENDERER string of this machine's OpenGL ("llvmpipe (LLVM 15.0.6,
// 256 bits)", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", …), read from a
// context made on an offscreen surface; empty where no context can be made.
// Needs the QGuiApplication.
QString openGLRendererName();
