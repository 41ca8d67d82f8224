#pragma once
// A TransactionHost that records what the transactions show, in place of the
// main window. The message box "waits" no time: it only records.
#include "link/TransactionHost.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

struct RecordedBox {
    QString text;
    QString panel0;     // status panel 0 while the box was up
    int progress = -1;  // Postep while the box was up
    qint64 msSinceLastProgress = -1;
};

class RecordingHost : public zb40::TransactionHost {
public:
    QString panels[4];
    QString oldPin = QStringLiteral("5826");
    QList<int> progress;   // every position given to Postep, in order
    int pinChangeClears = 0;
    QList<RecordedBox> boxes;

    int currentProgress() const { return progress.isEmpty() ? 0 : progress.last(); }

    void setStatusText(int panel, const QString &text) override { panels[panel] = text; }
    QString statusText(int panel) const override { return panels[panel]; }
    QString oldPinText() const override { return oldPin; }
    void setProgress(int position) override {
        progress << position;
        sinceProgress_.start();
    }
    void clearPinChange() override { ++pinChangeClears; }
    void showMessage(const QString &text) override {
        boxes << RecordedBox{text, panels[0], currentProgress(),
                             sinceProgress_.isValid() ? sinceProgress_.elapsed() : -1};
    }

private:
    QElapsedTimer sinceProgress_;
};
