// The end of the user's session while the window runs: the question whether
// it may end refused while a module command runs, and its end handled as a
// shutdown that stops a write after the character under way.
#include "app/TForm1.h"

#include "app/MessageBoxes.h"
#include "app/WriteHistory.h"
#include "link/Delay.h"
#include "link/FrameTransactions.h"
#include "link/TVaComm.h"
#include "platform/SessionEnd.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

#include <utility>

namespace zb40 {

namespace {
// What the system shows for the window when a command holds the session up.
const QString kSessionEndReason = QStringLiteral("Trwa programowanie modułu ZB40");
} // namespace

// The session's messages to the program's windows (Windows: every top-level
// window gets them), before Qt's own handling.
class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(TForm1 &window) : window_(window) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override {
        if (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG") return false;
        const platform::SessionMessage seen = platform::sessionMessage(message);
        switch (seen.kind) {
        case platform::SessionMessage::QueryEnd:
            if (!window_.moduleCommandRunning()) return false; // Qt's own answer (commitDataRequest)
            window_.refuseSessionEnd();
            if (result) *result = 0; // FALSE: not now
            return true;
        case platform::SessionMessage::End:
            // The program may be ended as soon as this is answered.
            window_.endSession();
            if (result) *result = 0;
            return true;
        case platform::SessionMessage::EndCancelled:
        case platform::SessionMessage::Other: return false;
        }
        return false;
    }

private:
    TForm1 &window_;
};

void TForm1::watchSessionEnd() {
    sessionFilter_ = std::make_unique<SessionEndFilter>(*this);
    QCoreApplication::instance()->installNativeEventFilter(sessionFilter_.get());
    // Qt ends the event loop when the session ends: the shutdown runs there.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { endSession(); });
    // Asked to keep its data while the session may be ending (no command runs,
    // the filter refuses the question otherwise): default.dan, without a box.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
            if (commandRunning_ || formDestroyed_) return;
            const QString chosen = std::exchange(SaveDialog1FileName, defaultSettingsPath());
            const bool wasEnding = std::exchange(sessionEnded_, true); // no box on a failure
            saveDefaultFile();
            sessionEnded_ = wasEnding;
            SaveDialog1FileName = chosen;
        });
    }
}

void TForm1::refuseSessionEnd() {
    if (sessionEndRefused_) return;
    sessionEndRefused_ = true;
    platform::blockSessionEnd(static_cast<std::intptr_t>(winId()), kSessionEndReason.toStdString());
}

void TForm1::sessionEndAllowed() {
    if (!sessionEndRefused_) return;
    sessionEndRefused_ = false;
    platform::allowSessionEnd(static_cast<std::intptr_t>(winId()));
}

void TForm1::endSession() {
    if (sessionEnded_ || formDestroyed_) return;
    sessionEnded_ = true;
    // From here on every box closes by itself.
    setApplicationEnding(true);
    if (runningWrite_.record) {
        // The write's characters move on by the line's and the limit's signals,
        // here as anywhere: the next acknowledgement stops it (the display asks
        // sessionEnded()), or the limit ends it. A read (the read-back) waits
        // in its own Delay and does not move from here.
        QTimer wake; // wakes the wait at the deadline
        wake.setSingleShot(true);
        wake.start(kAcknowledgementLimitMs + 500);
        const auto stillSending = [this, &wake] {
            return wake.isActive() && !runningWrite_.readingBack && !runningWrite_.charactersEnded &&
                   VaComm1->PortIsOpen() && !VaComm1->hasPendingError();
        };
        processEventsUntil([&stillSending] { return !stillSending(); });
        WriteEnd end{WriteEnd::LineLost};
        if (runningWrite_.charactersEnded) end = *runningWrite_.charactersEnded;
        else if (runningWrite_.readingBack) end = {WriteEnd::Unverified};
        lastWriteEnd_ = end;
        runningWrite_.record->finish(end);
    }
    FormDestroy();
}

} // namespace zb40
