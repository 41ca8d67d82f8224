/*
 * Shows the entries of the programming history with the changes of the chosen one, and lets the
 * installer load, save or write back a state from it. model_ holds the rows, the choice and the
 * chosen state. The widgets follow it: showFilter() leads to chooseItemOfModel(), then
 * showChosen(), then updateButtons(), so a change goes into the model first and is drawn from
 * there. The constructor builds the widgets without entries, so reload() has to run before the
 * dialog is shown. Writing to the module is left to TForm1, whose progress and status signals are
 * mirrored here while it works.
 */
#include "app/HistoryDialog.h"

#include "app/ErrorHandler.h"
#include "app/MessageBoxes.h"
#include "app/SheetWindow.h"
#include "app/TForm1.h"
#include "app/WindowLook.h"
#include "core/ChangeViewHeading.h"
#include "core/ConversionError.h"
#include "core/ParameterFrame.h"
#include "core/SettingsAfterRead.h"
#include "files/ModuleBackups.h"
#include "files/SettingsFile.h"
#include "files/ShownPath.h"
#include "link/TVaComm.h"

#include <algorithm>

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace zb40 {

namespace {

// A label naming `buddy`; item views are not named by their buddy label, so the
// name is given to them as well.
QLabel *labelFor(QWidget *buddy, const QString &text) {
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    // The caption carries "&" as the mnemonic mark, which would be read out as part of the name,
    // so "Wpisy &historii" is given to the view as "Wpisy historii".
    if (qobject_cast<QAbstractItemView *>(buddy)) buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return label;
}

QString shown(const QString &path) { return shownPath(path); }

// Decodes a stored memory frame into settings. Only a ConversionError becomes an empty result;
// other errors pass on to the guarded() reaction that called.
std::optional<ModuleSettings> settingsOf(const QByteArray &frame) {
    try {
        return settingsAfterRead(decodeFrame(frame.toStdString()));
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

// How a restore ended, in words.
QString restoreOutcomeText(const TForm1::RestoreResult &result, const QString &entryName) {
    // An empty text means there is nothing to report, and PrzywrocClick() then leaves the progress
    // group hidden. Only Written goes on past the switch, because only then does result.end tell
    // how the write went.
    switch (result.kind) {
    case TForm1::RestoreResult::NotStarted:
    case TForm1::RestoreResult::Declined: return {};
    case TForm1::RestoreResult::NothingWritten:
        // Both texts go into one arg() call, which fills the places in a single pass; with chained
        // calls a "%1" inside the first text would be taken for a place to fill.
        return QStringLiteral("Stanu sprzed programowania z %1 nie przywrócono: %2 Do modułu nic nie wysłano.")
            .arg(entryName, result.why);
    case TForm1::RestoreResult::AlreadyHeld:
        return QStringLiteral("Moduł zawiera już stan sprzed programowania z %1; nic nie wysłano.").arg(entryName);
    case TForm1::RestoreResult::Written: break;
    }
    if (result.end.kind == WriteEnd::Verified)
        return QStringLiteral("Przywrócono stan sprzed programowania z %1; odczyt z modułu potwierdził, że moduł go "
                              "zawiera. Okno pokazuje teraz te ustawienia.")
            .arg(entryName);
    // Reached only when the write was not verified. The order matters: this branch tells the
    // installer that the module took nothing, and what remains is the case where it may hold part
    // of the state.
    if (!mayHaveChangedModule(result.end))
        return QStringLiteral("Przywracanie stanu sprzed programowania z %1 nie powiodło się (%2); moduł nie przyjął "
                              "programowania. Sprawdź podłączenie i spróbuj ponownie.")
            .arg(entryName, writeEndText(result.end));
    return QStringLiteral("Przywracanie stanu sprzed programowania z %1 nie powiodło się (%2); moduł może zawierać część "
                          "tego stanu. Spróbuj przywrócić go ponownie.")
        .arg(entryName, writeEndText(result.end));
}

} // namespace

// build() reads window_'s progress bar, port and settings folder, so the main window must have
// created them before the first HistoryDialog is made.
HistoryDialog::HistoryDialog(TForm1 *window) : QDialog(window), window_(window) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(QStringLiteral("Historia programowania"));
    setModal(true);
    build();
}

// Creates the widgets, then the tab order, then the connections. The connections come last so that
// setting up the widgets, such as checking StanPo, runs no reaction.
void HistoryDialog::build() {
    auto *layout = new QVBoxLayout(this);

    auto *filterRow = new QHBoxLayout;
    Filtr = new QLineEdit(this);
    Filtr->setObjectName(QStringLiteral("Filtr"));
    Filtr->setClearButtonEnabled(true);
    Filtr->setPlaceholderText(QStringLiteral("numer telefonu, port, data, wynik"));
    filterRow->addWidget(labelFor(Filtr, QStringLiteral("&Szukaj:")));
    filterRow->addWidget(Filtr, 1);
    layout->addLayout(filterRow);

    Lista = new QTreeWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setColumnCount(kColumnCount);
    Lista->setHeaderLabels({QStringLiteral("Data i godzina"), QStringLiteral("Port"), QStringLiteral("Rodzaj"),
                            QStringLiteral("Wynik"), QStringLiteral("Tel. klienta"),
                            QStringLiteral("Główny tel. progr.")});
    Lista->setRootIsDecorated(false);
    Lista->setUniformRowHeights(true);
    Lista->setAllColumnsShowFocus(true);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->header()->setStretchLastSection(false);
    Lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(labelFor(Lista, QStringLiteral("Wpisy &historii programowania, od najnowszego:")));
    layout->addWidget(Lista, 3);

    Problemy = new QListWidget(this);
    Problemy->setObjectName(QStringLiteral("Problemy"));
    Problemy->setWordWrap(true);
    Problemy->setMaximumHeight(72);
    // Kept as a member because fillList() hides this label together with its list when there are
    // no problems.
    problemsLabel_ = labelFor(Problemy, QStringLiteral("Czego w folderze historii nie da się o&dczytać:"));
    layout->addWidget(problemsLabel_);
    layout->addWidget(Problemy);

    Zmiany = new QListWidget(this);
    Zmiany->setObjectName(QStringLiteral("Zmiany"));
    Zmiany->setWordWrap(true);
    ZmianyNaglowek = labelFor(Zmiany, QStringLiteral("Z&miany wprowadzone tym programowaniem:"));
    layout->addWidget(ZmianyNaglowek);
    layout->addWidget(Zmiany, 2);

    // The state choice and the two buttons it applies to, in one frame.
    GroupStan = new QGroupBox(QStringLiteral("Ustawienia z wybranego wpisu"), this);
    GroupStan->setObjectName(QStringLiteral("GroupStan"));
    auto *stateRow = new QHBoxLayout(GroupStan);
    StanPo = new QRadioButton(QStringLiteral("stan &po programowaniu"), GroupStan);
    StanPo->setObjectName(QStringLiteral("StanPo"));
    StanPrzed = new QRadioButton(QStringLiteral("stan sp&rzed programowania"), GroupStan);
    StanPrzed->setObjectName(QStringLiteral("StanPrzed"));
    // Both radio buttons have GroupStan as parent, which makes them exclude each other: checking
    // one clears the other.
    StanPo->setChecked(true);
    auto makeButton = [this](QWidget *parent, QBoxLayout *row, const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(QLatin1String(name));
        // Qt makes the push buttons of a dialog auto-default, so one with the focus would take
        // Enter. Turning that off leaves Enter to ButtonZamknij.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    stateRow->addWidget(StanPo);
    stateRow->addWidget(StanPrzed);
    stateRow->addSpacing(12);
    ButtonWczytaj = makeButton(GroupStan, stateRow, QStringLiteral("&Wczytaj do okna"), "ButtonWczytaj");
    ButtonZapiszJako = makeButton(GroupStan, stateRow, QStringLiteral("Zapisz &jako…"), "ButtonZapiszJako");
    stateRow->addStretch(1);
    layout->addWidget(GroupStan);

    GroupPrzywracanie = new QGroupBox(QStringLiteral("Przywracanie stanu sprzed programowania"), this);
    GroupPrzywracanie->setObjectName(QStringLiteral("GroupPrzywracanie"));
    auto *restoreColumn = new QVBoxLayout(GroupPrzywracanie);
    PostepPrzywracania = new QProgressBar(GroupPrzywracanie);
    PostepPrzywracania->setObjectName(QStringLiteral("PostepPrzywracania"));
    // The range is copied once, here. The values of window_->Postep are later passed on unchanged,
    // so both bars must keep the same range for them to show the same progress.
    PostepPrzywracania->setRange(window_->Postep->minimum(), window_->Postep->maximum());
    PostepPrzywracania->setAccessibleName(QStringLiteral("Postęp przywracania"));
    Przywracanie = new QLabel(GroupPrzywracanie);
    Przywracanie->setObjectName(QStringLiteral("Przywracanie"));
    Przywracanie->setWordWrap(true);
    Przywracanie->setTextFormat(Qt::PlainText);
    restoreColumn->addWidget(PostepPrzywracania);
    restoreColumn->addWidget(Przywracanie);
    GroupPrzywracanie->hide();
    layout->addWidget(GroupPrzywracanie);

    auto *buttons = new QHBoxLayout;
    ButtonPrzywroc = makeButton(this, buttons, QStringLiteral("Prz&ywróć stan sprzed programowania"), "ButtonPrzywroc");
    ButtonOtworzFolder = makeButton(this, buttons, QStringLiteral("Otwórz &folder"), "ButtonOtworzFolder");
    buttons->addStretch(1);
    ButtonZamknij = makeButton(this, buttons, QStringLiteral("Zamk&nij"), "ButtonZamknij");
    // Enter closes the dialog as Escape does; nothing that changes the window
    // or the module happens without its own button.
    ButtonZamknij->setDefault(true);
    layout->addLayout(buttons);

    ButtonWczytaj->setToolTip(QStringLiteral("Przenosi do okna programu wybrany stan modułu"));
    ButtonZapiszJako->setToolTip(QStringLiteral("Zapisuje wybrany stan modułu jako plik ustawień .dan"));
    ButtonPrzywroc->setToolTip(
        QStringLiteral("Programuje moduł na otwartym porcie pamięcią, którą miał przed tym programowaniem"));
    ButtonOtworzFolder->setToolTip(QStringLiteral("Pokazuje folder historii w menedżerze plików"));

    // Each call puts the second widget right after the first, so the pairs have to stay in this
    // order to form one chain. A widget added to the dialog needs its place in it.
    setTabOrder(Filtr, Lista);
    setTabOrder(Lista, Problemy);
    setTabOrder(Problemy, Zmiany);
    setTabOrder(Zmiany, StanPo);
    setTabOrder(StanPo, StanPrzed);
    setTabOrder(StanPrzed, ButtonWczytaj);
    setTabOrder(ButtonWczytaj, ButtonZapiszJako);
    setTabOrder(ButtonZapiszJako, ButtonPrzywroc);
    setTabOrder(ButtonPrzywroc, ButtonOtworzFolder);
    setTabOrder(ButtonOtworzFolder, ButtonZamknij);
    // The entry is handed over as a function, not as a pointer, because the choice changes and the
    // rows are loaded anew during the dialog's life.
    addHistorySheetButton(this, buttons, ButtonZapiszJako, [this] { return chosenEntry(); }, window_->settingsDialogFolder());

    connect(Filtr, &QLineEdit::textChanged, this, guarded([this] { showFilter(); }));
    // The item carries its row number in the model under Qt::UserRole. The item is null when the
    // list has no current item, and the model's choice is then cleared as well.
    connect(Lista, &QTreeWidget::currentItemChanged, this, guarded([this](QTreeWidgetItem *item, QTreeWidgetItem *) {
                if (item) model_.chooseRow(std::size_t(item->data(0, Qt::UserRole).toULongLong()));
                else model_.chooseRow(std::nullopt);
                showChosen();
            }));
    // One connection is enough for both buttons: as they exclude each other, StanPo toggles
    // whichever of them is picked. The model needs the state before updateButtons() asks whether
    // the chosen frame can be used.
    connect(StanPo, &QRadioButton::toggled, this, guarded([this] {
                model_.setState(StanPrzed->isChecked() ? HistoryModel::State::BeforeWrite
                                                       : HistoryModel::State::AfterWrite);
                updateButtons();
            }));
    connect(ButtonWczytaj, &QPushButton::clicked, this, guarded([this] { WczytajClick(); }));
    connect(ButtonZapiszJako, &QPushButton::clicked, this, guarded([this] { ZapiszJakoClick(); }));
    connect(ButtonPrzywroc, &QPushButton::clicked, this, guarded([this] { PrzywrocClick(); }));
    connect(ButtonOtworzFolder, &QPushButton::clicked, this, guarded([this] { OtworzFolderClick(); }));
    connect(ButtonZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The port may close while the dialog is up (a line lost).
    connect(window_->VaComm1, &TVaComm::OnOpen, this, guarded([this] { updateButtons(); }));
    connect(window_->VaComm1, &TVaComm::OnClose, this, guarded([this] { updateButtons(); }));

    resize(960, 600);
}

// Reads the history folder again and puts the dialog back to its starting look. `wanted` is the
// stem of the entry to open on. The rows are loaded first and the list filled before showFilter(),
// which looks up list items and model rows by the same index.
void HistoryDialog::reload(const QString &wanted) {
    model_.load(moduleBackupFolder());
    // An empty device name is passed while the port is closed.
    model_.openOn(window_->VaComm1->PortIsOpen() ? window_->VaComm1->DeviceName() : QString(), wanted);
    {
        // Without the blocker, clearing the text would run showFilter() while the list still holds
        // the items of the previous load, whose indexes no longer match the model's rows.
        const QSignalBlocker quiet(Filtr);
        Filtr->clear();
    }
    {
        // Keeps the toggled reaction from running updateButtons() in the middle of the reload;
        // showFilter() below ends there anyway.
        const QSignalBlocker quiet(StanPo);
        StanPo->setChecked(true);
    }
    GroupPrzywracanie->hide();
    Przywracanie->clear();
    PostepPrzywracania->setValue(PostepPrzywracania->minimum());
    fillList();
    showFilter();
}

// Rebuilds the list so that top-level item i is row i of the model. showFilter() and
// chooseItemOfModel() rely on that, so the widget must not be sorted on its own; rows are hidden,
// never removed, by the filter.
void HistoryDialog::fillList() {
    // A change of the current item while the list is emptied and refilled would otherwise
    // overwrite the choice that model_.openOn() was asked to make.
    const QSignalBlocker quiet(Lista);
    Lista->clear();
    const auto &rows = model_.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto *item = new QTreeWidgetItem(Lista, rows[i].cells);
        item->setData(0, Qt::UserRole, qulonglong(i));
    }
    const QStringList &problems = model_.problems();
    Problemy->clear();
    Problemy->addItems(problems);
    Problemy->setVisible(!problems.isEmpty());
    problemsLabel_->setVisible(!problems.isEmpty());
}

// Carries the choice from the model to the list, the opposite way to the currentItemChanged
// reaction. The blocker stops that reaction from writing the choice back, which is why
// showChosen() is called here directly.
void HistoryDialog::chooseItemOfModel() {
    const QSignalBlocker quiet(Lista);
    QTreeWidgetItem *current = nullptr;
    if (const auto index = model_.chosenIndex(); index && model_.chosen())
        current = Lista->topLevelItem(int(*index));
    // With nothing chosen this sets no current item, and the selection is cleared below so that no
    // row stays highlighted.
    Lista->setCurrentItem(current);
    if (current) Lista->scrollToItem(current);
    else Lista->clearSelection();
    showChosen();
}

// Runs on every change of the search text and at the end of reload(). The choice is drawn again
// after hiding, because the model may answer differently once its filter has changed.
void HistoryDialog::showFilter() {
    model_.setFilter(Filtr->text());
    for (int i = 0; i < Lista->topLevelItemCount(); ++i)
        Lista->topLevelItem(i)->setHidden(!model_.isShown(std::size_t(i)));
    chooseItemOfModel();
}

// The pointer leads into the model's rows, so it must not be kept across a reload();
// PrzywrocClick() copies the entry for that reason. Null when nothing is chosen.
const HistoryEntry *HistoryDialog::chosenEntry() const {
    const HistoryModel::Row *row = model_.chosen();
    return row ? &row->entry : nullptr;
}

// Chooses the entry with this stem. When the model does not accept it, the result is false and the
// list and the details are not redrawn.
bool HistoryDialog::choose(const QString &stem) {
    if (!model_.choose(stem)) return false;
    chooseItemOfModel();
    return true;
}

// Fills the label and the list of changes for the chosen row. With no row, the heading is the one
// for a verified write.
void HistoryDialog::showChosen() {
    Zmiany->clear();
    const HistoryModel::Row *row = model_.chosen();
    // Headed by how the write ended: made, intended, or nothing sent.
    const ChangeViewHeading heading = changeViewHeading(row ? row->entry.end : WriteEnd{WriteEnd::Verified, 0});
    const QString title = QString::fromStdString(heading.title);
    // The title's first letter is replaced by "Z&", which puts the mnemonic on the second:
    // "Zmiany" becomes "Z&miany". A title that lists changes therefore has to begin with "Z".
    // Otherwise the label is a plain one and the title becomes the only line of the list.
    ZmianyNaglowek->setText(heading.listsChanges ? QStringLiteral("Z&") + title.mid(1) : QStringLiteral("Z&miany:"));
    if (row && !heading.listsChanges) {
        Zmiany->addItem(title);
    } else {
        // The caution is about the changes listed under it, so it is added only when the row has
        // no problems and has both its states, before and written.
        if (row && row->problems.isEmpty() && row->before && row->written && !heading.caution.empty())
            Zmiany->addItem(QString::fromStdString(heading.caution));
        Zmiany->addItems(model_.changeLines());
    }
    updateButtons();
}

// Loading and saving need a frame that decodes to settings, and follow the chosen state. Restoring
// needs only a chosen entry and an open port, whichever state is picked. Runs after a change of
// choice or state and when the port opens or closes.
void HistoryDialog::updateButtons() {
    const bool usable = model_.chosenFrameIsSettings();
    ButtonWczytaj->setEnabled(usable);
    ButtonZapiszJako->setEnabled(usable);
    ButtonPrzywroc->setEnabled(model_.chosen() && window_->VaComm1->PortIsOpen());
}

// Lays the chosen state into the main window and closes the dialog; the module is not touched. A
// missing row or frame, or one that does not decode, ends it with nothing changed.
void HistoryDialog::WczytajClick() {
    const HistoryModel::Row *row = model_.chosen();
    const QByteArray *frame = model_.chosenFrame();
    if (!row || !frame) return;
    const auto settings = settingsOf(*frame);
    if (!settings) return;
    // As "Załaduj" lays a settings file into the window; the caption stays.
    window_->applySettings(*settings, SettingsScope::FileRecord);
    window_->noteSettingsFromHistory();
    window_->setStatusText(0, (model_.state() == HistoryModel::State::BeforeWrite
                                   ? QStringLiteral("Wczytano stan sprzed programowania z %1")
                                   : QStringLiteral("Wczytano stan po programowaniu z %1"))
                                  .arg(HistoryModel::entryName(row->entry)));
    accept();
}

// Writes the chosen state, decoded from its frame, to `path`. The box that confirms it comes after
// the write, so an error thrown by the write skips it.
void HistoryDialog::saveAs(const QString &path) {
    const QByteArray *frame = model_.chosenFrame();
    if (!frame) return;
    const auto settings = settingsOf(*frame);
    if (!settings) return;
    saveSettingsFile(path, *settings); // a failure goes to the error handler
    // The history's own save, in the program's own Polish (the window's
    // "Zapisz" keeps its design text).
    showPlainBox(this, QStringLiteral("Plik %1 został zapisany.").arg(shownPath(QFileInfo(path).fileName())),
                 QMessageBox::Information);
}

void HistoryDialog::ZapiszJakoClick() {
    const HistoryEntry *entry = chosenEntry();
    if (!entry) return;
    // The file dialog is made on first use and kept, so its starting folder is set only once; the
    // proposed name below is set each time.
    if (!saveDialog_) {
        saveDialog_ = new QFileDialog(this);
        saveDialog_->setObjectName(QStringLiteral("SaveDialogHistoria"));
        saveDialog_->setWindowTitle(QStringLiteral("Zapisz jako"));
        look::setFileDialogKind(saveDialog_);
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setFileMode(QFileDialog::AnyFile);
        saveDialog_->setNameFilter(QStringLiteral("Danych (*.dan)"));
        saveDialog_->setDefaultSuffix(QStringLiteral("dan"));
        saveDialog_->setDirectory(window_->settingsDialogFolder());
    }
    const bool before = model_.state() == HistoryModel::State::BeforeWrite;
    // The suffix keeps the two states of one entry apart: stem "abc" gives "abc.dan" for the state
    // after the write and "abc_przed.dan" for the one before.
    saveDialog_->selectFile(entry->stem + (before ? QStringLiteral("_przed") : QString()) + QStringLiteral(".dan"));
    if (saveDialog_->exec() != QDialog::Accepted) return;
    const QString path = saveDialog_->selectedFiles().value(0);
    if (!path.isEmpty()) saveAs(path);
}

// Writes the state from before the chosen programming back to the module, whatever the radio
// buttons say, then shows how it ended.
void HistoryDialog::PrzywrocClick() {
    const HistoryEntry *chosen = chosenEntry();
    if (!chosen || !window_->VaComm1->PortIsOpen()) return;
    // A copy, because the reload at the end of the block replaces the rows that `chosen` points
    // into, while the entry's stem is still needed there.
    const HistoryEntry entry = *chosen;
    const QString entryName = HistoryModel::entryName(entry);
    TForm1::RestoreResult result;
    {
        // Nothing in the dialog is usable while the module is written; what
        // the window's progress bar and status panel show is shown here too.
        setEnabled(false);
        // The guards of this block run in reverse order: the list is reloaded first, then the two
        // connections are cut, and the dialog is enabled last.
        const auto enableAgain = qScopeGuard([this] { setEnabled(true); });
        PostepPrzywracania->setValue(PostepPrzywracania->minimum());
        Przywracanie->clear();
        const QMetaObject::Connection progress =
            connect(window_->Postep, &QProgressBar::valueChanged, PostepPrzywracania, &QProgressBar::setValue);
        const QMetaObject::Connection status =
            connect(window_, &TForm1::statusTextChanged, this, [this](int panel, const QString &text) {
                // Only panel 0 is mirrored. The group appears with its first text, so a restore
                // that reports nothing leaves it hidden.
                if (panel != 0) return;
                GroupPrzywracanie->show();
                Przywracanie->setText(text);
            });
        const auto disconnectAll = qScopeGuard([progress, status] {
            disconnect(progress);
            disconnect(status);
        });
        // The list is read again even when the restore ends in an error of
        // the application: its entry may be there, and no stale status stays.
        const auto listAgain = qScopeGuard([&] {
            // When the restore throws, `result` is still as created; with no stem of its own in
            // it, the entry that was to be restored is chosen again.
            reload(result.entryStem.isEmpty() ? entry.stem : result.entryStem);
        });
        result = window_->restoreFromHistory(entry, this);
    }
    // The restore's own entry is chosen now.
    const QString outcome = restoreOutcomeText(result, entryName);
    // The outcome is shown only after the block, since the reload there hides the group, clears
    // its text and resets the bar.
    if (outcome.isEmpty()) return;
    GroupPrzywracanie->show();
    // A verified restore shows a full bar; a write that stopped at a character, where it stopped.
    const WriteEnd &end = result.end;
    const bool written = result.kind == TForm1::RestoreResult::Written;
    // The bar stays empty unless something was written. With a range of 0 to 200, for example, a
    // verified end gives 200, an end that names position 57 gives 57, and a position of 230 is cut
    // to 200.
    int bar = PostepPrzywracania->minimum();
    if (written && end.kind == WriteEnd::Verified) bar = PostepPrzywracania->maximum();
    if (written && namesPosition(end.kind))
        bar = std::clamp(end.position, PostepPrzywracania->minimum(), PostepPrzywracania->maximum());
    PostepPrzywracania->setValue(bar);
    Przywracanie->setText(outcome);
}

void HistoryDialog::OtworzFolderClick() {
    const QString folder = moduleBackupFolder();
    // A missing folder is told apart from one that the file manager cannot open, so that an
    // installer without any history yet gets the reason and not a failure.
    if (!QFileInfo(folder).isDir()) {
        showPlainBox(this, QStringLiteral("Folder historii %1 jeszcze nie istnieje: nie było jeszcze żadnego "
                                          "programowania.")
                               .arg(shown(folder)));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        showPlainBox(this, QStringLiteral("Nie można otworzyć folderu %1 w menedżerze plików.").arg(shown(folder)));
}

} // namespace zb40
