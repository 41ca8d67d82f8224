#pragma once
// The program's main window Form1: every parameter control, the port and
// programming controls, the status bar, the progress bar and Timer3, the
// start-up and shutdown reactions and the reactions of controls to each other.
//
// Controls are public members named like the window's controls (also their
// objectName), so the commands read and write them directly through the field
// operations (MaskedEdit::value/setValue, ListChoice::index/setIndex,
// FlagBox::value/setValue, ChoiceButton::value/setValue); the settings as a
// whole go through settings() and applySettings(). The reactions are
// connected through guarded(), so every error leaving one reaches the error
// handler.
//
// The class is split by job:
//   TForm1.cpp             construction, left and middle columns, tab order
//   TForm1EventGrid.cpp    the event-code grid
//   TForm1RightColumn.cpp  the right column and the status bar
//   TForm1Hints.cpp        the hints
//   TForm1StartUp.cpp      FormCreate, FormDestroy, showing and closing
//   TForm1Settings.cpp     settings(), applySettings(), status panels, caption
//   SettingsControls.h     the map between the controls and ModuleSettings
//   ControlReactions.cpp   CheckBox1Click … Timer3Timer
//   SettingsFileCommands.cpp  Odczyt, Zapis
//   PortReactions.cpp      VaComm1 and the port reactions (ButtonInitClick … lineLost)
//   PortChooser.cpp        "Porty…" (ButtonPortyClick)
//   ModuleCommands.cpp     "Odczytaj" (Button34Click) and "Programuj" (Button1Click)
//   HistoryCommands.cpp    "Historia…" (ButtonHistoriaClick) and the restore from the history
//   WindowTransactions.cpp    the frame transactions on VaComm1, Delay, Postep
#include "app/SingleInstance.h"
#include "core/ModuleSettings.h"
#include "link/TransactionOutcomes.h" // serial link and module commands

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;
class QFileDialog;
class QAbstractNativeEventFilter;

namespace zb40 {

class ChoiceButton;
class FlagBox;
class ListChoice;
class MaskedEdit;
class PortBox;
class TVaComm;
class HistoryDialog;
class WindowWriteRecord;
struct FrameReading;
struct HistoryEntry;

// Which fields TForm1::applySettings writes.
enum class SettingsScope {
    // Every field: the window's design defaults.
    Everything,
    // A settings file: every field but OldPIN, OperPIN, NewPIN and CheckBox1. A
    // radio group the settings leave with no button checked ends with none.
    FileRecord,
    // A module read: as a file, except that settings with no network button
    // checked leave the window's network choice as it is.
    ModuleFrame,
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Client area of the window, fixed.
    static constexpr int kClientWidth = 702;
    static constexpr int kClientHeight = 518;
    static constexpr int kStatusPanels = 4;

    // `programFolder` is where "default.dan" lives (the executable's folder).
    // Builds the window with every design default, then runs FormCreate.
    explicit TForm1(const QString &programFolder = defaultProgramFolder(), QWidget *parent = nullptr);
    ~TForm1() override;

    static QString defaultProgramFolder();

    // --- operations for the commands ----------------------------------------
    // Every field of the model, read through the controls.
    ModuleSettings settings() const;
    // Lays the fields of `scope` into the controls through their field
    // operations, so the reactions run as they do for the installer, in the
    // one order that leaves every value as given: the relay buttons before
    // CheckBox2 (its reaction enables or disables RadioButton3/4), the network
    // before MaskEdit1 (a network button puts its SMS centre there), and
    // CheckBox3 enabled by the test kind last (setting RodzTest runs no reaction).
    void applySettings(const ModuleSettings &s, SettingsScope scope);
    // A module's frame shown in the window, as "Odczytaj" shows every frame it
    // accepts: its settings laid into the controls (a module read's scope),
    // then the version and network in status panel 3.
    void applyFrameReading(const FrameReading &reading);
    // The module software version of the settings the window shows: that of
    // the last frame laid in; empty once settings came from anywhere else.
    const std::string &shownModuleVersion() const { return shownModuleVersion_; }
    // Where the settings the window shows came from. "Programuj" asks before it
    // writes another site's numbers over a module's with settings that did not
    // come from a read of that module.
    struct SettingsOrigin {
        enum Kind { DesignDefaults, DefaultFile, File, History, Module };
        Kind kind = DesignDefaults;
        QString file;          // File: the file's name
        ModuleSettings module; // Module: the settings read (their site numbers tell the module)
    };
    const SettingsOrigin &settingsOrigin() const { return settingsOrigin_; }
    // The history's "Wczytaj do okna" laid an entry's settings in.
    void noteSettingsFromHistory() { settingsOrigin_ = {SettingsOrigin::History, {}, {}}; }
    // The frame "Programuj" writes: `frameRead` with the window's settings laid
    // over it; nothing when the settings cannot be encoded.
    std::optional<std::string> frameToProgram(const std::string &frameRead) const;
    // Status panel 0 … 3 (other numbers are ignored / read as empty).
    void setStatusText(int panel, const QString &text);
    QString statusText(int panel) const;
    // Caption "KALDOR - … v1.54 - (" + file name without folder + ")".
    void setCaptionFromFile(const QString &path);
    static QString captionForFile(const QString &path);

    QString programFolder() const { return programFolder_; }
    // The settings file kept between runs.
    QString defaultSettingsPath() const;
    // True when start-up found another instance running.
    bool isSecondInstance() const { return secondInstance_; }

    // Settings file commands (SettingsFileCommands.cpp): Odczyt loads the file
    // named by OpenDialog1FileName, Zapis saves to SaveDialog1FileName.
    void Odczyt();
    void Zapis();
    QString OpenDialog1FileName;
    QString SaveDialog1FileName;
    // Odczyt and Zapis of the default file at start-up and shutdown. A default
    // file that exists but cannot be loaded is reported once the window is
    // shown (a missing one is not), and is then not saved at shutdown: its
    // content stays for the installer to look into. A save that fails at
    // shutdown is shown in a box before the window goes (a program with a
    // window has no console to write to). Neither ends the start-up or the
    // shutdown.
    void loadDefaultFile();
    void saveDefaultFile();

    // settings files
    // "Załaduj" (Button29) and "Zapisz" (Button30): the installer picks a file
    // in the dialog, the caption names it, then Odczyt / Zapis. A cancelled
    // dialog does nothing. A file that cannot be read or written ends the
    // command with its SettingsFileError, which the error handler shows.
    void Button29Click();
    void Button30Click();
    // The file dialogs (Qt's own, "Danych (*.dan)"), made on first use.
    QFileDialog *OpenDialog1{};
    QFileDialog *SaveDialog1{};
    // The folder the file dialogs open in: the program folder, or the user's
    // documents folder when the program folder cannot be written.
    QString settingsDialogFolder() const;

    // --- serial link and module commands ---------------------------------------
    // The port (port number 1 at start, closed). Created with the window.
    TVaComm *VaComm1{};
    // "Otwórz", the port box (PortClick on an entry chosen, then PortChange;
    // PortChange alone after typing), the port's open and close events, and a
    // line lost while the port was open.
    void ButtonInitClick();
    // "Porty…": the port chooser (PortChooser.h); a number given there is
    // chosen in the port box.
    void ButtonPortyClick();
    void PortClick();
    void PortChange();
    void VaComm1Open();
    void VaComm1Close();
    void VaComm1LineLost();
    // "Odczytaj" and "Programuj".
    void Button34Click();
    void Button1Click();
    // The frame transactions with the module on VaComm1, shown in the window:
    // the read hands its outcome to the command; the write shows its own and
    // hands it back. The read-back after a write uses `readBackPin` (the PIN
    // the written frame holds); a verified write clears CheckBox1 when
    // `clearsPinChange`.
    ReadOutcome OdczytProcka();
    WriteOutcome ZapisProcka(const QByteArray &frame, const QString &readBackPin, bool clearsPinChange = true);
    // The program's wait (n/20 ms in 20 ms slices, events processed).
    void Delay(int n);
    // True while "Odczytaj", "Programuj" or a restore from the history runs.
    bool moduleCommandRunning() const { return commandRunning_; }
    // Position of Postep (positions past its range show a full bar).
    void setProgress(int position);

    // --- programming history ---------------------------------------------------
    // "Historia…": the dialog of the programming history, modal, opened on
    // the newest entry (of the open port, when one is open).
    void ButtonHistoriaClick();
    // The dialog opened on the entry of `stem` (when the history has it).
    void openHistory(const QString &stem = {});
    // The dialog, made on first use (its list is read again each time it opens).
    HistoryDialog *historyDialog();
    // How a restore from the history ended.
    struct RestoreResult {
        enum Kind {
            NotStarted,     // the entry's frame cannot be restored: nothing asked, nothing sent
            Declined,       // the installer answered "Nie" to the confirmation
            NothingWritten, // the module was read, nothing written (`why` says why)
            AlreadyHeld,    // the module already holds the state: nothing written
            Written,        // the write ran and ended as `end` says
        };
        Kind kind = NotStarted;
        WriteEnd end;
        QString why;
        QString entryStem; // the restore's own entry in the history, when it has one
    };
    // "Przywróć stan sprzed programowania" of a history entry: the module on VaComm1
    // gets back the memory it held before that write, by the rules of
    // core/RestoreRule.h, through the same write as "Programuj" (and with an
    // entry of its own, marked as the restore of `entry`). The entry's frame is
    // checked and the installer asked (boxes under `asker`) before anything is
    // sent; the confirmation names the entry and says so when it comes from
    // another port. After the module's read: a module whose positions 1-5 or
    // 260-261 differ from the entry's is refused; one whose site numbers are
    // neither the entry's before nor its written ones is asked about a second
    // time ("Nie" the default). A verified restore lays the restored settings
    // into the window as "Odczytaj" does; "Zmiana PIN" stays as it was.
    RestoreResult restoreFromHistory(const HistoryEntry &entry, QWidget *asker);

    // --- the end of the user's session -----------------------------------------
    // The session ends (logoff, shutdown) while the program runs (Windows'
    // WM_ENDSESSION, Qt's aboutToQuit): a write under way stops after the
    // character under way and its history entry records how it ended, then
    // the shutdown runs (default.dan saved, the port closed). No box waits for
    // the installer. Once. While a module command runs, the window refuses
    // the question whether the session may end, with its reason.
    void endSession();
    bool sessionEnded() const { return sessionEnded_; }

    // --- reactions -------------------------------------------------------------
    void FormCreate();
    void FormDestroy();
    void CheckBox1Click();
    void CheckBox2Click();
    void RadioPLUSClick();
    void RadioIDEAClick();
    void RadioERAClick();
    void RodzTestChange();
    void Timer3Timer();

    // --- controls ----------------------------------------------------------------
    // "Pliki"
    QPushButton *Button29{}; // "Załaduj"
    QPushButton *Button30{}; // "Zapisz"
    QPushButton *ButtonHistoria{}; // "Historia…"
    // "Ustawienia połączenia"
    PortBox *Port{};
    QPushButton *ButtonInit{}; // "Otwórz"
    QPushButton *ButtonPorty{}; // "Porty…", in the group's caption row
    // "Dane modułu ZB40"
    MaskedEdit *MaskEdit2{}, *OldPIN{}, *OperPIN{}, *NewPIN{}, *MaskEdit1{};
    FlagBox *CheckBox1{};
    ChoiceButton *RadioPLUS{}, *RadioIDEA{}, *RadioERA{};
    // "Dodatkowe telefony programujące", "Telefony odbiorcze"
    MaskedEdit *Prog1{}, *Prog2{};
    MaskedEdit *MaskEditGlowny{}, *MaskEditClip{}, *MaskEditZapas{}, *MaskEditKlient{};
    // "Funkcje testu okresowego"
    ListChoice *RodzTest{}, *TypTest{}, *CzasTestGodz{}, *CzasTestKwad{};
    FlagBox *CheckBox3{};
    MaskedEdit *KodTest{};
    // "Funkcje SMS"
    ListChoice *LimitSms{}, *LimitCzas{}, *CzasBlok{}, *CzasPrzel{}, *CzasZasGodz{}, *CzasZas{};
    // "Funkcje CLIP"
    ListChoice *CzasPol{}, *IloscProb{}, *OkresProb{}, *CzasClip{};
    // "Stan przekaźników"
    ChoiceButton *RadioButton1{}, *RadioButton2{}, *RadioButton3{}, *RadioButton4{};
    FlagBox *CheckBox2{};
    // "Programowanie"
    QPushButton *Button34{}; // "Odczytaj"
    QPushButton *Button1{};  // "Programuj"
    QProgressBar *Postep{};
    // "Kody zdarzeń": opening codes (IN8 is input 1 … IN1 input 8) and closing codes
    MaskedEdit *LB{}, *PF{}, *IN8{}, *IN7{}, *IN6{}, *IN5{}, *IN4{}, *IN3{}, *IN2{}, *IN1{}, *SB{};
    MaskedEdit *PFp{}, *IN8p{}, *IN7p{}, *IN6p{}, *IN5p{}, *IN4p{}, *IN3p{}, *IN2p{}, *IN1p{}, *SBp{};
    // receivers: b/a of the opening codes (columns 1-11), c/d of the closing codes (2-11)
    FlagBox *b1{}, *b2{}, *b3{}, *b4{}, *b5{}, *b6{}, *b7{}, *b8{}, *b9{}, *b10{}, *b11{};
    FlagBox *a1{}, *a2{}, *a3{}, *a4{}, *a5{}, *a6{}, *a7{}, *a8{}, *a9{}, *a10{}, *a11{};
    FlagBox *c2{}, *c3{}, *c4{}, *c5{}, *c6{}, *c7{}, *c8{}, *c9{}, *c10{}, *c11{};
    FlagBox *d2{}, *d3{}, *d4{}, *d5{}, *d6{}, *d7{}, *d8{}, *d9{}, *d10{}, *d11{};
    // status bar and its panels 0 … 3
    QStatusBar *StatusBar1{};
    std::array<QLabel *, kStatusPanels> StatusPanels{};
    // time limit of one written character (2000 ms, off at start)
    QTimer *Timer3{};

    // --- groups and panels ---------------------------------------------------------
    QGroupBox *GroupPliki{}, *GroupPolaczenie{}, *GroupDaneModulu{}, *GroupTelProg{}, *GroupTelOdb{};
    QGroupBox *GroupKody{}, *GroupTest{}, *GroupSms{}, *GroupClip{}, *GroupPrzekazniki{}, *GroupProgramowanie{};
    QWidget *PanelSiec{}, *PanelPk1{}, *PanelPk2{};
    // rows of the event-code grid: opening codes, b, a, closing codes, c, d
    QWidget *RowRozwarcia{}, *RowGlownyRozw{}, *RowKlientRozw{}, *RowZwarcia{}, *RowGlownyZw{}, *RowKlientZw{};

signals:
    // A status panel's text was set (setStatusText).
    void statusTextChanged(int panel, const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // construction (design state)
    void buildWindow();
    void buildLeftColumn(QWidget *area);
    void buildMiddleColumn(QWidget *area);
    void buildEventGrid(QWidget *area);
    void buildRightColumn(QWidget *area);
    void buildStatusBar();
    void setDesignHints();
    void setStartUpHints();
    void arrangeTabOrder();
    void connectReactions();

    QString programFolder_;
    // Shows the failed start-up load of the default file, once (showEvent).
    void reportDefaultFileProblem();
    QString defaultFileProblem_;
    // The default file exists but could not be loaded: the shutdown keeps it.
    bool keepDefaultFile_ = false;
    SingleInstanceMarker marker_;
    bool secondInstance_ = false;
    bool formDestroyed_ = false;
    bool centred_ = false;
    // serial link and module commands
    void connectSerialLink();
    // Runs a module command body(QString &unfinished): marks it running; when a
    // port error ends it, shows the error and then puts `unfinished` into status
    // panel 0 with Postep at 0; reports afterwards a line loss that happened
    // after its last port operation.
    template <class Body>
    void runModuleCommand(Body &&body);
    bool commandRunning_ = false;
    // The write of "Programuj" and of a restore: the history entry begun, the
    // status text, ZapisProcka, the entry finished with how the write ended.
    // False when nothing was sent: the state before could not be kept in the
    // history and the installer chose not to program without it.
    bool writeRecorded(const QByteArray &before, const QByteArray &frame, const QString &readBackPin,
                       bool clearsPinChange, QString &unfinished);
    // After a write that may have changed the module, a second box (once the
    // command's own texts and boxes are out) says where its state before is.
    enum class AfterWrite { Nothing, StateBeforeInHistory, StateBeforeNotKept };
    AfterWrite afterWrite_ = AfterWrite::Nothing;
    void tellAfterWrite();
    // The history entry of the last write (empty when it has none) and how
    // that write ended; a restore marks its entry with `restores_`.
    QString lastWriteStem_;
    WriteEnd lastWriteEnd_;
    QString restores_;
    // A history that could not be written is told once per run.
    bool historyFailureShown_ = false;
    HistoryDialog *historyDialog_{};
    // Shows the lines of the user's port map that were skipped, once for each
    // set of problems (so once per run while the file stays as it is).
    void reportPortMapProblems();
    QStringList portMapProblemsShown_;
    std::string shownModuleVersion_;
    SettingsOrigin settingsOrigin_;
    // Before a write of "Programuj": the questions about another site's
    // numbers and a PIN change; false when the installer answered "Nie".
    bool confirmProgramming(const ModuleSettings &module, const std::string &frameRead, const std::string &edited);
    // the end of the user's session (SessionEnd.cpp)
    friend class TransactionDisplay;
    friend class SessionEndFilter;
    void watchSessionEnd();
    // The question whether the session may end, while a command runs: refused,
    // with the window's reason.
    void refuseSessionEnd();
    // A command has ended: the session may end again.
    void sessionEndAllowed();
    // The write under way, as its steps have shown it.
    struct RunningWrite {
        WindowWriteRecord *record = nullptr; // while writeRecorded runs
        int lastAcknowledged = 0;
        bool readingBack = false; // every character acknowledged
        std::optional<WriteEnd> charactersEnded; // stopped, or a character not acknowledged
    };
    RunningWrite runningWrite_;
    bool sessionEnded_ = false;
    bool sessionEndRefused_ = false;
    std::unique_ptr<QAbstractNativeEventFilter> sessionFilter_;
};

} // namespace zb40
