#pragma once

#include "platform/application.h"
#include "shell/mdi_main.h"
#include "support/options.h"
#include "support/options_file.h"
#include "testing/modal_driver.h"
#include "testing/scripted_platform.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A shown main window, without the start-up login, on the scripted platform, with the options of
// a fresh installation and an application folder of its own (Options.DAT, Queries/), so that no
// test reads or writes what another test running beside it uses. Closing it at the end asks
// nothing.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(appFolder_.isValid());
        tsn::application::setFolderForTesting(appFolder_.path());
        modFunctions::setOptionsFilePath(appFolder_.filePath(QStringLiteral("Options.DAT")));
        modFunctions::Options() = tsn::options_file::defaults();
        // The commands and documents are checked on the text as typed; the colouring has its own
        // tests.
        modFunctions::Options().ColourCodeScript = 0;
        main_ = new MDIMain;
        main_->resize(1000, 700);
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_, tsn::testing::kPatienceMs));
    }
    void TearDown() override
    {
        if (main_) {
            main_->setNoToAll(true);
            main_->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modFunctions::setOptionsFilePath(QString());
        tsn::application::setFolderForTesting(QString());
    }
    void trigger(const char* name) { main_->action(QString::fromLatin1(name))->trigger(); }

    tsn::testing::ScriptedPlatform platform_;
    QTemporaryDir appFolder_;
    QPointer<MDIMain> main_;
};
