#include "cli/ModuleSession.h"

#include "cli/CommandLine.h"
#include "cli/ExitCodes.h"
#include "cli/TransactionProgress.h"
#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"
#include "link/EVaCommError.h"
#include "link/EventLoopClock.h"
#include "link/PortMap.h"
#include "link/FrameTransactions.h"

#include <QRegularExpression>

#include <algorithm>

namespace zb40::cli {

unsigned parsePortNumber(const QString &command, const QString &text) {
    bool ok = false;
    const unsigned n = text.toUInt(&ok);
    if (!ok || n < kFirstPortNumber || n > kLastPortNumber)
        throw usageError(command, QStringLiteral("numer portu ma być od 1 do 8, a jest \"%1\"").arg(text));
    return n;
}

QString parsePin(const QString &command, const QString &text, const QString &what) {
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(text).hasMatch())
        throw usageError(command, QStringLiteral("%1 ma mieć cztery cyfry, a jest \"%2\"").arg(what, text));
    return text;
}

QString modulePinOf(const QString &command, const CommandArguments &args) {
    const QString text = args.value(pinOption().names().constFirst());
    const std::string utf8 = text.toStdString();
    const bool printable = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (text.size() != 4 || !printable || utf8FromCp1250(cp1250FromUtf8(utf8)) != utf8)
        throw usageError(command, QStringLiteral("PIN modułu ma mieć cztery znaki, a jest \"%1\"").arg(text));
    return text;
}

QCommandLineOption pinOption() {
    return QCommandLineOption(QStringLiteral("pin"), QString(), QStringLiteral("PIN"), QString::fromLatin1(kDefaultPin));
}

void failPort(const QString &message) { throw CommandError(kPortError, message); }

ModuleSession::ModuleSession(unsigned port, Console &console) : console_(console) {
    try {
        comm_.SetPortNum(port);
        comm_.OpenPort();
    } catch (const EVaCommError &e) {
        failPort(QStringLiteral("Nie można otworzyć portu COM%1: %2").arg(port).arg(e.message()));
    }
}

QByteArray ModuleSession::readFrame(const QString &pin, bool settingsNeeded) {
    ReadOutcome read;
    try {
        EventLoopClock clock;
        ReadWaiting waiting(console_);
        comm_.TakeReceived(); // whatever came before is no answer to this read
        read = FrameTransactions(comm_, clock, waiting).OdczytProcka(pin);
    } catch (const EVaCommError &e) {
        failPort(QStringLiteral("Błąd portu %1: %2").arg(portName(), e.message()));
    }
    switch (read.result) {
    case ReadOutcome::WrongPin:
        throw CommandError(kWrongPin, QStringLiteral("Błędny kod PIN... popraw i spróbuj ponownie ! "
                                                     "(moduł na %1 ma inny PIN niż %2)")
                                          .arg(portName(), pin));
    case ReadOutcome::NoAnswer:
        throw CommandError(kNoAnswer, QStringLiteral("Brak komunikacji ! Sprawdź podłączenie i spróbuj jeszcze raz "
                                                     "(moduł na %1 nie odpowiedział na 12 zapytań)")
                                          .arg(portName()));
    case ReadOutcome::Frame: break;
    }
    const QByteArray tag(frame::kDataTag.data(), qsizetype(frame::kDataTag.size()));
    QString damage;
    if (!read.frame.startsWith(tag)) {
        damage = QStringLiteral("ramka bez znacznika DANE");
    } else if (settingsNeeded) {
        try {
            decodeFrame(read.frame.toStdString());
        } catch (const ConversionError &e) {
            damage = QStringLiteral("nieczytelne pole %1").arg(QString::fromStdString(e.where()));
        }
    }
    if (!damage.isEmpty())
        throw CommandError(kNoAnswer, QStringLiteral("Błędne dane z modułu ! Spróbuj jeszcze raz (%1)").arg(damage));
    return read.frame;
}

WriteOutcome ModuleSession::write(const QByteArray &frame, const QString &readBackPin, TransactionListener &listener) {
    EventLoopClock clock;
    return FrameTransactions(comm_, clock, listener).ZapisProcka(frame, readBackPin);
}

} // namespace zb40::cli
