#pragma once

#include "PrivatePulseServer.h"

#include <gtest/gtest.h>

#include <memory>

// One private PulseAudio server for the whole test process, with the input
// the suite asks for, started before the first test: Qt Multimedia connects
// once and never follows a server that is replaced. It is stopped when the
// process exits.
class PulseEnvironment : public testing::Environment {
public:
    static inline PrivatePulseServer* server = nullptr;

    explicit PulseEnvironment(PrivatePulseServer::Input input = PrivatePulseServer::Input::sinkMonitor)
        : input_(input)
    {
    }

    void SetUp() override
    {
        if (server)
            return;
        static std::unique_ptr<PrivatePulseServer> kept = std::make_unique<PrivatePulseServer>(input_);
        server = kept.get();
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

private:
    PrivatePulseServer::Input input_;
};
