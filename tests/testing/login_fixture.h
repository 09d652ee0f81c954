#pragma once

#include "dbaccess/gateway.h"
#include "dbaccess/login_command_line.h"
#include "platform/application.h"
#include "shell/mdi_main.h"
#include "support/options.h"
#include "testing/scripted_platform.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// For tests that log in through the real main window: an application folder of its own, the
// scripted platform, no connection and no command line left behind, and the options as they were.
// The test makes main_ (new MDIMain); closing it at the end asks nothing.
namespace tsn::testing {

class LoginFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(appFolder_.isValid());
        application::setFolderForTesting(appFolder_.path());
        savedOptions_ = modFunctions::Options();
        modDatabase::Close_Connection();
    }
    void TearDown() override
    {
        if (main_) {
            main_->setNoToAll(true);
            main_->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modDatabase::Close_Connection();
        setCommandLine(QString());
        modFunctions::Options() = savedOptions_;
        application::setFolderForTesting(QString());
    }

    QTemporaryDir appFolder_;
    ScriptedPlatform platform_;
    QPointer<MDIMain> main_;
    OptionsRecord savedOptions_;
};

} // namespace tsn::testing
