#pragma once
// What the frame transactions need from the main window.
#include <QString>

namespace zb40 {

class TransactionHost {
public:
    virtual ~TransactionHost() = default;
    // Status panels 0..3 of StatusBar1.
    virtual void setStatusText(int panel, const QString &text) = 0;
    virtual QString statusText(int panel) const = 0;
    // The text of OldPIN, the module PIN the installer typed.
    virtual QString oldPinText() const = 0;
    // Position of the progress bar Postep.
    virtual void setProgress(int position) = 0;
    // Clears CheckBox1 ("Zmiana PIN"); its click reaction runs if it was checked.
    virtual void clearPinChange() = 0;
    // A plain message box; returns when the installer has closed it.
    virtual void showMessage(const QString &text) = 0;
};

} // namespace zb40
