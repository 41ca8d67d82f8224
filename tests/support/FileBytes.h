#pragma once
// Whole files as bytes, and the bytes of a settings record, for the tests of
// settings files.
#include "core/SettingsRecord.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace zb40test {

inline QByteArray recordBytes(const zb40::ModuleSettings &s) {
    const zb40::SettingsRecordBytes r = zb40::encodeRecord(s);
    return QByteArray(reinterpret_cast<const char *>(r.data()), qsizetype(r.size()));
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace zb40test
