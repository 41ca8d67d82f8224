#pragma once
// A real main window in a fresh program folder, talking to the module simulator
// (tools/zb40sim) on a pseudo-terminal linked as COM1, with a data folder of
// its own for the programming history. Message boxes are recorded and answered
// with OK.
#include "app/TForm1.h"
#include "app/fields/PortBox.h"
#include "link/TVaComm.h"

#include "MessageBoxWatcher.h"
#include "ScopedEnvironment.h"
#include "SimulatorProcess.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class LinkedWindowTest : public ::testing::Test {
protected:
    // Starts the module with these zb40sim options (and start frame), then the
    // window, shown and active. The simulator's folder is the only place where
    // the window looks for COM devices.
    void start(const QStringList &options = {}, const QByteArray &frame = {}) {
        ASSERT_TRUE(folder.isValid());
        startModule(options, frame);
        if (HasFatalFailure()) return;
        w = std::make_unique<zb40::TForm1>(folder.path());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        boxes.clear(); // start-up's own notices are not under test here
    }

    // (Re)starts only the module.
    void startModule(const QStringList &options = {}, const QByteArray &frame = {}) {
        sim.reset();
        sim = std::make_unique<zb40test::SimulatorProcess>(zb40test::SimulatorProcess::Options{1, options, frame});
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    }

    // Presses "Otwórz"; the port must open.
    void openPort() {
        QTest::mouseClick(w->ButtonInit, Qt::LeftButton);
        ASSERT_TRUE(w->VaComm1->PortIsOpen()) << boxes.texts().join('|').toStdString();
    }

    // Chooses the entry at `index` in the port box's list with the mouse.
    void chooseEntry(int index) {
        w->Port->showPopup();
        QAbstractItemView *view = w->Port->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        QTest::qWait(QApplication::doubleClickInterval() + 100); // the list ignores a release this early
        const QRect item = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_FALSE(view->isVisible());
    }

    // Runs a module command button ("Odczytaj", "Programuj"); returns when it has ended.
    void press(QPushButton *button) {
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(w->moduleCommandRunning());
    }

    void TearDown() override {
        w.reset();
        sim.reset();
    }

    MessageBoxWatcher boxes;
    QTemporaryDir folder;
    // The user's data folder, where the programming history goes. Windows
    // takes it from the system: there the tests' own (Qt's test folders)
    // is emptied for each test.
    QTemporaryDir dataFolder;
    ScopedEnvironment dataHome{"XDG_DATA_HOME", QFile::encodeName(dataFolder.path())};
#ifdef _WIN32
    bool dataEmptied = QStandardPaths::isTestModeEnabled() &&
                       QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
#endif
    std::unique_ptr<zb40test::SimulatorProcess> sim;
    std::unique_ptr<zb40::TForm1> w;
};
