#include "Views/SingleWindow.h"

#include "Platform/Console.h"

#include <QWindow>

namespace SingleWindow {

Outcome outcome(AppInstance::Start start, const AppInstance& instance)
{
    switch (start) {
    case AppInstance::Start::First:
        if (instance.error().isEmpty())
            return {};
        return {true, 0, {}, QStringLiteral("[VORN] otra apertura no podrá mostrar esta ventana: ") + instance.error()};
    case AppInstance::Start::Shown:
        return {false, 0, QStringLiteral("[VORN] VORN Studio ya está abierto: se muestra su ventana"), {}};
    case AppInstance::Start::Unanswered:
        return {false,
                1,
                {},
                QStringLiteral("[VORN] VORN Studio ya está abierto pero no responde (bloqueo: %1)")
                    .arg(instance.lockPath())};
    case AppInstance::Start::Unguarded: break;
    }
    return {true, 0, {}, QStringLiteral("[VORN] sin control de ventana única: ") + instance.error()};
}

void showOnRequest(AppInstance& instance, QWindow& window)
{
    QObject::connect(&instance, &AppInstance::showRequested, &window, [&window] {
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.requestActivate();
        printConsoleLine(QStringLiteral("[VORN] otra apertura pidió esta ventana: al frente"));
    });
}

} // namespace SingleWindow
