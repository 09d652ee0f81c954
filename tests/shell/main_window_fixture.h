#pragma once

#include "shell/mdi_main.h"
#include "shell/options.h"
#include "shell/options_file.h"
#include "support/scripted_platform.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

// A shown main window, without the start-up login, on the scripted platform, with the options of
// a fresh installation. Closing it at the end asks nothing.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        modFunctions::Options() = tsn::options_file::defaults();
        // The commands and documents are checked on the text as typed; the colouring has its own
        // tests.
        modFunctions::Options().ColourCodeScript = 0;
        main_ = new MDIMain;
        main_->resize(1000, 700);
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    }
    void TearDown() override
    {
        if (main_) {
            main_->setNoToAll(true);
            main_->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void trigger(const char* name) { main_->action(QString::fromLatin1(name))->trigger(); }

    tsn::testing::ScriptedPlatform platform_;
    QPointer<MDIMain> main_;
};
