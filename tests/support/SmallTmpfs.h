#pragma once
// A tiny tmpfs mounted on a folder for the life of the object, which a test
// can fill to the last byte: a real full disk. Mounting needs the superuser
// and a system that lets it mount; ok() is false otherwise and why() says why,
// for the test to skip with.
#include <QString>

class SmallTmpfs {
public:
    explicit SmallTmpfs(const QString &folder, int kibibytes = 64);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool ok() const { return mounted_; }
    const QString &why() const { return why_; }

    // Fills every free byte with a file named "filler"; false when the disk
    // did not end up full.
    bool fill();

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};
