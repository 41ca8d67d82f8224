#pragma once
// While alive, the user's configuration and data folders and home (with its documents
// folder) are inside `root`, so the program's per-user files go there; the
// environment is restored afterwards.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>

class UserFolders {
public:
    explicit UserFolders(const QString &root)
        : root_(root), oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldData_(qgetenv("XDG_DATA_HOME")),
          oldHome_(qgetenv("HOME")) {
        QDir().mkpath(documents());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_ + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_ + "/data"));
        qputenv("HOME", QFile::encodeName(root_ + "/home"));
    }
    ~UserFolders() {
        restore("XDG_CONFIG_HOME", oldConfig_);
        restore("XDG_DATA_HOME", oldData_);
        restore("HOME", oldHome_);
    }
    UserFolders(const UserFolders &) = delete;
    UserFolders &operator=(const UserFolders &) = delete;

    // The configuration folder of a program named `application`.
    QString config(const QString &application) const { return root_ + "/config/" + application; }
    // The data folder of a program named `application`.
    QString data(const QString &application) const { return root_ + "/data/" + application; }
    QString documents() const { return root_ + "/home/Documents"; }

private:
    static void restore(const char *name, const QByteArray &value) {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }

    QString root_;
    QByteArray oldConfig_, oldData_, oldHome_;
};
