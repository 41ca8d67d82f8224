#pragma once
// The backup that "Programuj" makes of the module's memory before it writes
// (files/ModuleBackups.h).
#include <QByteArray>
#include <QString>

class QWidget;

namespace zb40 {

// Saves `frame`, just read from the module on port `portName`, in the user's
// backup folder. A backup that cannot be written never stops the write: the
// first failure of a run is told in a plain box, later ones are not.
void backUpBeforeProgramming(QWidget *window, const QByteArray &frame, const QString &portName);

} // namespace zb40
