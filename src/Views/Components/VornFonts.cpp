#include "VornFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFonts, "vorn.fonts")

namespace {

constexpr const char* fontFiles[] = {
    "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
    "/usr/share/fonts/opentype/inter/Inter-Medium.otf",
    "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf",
    "/usr/share/fonts/opentype/inter/Inter-Bold.otf",
    "/usr/share/fonts/opentype/inter/Inter-Black.otf",
    "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
    "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf",
    "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
    "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf",
    "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Medium.ttf",
    "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Bold.ttf",
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};

} // namespace

namespace VornFonts {

QString defaultFamily() { return QStringLiteral("Inter"); }
QString roundedFamily() { return QStringLiteral("Quicksand"); }
QString monospacedFamily() { return QStringLiteral("JetBrains Mono"); }
QString symbolFamily() { return QStringLiteral("Material Icons"); }

int load()
{
    int loaded = 0;
    for (const char* path : fontFiles) {
        const QString file = QString::fromUtf8(path);
        if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0)
            ++loaded;
        else
            qCWarning(lcFonts) << "font not available, falling back to the system font:" << file;
    }
    QFont font(defaultFamily());
    QGuiApplication::setFont(font);
    return loaded;
}

} // namespace VornFonts
