#pragma once
// A real main window in a fresh temporary program folder (no default.dan).
#include "app/TForm1.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        w = std::make_unique<zb40::TForm1>(folder.path());
    }
    void TearDown() override { w.reset(); }

    // Shows the window and waits until it has the keyboard focus.
    void showActive() {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    QTemporaryDir folder;
    std::unique_ptr<zb40::TForm1> w;
};
