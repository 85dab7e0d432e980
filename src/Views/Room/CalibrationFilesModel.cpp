#include "Views/Room/CalibrationFilesModel.h"

#include <utility>

CalibrationFilesModel::CalibrationFilesModel(MeasurementMicrophone& microphone, QObject* parent)
    : QObject(parent)
    , microphone_(microphone)
{
}

CalibrationFilesModel::Question CalibrationFilesModel::question() const
{
    if (const auto* replacing = std::get_if<Replacing>(&pending_))
        return {QStringLiteral("¿Reemplazar la calibración?"),
                QStringLiteral("Ya hay una calibración «%1» guardada. Si la reemplazas por la de este archivo, la "
                               "guardada se pierde.")
                    .arg(replacing->candidate.calibration.name),
                QStringLiteral("Reemplazar")};
    if (const auto* removing = std::get_if<Removing>(&pending_))
        return {QStringLiteral("¿Quitar la calibración?"),
                QStringLiteral("Se borra la copia guardada de «%1», la única que tiene la app. Para volver a usarla "
                               "tendrás que importar su archivo de nuevo.")
                    .arg(removing->name),
                QStringLiteral("Quitar calibración")};
    return {};
}

void CalibrationFilesModel::ask(Pending pending)
{
    pending_ = std::move(pending);
    emit questionChanged();
}

void CalibrationFilesModel::importFile(const QString& pathOrUrl)
{
    cancel();
    std::optional<CalibrationStore::Candidate> candidate = microphone_.readCalibration(pathOrUrl);
    if (!candidate)
        return;
    if (microphone_.hasCalibration(candidate->calibration.name))
        ask(Replacing{std::move(*candidate)});
    else
        microphone_.importCalibration(std::move(*candidate));
}

void CalibrationFilesModel::removeChosen()
{
    const QString chosen = microphone_.selectedProfile();
    if (microphone_.hasCalibration(chosen))
        ask(Removing{chosen});
}

void CalibrationFilesModel::confirm()
{
    Pending answered = std::exchange(pending_, std::monostate());
    if (std::holds_alternative<std::monostate>(answered))
        return;
    emit questionChanged();
    if (auto* replacing = std::get_if<Replacing>(&answered))
        microphone_.importCalibration(std::move(replacing->candidate));
    else if (const auto* removing = std::get_if<Removing>(&answered))
        microphone_.removeCalibration(removing->name);
}

void CalibrationFilesModel::cancel()
{
    if (isAsking())
        ask(std::monostate());
}
