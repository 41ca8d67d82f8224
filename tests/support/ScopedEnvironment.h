#pragma once
// While alive, an environment variable has the value given (or is unset); its
// old value comes back afterwards, however the test ends.
#include <QByteArray>

#include <optional>

class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const std::optional<QByteArray> &value) : name_(name), old_(qgetenv(name)) {
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_.isNull()) qunsetenv(name_);
        else qputenv(name_, old_);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *name_;
    QByteArray old_;
};
