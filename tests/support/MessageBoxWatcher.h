#pragma once
// While alive, records every QMessageBox that is shown (caption, text, icon)
// and answers it with OK right away, so code under test that shows boxes runs
// on without anybody at the keyboard.
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Shows a plain box that nobody answers and tells whether it closed by itself
// at once, as every box does once the program is ending. (A watchdog closes it
// after 3 s instead of letting the test hang.) No watcher may be alive.
bool plainBoxClosesByItself();

class MessageBoxWatcher : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QString informative; // the line under the text, when the box has one
        QString details;     // what "Pokaż szczegóły…" shows, when the box has it
    };

    MessageBoxWatcher();
    ~MessageBoxWatcher() override;

    const std::vector<Seen> &seen() const { return seen_; }
    QStringList texts() const;
    int count() const { return int(seen_.size()); }
    void clear() { seen_.clear(); }

    // The button that answers a box that has it (a question's "Tak", say);
    // any other box is answered with OK.
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    // Called when a box is shown, before it is answered: what the rest of the
    // program shows while the box is up.
    std::function<void()> onShown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<Seen> seen_;
};
