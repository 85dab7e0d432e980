#pragma once

#include "Services/Microphone/CalibrationStore.h"
#include "Services/Microphone/MeasurementMicrophone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <variant>

// The microphone card's imports and removals of calibration files. A stored
// copy is the only one the app keeps, so a question comes before one is lost:
// an import of a name already stored would replace it, and "Quitar" deletes
// it. One question at a time; the card shows it while isAsking, and the
// answer is confirm() or cancel(). The file asked about is held as read, so
// the answer stores what was checked.
class CalibrationFilesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the room's model")
    Q_PROPERTY(bool isAsking READ isAsking NOTIFY questionChanged)
    Q_PROPERTY(QString questionTitle READ questionTitle NOTIFY questionChanged)
    Q_PROPERTY(QString questionText READ questionText NOTIFY questionChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY questionChanged)

public:
    explicit CalibrationFilesModel(MeasurementMicrophone& microphone, QObject* parent = nullptr);

    bool isAsking() const { return !std::holds_alternative<std::monostate>(pending_); }
    QString questionTitle() const { return question().title; }
    QString questionText() const { return question().text; }
    QString confirmTitle() const { return question().confirm; }

    // A file chosen in the import dialog, a URL or a path: imported, or asked
    // about first when it would replace a stored calibration.
    Q_INVOKABLE void importFile(const QString& pathOrUrl);
    // "Quitar": asks before deleting the chosen profile's stored copy.
    Q_INVOKABLE void removeChosen();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

signals:
    void questionChanged();

private:
    struct Replacing {
        CalibrationStore::Candidate candidate;
    };
    struct Removing {
        QString name;
    };
    using Pending = std::variant<std::monostate, Replacing, Removing>;

    struct Question {
        QString title;
        QString text;
        QString confirm; // the button that says yes
    };

    void ask(Pending pending);
    Question question() const;

    MeasurementMicrophone& microphone_;
    Pending pending_;
};
