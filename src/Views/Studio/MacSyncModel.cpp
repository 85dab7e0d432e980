#include "Views/Studio/MacSyncModel.h"

#include "Platform/DesktopPrograms.h"
#include "Views/Studio/MacSync.h"
#include "Views/Studio/NetworkSettings.h"

MacSyncModel::MacSyncModel(NetworkSyncService& network, DesktopPrograms& programs, QObject* parent)
    : QObject(parent)
    , network_(network)
    , programs_(programs)
{
    for (auto changed : {&NetworkSyncService::isConnectedChanged, &NetworkSyncService::isSearchingChanged,
                         &NetworkSyncService::lastFailureChanged, &NetworkSyncService::latencyMsChanged,
                         &NetworkSyncService::discoveredServiceChanged, &NetworkSyncService::serverHostChanged,
                         &NetworkSyncService::serverPortChanged})
        connect(&network_, changed, this, &MacSyncModel::statusChanged);
    // The server may be set after the screen showed (a launch's host option
    // connects once the shell is up): untouched fields follow it.
    for (auto changed : {&NetworkSyncService::serverHostChanged, &NetworkSyncService::serverPortChanged})
        connect(&network_, changed, this, [this] {
            if (!inputEdited_)
                showServer();
        });
}

void MacSyncModel::setInputHost(const QString& host)
{
    inputEdited_ = true;
    setInput(host, inputPort_);
}

void MacSyncModel::setInputPort(const QString& port)
{
    inputEdited_ = true;
    setInput(inputHost_, port);
}

void MacSyncModel::setInput(const QString& host, const QString& port)
{
    if (inputHost_ == host && inputPort_ == port)
        return;
    inputHost_ = host;
    inputPort_ = port;
    emit inputChanged();
}

void MacSyncModel::showServer() { setInput(network_.serverHost(), MacSyncView::portFieldText(network_.serverPort())); }

QString MacSyncModel::statusTitle() const
{
    return MacSyncView::statusTitle(network_.isConnected(), network_.isSearching(), network_.hasFailure());
}

QColor MacSyncModel::statusColour() const
{
    return MacSyncView::statusColour(network_.isConnected(), network_.hasFailure());
}

QString MacSyncModel::latencyText() const { return MacSyncView::latencyText(network_.latencyMs()); }

bool MacSyncModel::showsSettingsButton() const
{
    return MacSyncView::failureRow(network_.isConnected(), network_.lastFailure()) ==
           MacSyncView::FailureRow::settingsButton;
}

bool MacSyncModel::showsHint() const
{
    return MacSyncView::failureRow(network_.isConnected(), network_.lastFailure()) == MacSyncView::FailureRow::hint;
}

QString MacSyncModel::hint() const
{
    return network_.lastFailure() ? MacSyncView::hint(*network_.lastFailure()) : QString();
}

QString MacSyncModel::searchTitle() const { return MacSyncView::searchButtonTitle(network_.isSearching()); }

QString MacSyncModel::bonjourText() const
{
    return network_.discoveredService() ? MacSyncView::bonjourText(*network_.discoveredService()) : QString();
}

QString MacSyncModel::addressPlaceholder() const
{
    return MacSyncView::addressPlaceholder(network_.discoveredHintHostText());
}

QString MacSyncModel::usingText() const
{
    return network_.serverHost().isEmpty() ? QString()
                                           : MacSyncView::usingText(network_.serverHost(), network_.serverPort());
}

void MacSyncModel::appear()
{
    inputEdited_ = false;
    showServer();
}

void MacSyncModel::connectNow() { network_.connect(inputHost_, MacSyncView::parsePort(inputPort_)); }

void MacSyncModel::forget()
{
    inputEdited_ = false;
    setInput(QString(), QString());
    network_.forgetSavedHost();
}

void MacSyncModel::search() { network_.autoDiscoverMacStudio(); }

void MacSyncModel::openSettings()
{
    const std::optional<NetworkSettings::Command> command = NetworkSettings::choose(
        programs_.currentDesktops(), [this](const QString& program) { return programs_.isInstalled(program); });
    const bool started = command && programs_.start(command->program, command->arguments);
    const QString status = NetworkSettings::statusAfterOpening(command, started);
    if (status == settingsStatus_)
        return;
    settingsStatus_ = status;
    emit settingsStatusChanged();
}
