#include "link/FrameTransactions.h"

#include "frame/Cp1250.h"
#include "frame/FrameLayout.h"
#include "frame/ParameterFrame.h"

#include <QCoreApplication>

#include <stdexcept>

namespace zb40 {

namespace {

constexpr int kReadAttempts = 12;

const QByteArray kReadRequest("#*OD#\n");
const QByteArray kWriteRequest("#*ZP#");
const QByteArray kModuleReady("O");

// Delay arguments: about 1000 ms, 760 ms and 60 ms.
constexpr int kAnswerWait = 20000;
constexpr int kRetryWait = 15000;
constexpr int kReadyWait = 1000;

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// The characters of a frame field.
QByteArray at(const QByteArray &frame, const FrameField &f) { return frame.mid(qsizetype(f.offset()), qsizetype(f.width)); }

} // namespace

QByteArray wrongPinResult() { return QByteArrayLiteral("ZLYP"); }

QByteArray noFrameResult() { return QByteArray(26, 'X'); }

QString writeFailedText() { return text("Wystąpił błąd podczas programowania !"); }

FrameTransactions::FrameTransactions(TVaComm &comm, QTimer &timer3, TransactionHost &host, SleepSlice sleepSlice)
    : comm_(comm), timer3_(timer3), host_(host), sleepSlice_(std::move(sleepSlice)) {}

QByteArray FrameTransactions::OdczytProcka() {
    host_.setStatusText(0, text("Oczekiwanie na odpowiedź z modułu."));
    QByteArray answer;
    for (int attempt = 1;; ++attempt) {
        comm_.SendText(kReadRequest);
        comm_.TakeReceived(); // leftovers of an earlier exchange
        delay(kAnswerWait);
        answer = comm_.TakeReceived();
        if (answer.size() == qsizetype(kFrameLength)) break;
        delay(kRetryWait);
        host_.setStatusText(0, host_.statusText(0) + QLatin1Char('.'));
        if (attempt == kReadAttempts) return noFrameResult();
    }

    const std::string state = at(answer, frame::kState).toStdString();
    if (state == frame::kStatePinChange) host_.setStatusText(2, QString::fromStdString(stateStatusText(state)));

    const std::string pin = cp1250FromUtf8(host_.oldPinText().toStdString());
    if (at(answer, frame::kModulePin) != QByteArray::fromStdString(pin)) return wrongPinResult();
    host_.setStatusText(0, text("Weryfikacja..."));
    return answer;
}

void FrameTransactions::ZapisProcka(const QByteArray &frame) {
    if (frame.size() != qsizetype(kFrameLength))
        throw std::invalid_argument("ZapisProcka: the frame must hold 261 characters");

    comm_.TakeReceived();
    comm_.SendText(kWriteRequest);
    delay(kReadyWait);
    if (comm_.TakeReceived() != kModuleReady) {
        host_.setStatusText(0, text("Brak odpowiedzi z modułu... sprawdź podłączenie!"));
        return;
    }

    for (int p = int(frame::kFirstSentPosition); p <= int(frame::kLastSentPosition); ++p) {
        timer3_.start();
        comm_.SendText(frame.mid(p - 1, 1));
        if (!waitForAcknowledgement()) {
            host_.setStatusText(0, text("Wystąpił nieoczekiwany błąd !!!"));
            host_.showMessage(text("Połączenie z nadajnikiem zostało przerwane w trakcie programowania !!!"));
            host_.setProgress(0);
            return;
        }
        comm_.TakeReceived(); // the acknowledgement, whatever it holds
        host_.setProgress(p);
        timer3_.stop();
    }
    host_.setProgress(0);

    const QByteArray readBack = OdczytProcka();
    if (readBack == frame) {
        host_.setStatusText(0, text("Programowanie zakończone !"));
        host_.clearPinChange();
    } else {
        host_.setStatusText(0, writeFailedText());
    }
}

bool FrameTransactions::waitForAcknowledgement() {
    // Sleeps in the event dispatcher until a byte arrives, the line is lost or
    // Timer3 expires; no polling in between.
    bool woken = false;
    bool expired = false;
    const auto wake = [&woken] { woken = true; };
    const QMetaObject::Connection connections[] = {
        QObject::connect(&comm_, &TVaComm::dataReceived, wake),
        QObject::connect(&comm_, &TVaComm::lineLost, wake),
        QObject::connect(&timer3_, &QTimer::timeout, [&] { expired = woken = true; }),
    };
    struct Disconnect {
        const QMetaObject::Connection *list;
        ~Disconnect() {
            for (int i = 0; i < 3; ++i) QObject::disconnect(list[i]);
        }
    } disconnect{connections};

    for (;;) {
        const int count = comm_.ReceivedCount(); // raises a lost line's error
        if (expired || !timer3_.isActive()) return false;
        if (count > 0) return true;
        woken = false;
        while (!woken) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace zb40
