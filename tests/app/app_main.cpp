// Widget tests run on the offscreen platform with one QApplication for the whole program.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/private_ports_environment.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    PrivatePortsEnvironment::Register();
    return RUN_ALL_TESTS();
}
