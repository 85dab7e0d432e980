#pragma once

#include "Services/Studio/StudioService.h"

class DesktopPrograms;

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The studio connection screen's own state and actions: the address and
// port fields (filled from the service each time the screen shows), the
// connect, forget, search and settings buttons, and the texts and looks that
// follow the service. The settings button opens the desktop's network settings.
class StudioLinkModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell for each screen")
    Q_PROPERTY(StudioService* network READ network CONSTANT)
    Q_PROPERTY(QString inputHost READ inputHost WRITE setInputHost NOTIFY inputChanged)
    Q_PROPERTY(QString inputPort READ inputPort WRITE setInputPort NOTIFY inputChanged)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY statusChanged)
    Q_PROPERTY(QColor statusColour READ statusColour NOTIFY statusChanged)
    Q_PROPERTY(QString latencyText READ latencyText NOTIFY statusChanged)
    Q_PROPERTY(bool showsSettingsButton READ showsSettingsButton NOTIFY statusChanged)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY statusChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY statusChanged)
    Q_PROPERTY(QString searchTitle READ searchTitle NOTIFY statusChanged)
    Q_PROPERTY(QString bonjourText READ bonjourText NOTIFY statusChanged)
    Q_PROPERTY(QString addressPlaceholder READ addressPlaceholder NOTIFY statusChanged)
    Q_PROPERTY(QString usingText READ usingText NOTIFY statusChanged)
    // Why the last press of the settings button opened nothing; empty otherwise.
    Q_PROPERTY(QString settingsStatus READ settingsStatus NOTIFY settingsStatusChanged)

public:
    StudioLinkModel(StudioService& network, DesktopPrograms& programs, QObject* parent = nullptr);

    StudioService* network() const { return &network_; }
    QString inputHost() const { return inputHost_; }
    void setInputHost(const QString& host);
    QString inputPort() const { return inputPort_; }
    void setInputPort(const QString& port);

    QString statusTitle() const;
    QColor statusColour() const;
    QString latencyText() const;
    bool showsSettingsButton() const;
    bool showsHint() const;
    QString hint() const;
    QString searchTitle() const;
    QString bonjourText() const;
    QString addressPlaceholder() const;
    QString usingText() const;
    QString settingsStatus() const { return settingsStatus_; }

    // Shown: the fields take the service's server, the port left empty for
    // 8080, and follow it until the user edits them.
    Q_INVOKABLE void appear();
    // The address exactly as typed and the parsed port; the outcome shows
    // through the service.
    Q_INVOKABLE void connectNow();
    Q_INVOKABLE void forget();
    Q_INVOKABLE void search();
    Q_INVOKABLE void openSettings();

signals:
    void inputChanged();
    void statusChanged();
    void settingsStatusChanged();

private:
    void setInput(const QString& host, const QString& port);
    void showServer();

    StudioService& network_;
    DesktopPrograms& programs_;
    QString settingsStatus_;
    QString inputHost_;
    QString inputPort_;
    bool inputEdited_ = false;
};
