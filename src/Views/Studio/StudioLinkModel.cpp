#include "Views/Studio/StudioLinkModel.h"

#include "Platform/DesktopPrograms.h"
#include "Views/Studio/NetworkSettings.h"
#include "Views/Studio/StudioLink.h"

StudioLinkModel::StudioLinkModel(StudioService& network, DesktopPrograms& programs, QObject* parent)
    : QObject(parent)
    , network_(network)
    , programs_(programs)
{
    for (auto changed :
         {&StudioService::isConnectedChanged, &StudioService::isSearchingChanged, &StudioService::lastFailureChanged,
          &StudioService::latencyMsChanged, &StudioService::discoveredServiceChanged, &StudioService::serverHostChanged,
          &StudioService::serverPortChanged})
        connect(&network_, changed, this, &StudioLinkModel::statusChanged);
    // The server may be set after the screen showed (a launch's host option
    // connects once the shell is up): untouched fields follow it.
    for (auto changed : {&StudioService::serverHostChanged, &StudioService::serverPortChanged})
        connect(&network_, changed, this, [this] {
            if (!inputEdited_)
                showServer();
        });
}

void StudioLinkModel::setInputHost(const QString& host)
{
    inputEdited_ = true;
    setInput(host, inputPort_);
}

void StudioLinkModel::setInputPort(const QString& port)
{
    inputEdited_ = true;
    setInput(inputHost_, port);
}

void StudioLinkModel::setInput(const QString& host, const QString& port)
{
    if (inputHost_ == host && inputPort_ == port)
        return;
    inputHost_ = host;
    inputPort_ = port;
    emit inputChanged();
}

void StudioLinkModel::showServer()
{
    setInput(network_.serverHost(), StudioLinkView::portFieldText(network_.serverPort()));
}

QString StudioLinkModel::statusTitle() const
{
    return StudioLinkView::statusTitle(network_.isConnected(), network_.isSearching(), network_.hasFailure());
}

QColor StudioLinkModel::statusColour() const
{
    return StudioLinkView::statusColour(network_.isConnected(), network_.hasFailure());
}

QString StudioLinkModel::latencyText() const { return StudioLinkView::latencyText(network_.latencyMs()); }

bool StudioLinkModel::showsSettingsButton() const
{
    return StudioLinkView::failureRow(network_.isConnected(), network_.lastFailure()) ==
           StudioLinkView::FailureRow::settingsButton;
}

bool StudioLinkModel::showsHint() const
{
    return StudioLinkView::failureRow(network_.isConnected(), network_.lastFailure()) ==
           StudioLinkView::FailureRow::hint;
}

QString StudioLinkModel::hint() const
{
    return network_.lastFailure() ? StudioLinkView::hint(*network_.lastFailure()) : QString();
}

QString StudioLinkModel::searchTitle() const { return StudioLinkView::searchButtonTitle(network_.isSearching()); }

QString StudioLinkModel::bonjourText() const
{
    return network_.discoveredService() ? StudioLinkView::bonjourText(*network_.discoveredService()) : QString();
}

QString StudioLinkModel::addressPlaceholder() const
{
    return StudioLinkView::addressPlaceholder(network_.discoveredHintHostText());
}

QString StudioLinkModel::usingText() const
{
    return network_.serverHost().isEmpty() ? QString()
                                           : StudioLinkView::usingText(network_.serverHost(), network_.serverPort());
}

void StudioLinkModel::appear()
{
    inputEdited_ = false;
    showServer();
}

void StudioLinkModel::connectNow() { network_.connect(inputHost_, StudioLinkView::parsePort(inputPort_)); }

void StudioLinkModel::forget()
{
    inputEdited_ = false;
    setInput(QString(), QString());
    network_.forgetSavedHost();
}

void StudioLinkModel::search() { network_.autoDiscoverMacStudio(); }

void StudioLinkModel::openSettings()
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
