/*
 * Saves the module's frame to the backup folder and turns failed saves into at most one warning
 * box per run.
 */
#include "app/ProgrammingBackup.h"

#include "app/MessageBoxes.h"
#include "files/ModuleBackups.h"

namespace zb40 {

void backUpBeforeProgramming(QWidget *window, const QByteArray &frame, const QString &portName) {
    static bool failureShown = false;
    try {
        saveModuleBackup(moduleBackupFolder(), frame, portName);
    } catch (const BackupError &e) {
        if (failureShown) return;
        // Set before the box opens, so a failure while it is showing stays quiet.
        failureShown = true;
        showPlainBox(window, e.message() +
                                 QStringLiteral("\n\nProgramowanie odbywa się bez kopii zapasowej. Ten komunikat "
                                                "nie pojawi się ponownie do zamknięcia programu."),
                     QMessageBox::Warning);
    }
}

} // namespace zb40
