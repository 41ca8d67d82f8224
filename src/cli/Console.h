#pragma once
// Where zb40ctl writes: results on standard output, messages on standard
// error, both UTF-8.
#include <QString>
#include <QTextStream>

#include <stdexcept>

namespace zb40::cli {

inline constexpr char kToolName[] = "zb40ctl";

class Console {
public:
    Console();
    ~Console();

    QTextStream out;
    // A message on standard error: "zb40ctl: <text>".
    void message(const QString &text);
    // Progress on standard error, as it stands (no prefix, no line end added).
    void progress(const QString &text);
    // Standard error is a terminal: progress may be redrawn in place.
    bool errorIsTerminal() const;

private:
    QTextStream err_;
};

// Ends a command with a message on standard error and an exit status.
class CommandError : public std::runtime_error {
public:
    CommandError(int exitCode, const QString &message)
        : std::runtime_error(message.toStdString()), exitCode_(exitCode), message_(message) {}
    int exitCode() const { return exitCode_; }
    const QString &message() const { return message_; }

private:
    int exitCode_;
    QString message_;
};

} // namespace zb40::cli
