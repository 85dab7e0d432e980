#include "QaCapture.h"

#include "Console.h"
#include "Scheduler.h"
#include "WindowCapture.h"

void scheduleQAShot(Scheduler& scheduler, WindowCapture& capture, QObject* context, double delay)
{
    scheduler.callAfter(delay, context, [&capture] {
        capture.saveKeyWindowToDocuments(QStringLiteral("vorn-shot.png"));
        // Also after a failed write: the line only says where to look.
        printConsoleLine(QStringLiteral("[VORN] captura QA: Documents/vorn-shot.png"));
    });
}
