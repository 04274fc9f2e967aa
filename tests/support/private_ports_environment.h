#pragma once
// Registered by every test program that opens ports: for the whole run, XDG_CONFIG_HOME is
// private and no port name leads to a real device unless a test links it.

#include <gtest/gtest.h>

#include <memory>

#include "support/private_config_home.h"

class PrivatePortsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { home_ = std::make_unique<PrivateConfigHome>(); }
    void TearDown() override { home_.reset(); }

    // Call once from main, after InitGoogleTest; gtest owns the environment.
    static void Register() { ::testing::AddGlobalTestEnvironment(new PrivatePortsEnvironment); }

private:
    std::unique_ptr<PrivateConfigHome> home_;
};
