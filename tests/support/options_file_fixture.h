/*
 * Points the global options path at a fresh temporary file before each test and resets both the
 * path and the shared record afterwards, so no test sees another's options.
 */
#pragma once

#include "support/options.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An Options.DAT of its own in a temporary folder, and an empty record, for each test.
class OptionsFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("Options.DAT"));
        modFunctions::setOptionsFilePath(path_);
        modFunctions::Options() = tsn::OptionsRecord();
    }

    void TearDown() override
    {
        modFunctions::Options() = tsn::OptionsRecord();
        modFunctions::setOptionsFilePath(QString());
    }

    void writeFile(const QByteArray& bytes)
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray fileBytes() const
    {
        QFile file(path_);
        // The marker keeps a failed read from passing for an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir dir_;
    QString path_;
};
