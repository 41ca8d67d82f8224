#include "app/HistoryDialog.h"

#include "app/ErrorHandler.h"
#include "app/MessageBoxes.h"
#include "app/TForm1.h"
#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"
#include "core/SettingsAfterRead.h"
#include "core/SettingsDifferences.h"
#include "core/SettingsText.h"
#include "files/ModuleBackups.h"
#include "files/SettingsFile.h"
#include "link/TVaComm.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace zb40 {

namespace {

QString fromUtf8(const std::string &s) { return QString::fromStdString(s); }

// A label naming `buddy`; item views are not named by their buddy label, so the
// name is given to them as well.
QLabel *labelFor(QWidget *buddy, const QString &text) {
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    if (qobject_cast<QAbstractItemView *>(buddy)) buddy->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return label;
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The settings a frame holds, or nothing when one of its fields has no meaning
// (`why` then names the field).
std::optional<ModuleSettings> settingsOf(const QByteArray &frame, QString *why = nullptr) {
    try {
        return settingsAfterRead(decodeFrame(frame.toStdString()));
    } catch (const ConversionError &e) {
        if (why) *why = QStringLiteral("nieczytelne pole %1").arg(fromUtf8(e.where()));
        return std::nullopt;
    }
}

QString field(const QByteArray &frame, const FrameField &f) {
    return fromUtf8(utf8FromCp1250(frame.mid(qsizetype(f.offset()), qsizetype(f.width)).toStdString()));
}

// The two numbers by which an installer knows a site, as the window shows them.
struct SitePhones {
    QString customer, main;
};

std::optional<SitePhones> sitePhones(const std::optional<QByteArray> &frame) {
    if (!frame) return std::nullopt;
    const auto settings = settingsOf(*frame);
    if (!settings) return std::nullopt;
    return SitePhones{fromUtf8(shownText(TextTemplate::Phone, settings->MaskEditKlient)),
                      fromUtf8(shownText(TextTemplate::Phone, settings->MaskEdit2))};
}

const QString kNothingChanged = QStringLiteral("Zapis niczego nie zmienił.");

} // namespace

HistoryDialog::HistoryDialog(TForm1 *window) : QDialog(window), window_(window) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(QStringLiteral("Historia programowania"));
    setModal(true);
    build();
}

void HistoryDialog::build() {
    auto *layout = new QVBoxLayout(this);

    auto *filterRow = new QHBoxLayout;
    Filtr = new QLineEdit(this);
    Filtr->setObjectName(QStringLiteral("Filtr"));
    Filtr->setClearButtonEnabled(true);
    Filtr->setPlaceholderText(QStringLiteral("numer telefonu, port, data, wynik"));
    QLabel *filterLabel = labelFor(Filtr, QStringLiteral("&Szukaj:"));
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(Filtr, 1);
    layout->addLayout(filterRow);

    Lista = new QTreeWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setColumnCount(kColumnCount);
    Lista->setHeaderLabels({QStringLiteral("Data i czas"), QStringLiteral("Port"), QStringLiteral("Wynik"),
                            QStringLiteral("Tel. klienta"), QStringLiteral("Główny tel. progr.")});
    Lista->setRootIsDecorated(false);
    Lista->setUniformRowHeights(true);
    Lista->setAllColumnsShowFocus(true);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->header()->setStretchLastSection(false);
    Lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QLabel *listLabel = labelFor(Lista, QStringLiteral("&Zapisy do modułów, od najnowszego:"));
    layout->addWidget(listLabel);
    layout->addWidget(Lista, 3);

    Problemy = new QListWidget(this);
    Problemy->setObjectName(QStringLiteral("Problemy"));
    Problemy->setWordWrap(true);
    Problemy->setMaximumHeight(72);
    problemsLabel_ = labelFor(Problemy, QStringLiteral("Czego w folderze historii nie da się odczytać:"));
    layout->addWidget(problemsLabel_);
    layout->addWidget(Problemy);

    Zmiany = new QListWidget(this);
    Zmiany->setObjectName(QStringLiteral("Zmiany"));
    Zmiany->setWordWrap(true);
    QLabel *changesLabel = labelFor(Zmiany, QStringLiteral("Z&miany wprowadzone tym zapisem:"));
    layout->addWidget(changesLabel);
    layout->addWidget(Zmiany, 2);

    auto *stateBox = new QGroupBox(QStringLiteral("Plik ustawień (Zapisz jako…) ze stanu"), this);
    stateBox->setObjectName(QStringLiteral("GroupStan"));
    auto *stateRow = new QHBoxLayout(stateBox);
    StanPo = new QRadioButton(QStringLiteral("stan &po zapisie"), stateBox);
    StanPo->setObjectName(QStringLiteral("StanPo"));
    StanPrzed = new QRadioButton(QStringLiteral("stan sp&rzed zapisu"), stateBox);
    StanPrzed->setObjectName(QStringLiteral("StanPrzed"));
    StanPo->setChecked(true);
    stateRow->addWidget(StanPo);
    stateRow->addWidget(StanPrzed);
    stateRow->addStretch(1);
    layout->addWidget(stateBox);

    auto *buttons = new QHBoxLayout;
    auto makeButton = [this, buttons](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    ButtonWczytaj = makeButton(QStringLiteral("&Wczytaj do okna"), "ButtonWczytaj");
    ButtonZapiszJako = makeButton(QStringLiteral("Zapisz &jako…"), "ButtonZapiszJako");
    ButtonPrzywroc = makeButton(QStringLiteral("Przywróć stan sprzed &zapisu"), "ButtonPrzywroc");
    ButtonOtworzFolder = makeButton(QStringLiteral("Otwórz &folder"), "ButtonOtworzFolder");
    buttons->addStretch(1);
    ButtonZamknij = makeButton(QStringLiteral("Zamknij"), "ButtonZamknij");
    // Enter closes the dialog as Escape does; nothing that changes the window
    // or the module happens without its own button.
    ButtonZamknij->setDefault(true);
    layout->addLayout(buttons);

    ButtonWczytaj->setToolTip(QStringLiteral("Ustawienia zapisane tym zapisem do modułu przenosi do okna programu"));
    ButtonZapiszJako->setToolTip(QStringLiteral("Zapisuje wybrany stan modułu jako plik ustawień .dan"));
    ButtonPrzywroc->setToolTip(
        QStringLiteral("Programuje moduł na otwartym porcie pamięcią, którą miał przed tym zapisem"));
    ButtonOtworzFolder->setToolTip(QStringLiteral("Pokazuje folder historii w menedżerze plików"));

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

    connect(Filtr, &QLineEdit::textChanged, this, guarded([this] { applyFilter(); }));
    connect(Lista, &QTreeWidget::currentItemChanged, this, guarded([this] { showChosen(); }));
    connect(StanPo, &QRadioButton::toggled, this, guarded([this] { updateButtons(); }));
    connect(ButtonWczytaj, &QPushButton::clicked, this, guarded([this] { WczytajClick(); }));
    connect(ButtonZapiszJako, &QPushButton::clicked, this, guarded([this] { ZapiszJakoClick(); }));
    connect(ButtonPrzywroc, &QPushButton::clicked, this, guarded([this] { PrzywrocClick(); }));
    connect(ButtonOtworzFolder, &QPushButton::clicked, this, guarded([this] { OtworzFolderClick(); }));
    connect(ButtonZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The port may close while the dialog is up (a line lost).
    connect(window_->VaComm1, &TVaComm::OnOpen, this, guarded([this] { updateButtons(); }));
    connect(window_->VaComm1, &TVaComm::OnClose, this, guarded([this] { updateButtons(); }));

    resize(760, 520);
}

void HistoryDialog::reload() {
    const QString chosen = chosenEntry() ? chosenEntry()->stem : QString();
    // The same list and the same messages as `zb40ctl history`.
    HistoryReport report = readHistoryReport(moduleBackupFolder());
    rows_.clear();
    problems_ = report.problems;
    if (!report.folderProblem.isEmpty()) problems_.prepend(report.folderProblem);
    problems_ << report.notes;
    for (HistoryRow &read : report.rows) {
        Row row{std::move(read.entry), std::move(read.before), std::move(read.written), std::move(read.problems)};
        if (!row.written && row.problems.isEmpty()) {
            try {
                frameWritten(row.entry); // an old backup has none: that is said
            } catch (const HistoryError &e) {
                row.problems << e.message();
            }
        }
        rows_.push_back(std::move(row));
    }
    fillList();
    if (chosen.isEmpty() || !choose(chosen)) {
        if (QTreeWidgetItem *first = Lista->topLevelItem(0)) Lista->setCurrentItem(first);
    }
    applyFilter();
    showChosen();
}

void HistoryDialog::fillList() {
    Lista->clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row &row = rows_[i];
        std::optional<SitePhones> phones = sitePhones(row.written);
        if (!phones) phones = sitePhones(row.before);
        auto *item = new QTreeWidgetItem(Lista);
        item->setText(ColumnWhen, row.entry.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        item->setText(ColumnPort, row.entry.port);
        item->setText(ColumnEnd, writeEndText(row.entry.end));
        item->setText(ColumnCustomerPhone, phones ? phones->customer : QString());
        item->setText(ColumnMainPhone, phones ? phones->main : QString());
        item->setData(0, Qt::UserRole, qulonglong(i));
    }
    Problemy->clear();
    Problemy->addItems(problems_);
    Problemy->setVisible(!problems_.isEmpty());
    problemsLabel_->setVisible(!problems_.isEmpty());
}

void HistoryDialog::applyFilter() {
    const QString wanted = Filtr->text().trimmed();
    QTreeWidgetItem *firstShown = nullptr;
    for (int i = 0; i < Lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = Lista->topLevelItem(i);
        bool matches = wanted.isEmpty();
        for (int c = 0; c < kColumnCount && !matches; ++c)
            matches = item->text(c).contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!matches);
        if (matches && !firstShown) firstShown = item;
    }
    QTreeWidgetItem *current = Lista->currentItem();
    if (!current || current->isHidden()) Lista->setCurrentItem(firstShown);
    if (!firstShown) showChosen(); // nothing is chosen any more
}

const HistoryDialog::Row *HistoryDialog::chosenRow() const {
    const QTreeWidgetItem *item = Lista->currentItem();
    if (!item || item->isHidden()) return nullptr;
    const std::size_t i = std::size_t(item->data(0, Qt::UserRole).toULongLong());
    return i < rows_.size() ? &rows_[i] : nullptr;
}

const HistoryEntry *HistoryDialog::chosenEntry() const {
    const Row *row = chosenRow();
    return row ? &row->entry : nullptr;
}

bool HistoryDialog::choose(const QString &stem) {
    for (int i = 0; i < Lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = Lista->topLevelItem(i);
        const std::size_t r = std::size_t(item->data(0, Qt::UserRole).toULongLong());
        if (r < rows_.size() && rows_[r].entry.stem == stem && !item->isHidden()) {
            Lista->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

void HistoryDialog::showChosen() {
    Zmiany->clear();
    const Row *row = chosenRow();
    if (row) {
        QStringList lines = row->problems;
        if (lines.isEmpty() && row->before && row->written) {
            QString whyBefore, whyWritten;
            const auto before = settingsOf(*row->before, &whyBefore);
            const auto written = settingsOf(*row->written, &whyWritten);
            if (!before) lines << QStringLiteral("Stanu sprzed zapisu nie da się odczytać jako ustawień (%1).").arg(whyBefore);
            if (!written) lines << QStringLiteral("Ramki zapisanej nie da się odczytać jako ustawień (%1).").arg(whyWritten);
            if (before && written) {
                for (const std::string &line : settingsDifferences(*before, *written)) lines << fromUtf8(line);
                // What the window's settings do not show: a PIN change requested.
                const QByteArray state = row->written->mid(qsizetype(frame::kState.offset()), 2);
                const bool pinRequestWritten =
                    state.toStdString() == frame::kStatePinChange &&
                    (row->before->mid(qsizetype(frame::kState.offset()), 2) != state ||
                     row->before->mid(qsizetype(frame::kOperPIN.offset()), 8) !=
                         row->written->mid(qsizetype(frame::kOperPIN.offset()), 8));
                if (pinRequestWritten)
                    lines << QStringLiteral("Zmiana PIN: zgłoszenie zmiany PIN-u karty SIM z %1 na %2")
                                 .arg(field(*row->written, frame::kOperPIN), field(*row->written, frame::kNewPIN));
                if (*row->before == *row->written) lines = QStringList{kNothingChanged};
                else if (lines.isEmpty())
                    lines << QStringLiteral("Zapis zmienił tylko pozycje ramki, których okno nie pokazuje.");
            }
        }
        Zmiany->addItems(lines);
    }
    updateButtons();
}

const std::optional<QByteArray> &HistoryDialog::stateToSave(const Row &row) const {
    return StanPrzed->isChecked() ? row.before : row.written;
}

void HistoryDialog::updateButtons() {
    const Row *row = chosenRow();
    ButtonWczytaj->setEnabled(row && row->written && settingsOf(*row->written));
    ButtonZapiszJako->setEnabled(row && stateToSave(*row) && settingsOf(*stateToSave(*row)));
    ButtonPrzywroc->setEnabled(row && window_->VaComm1->PortIsOpen());
}

void HistoryDialog::WczytajClick() {
    const Row *row = chosenRow();
    if (!row || !row->written) return;
    const auto settings = settingsOf(*row->written);
    if (!settings) return;
    // As "Załaduj" lays a settings file into the window; the caption stays.
    window_->applySettings(*settings, SettingsScope::FileRecord);
    accept();
}

void HistoryDialog::saveAs(const QString &path) {
    const Row *row = chosenRow();
    if (!row || !stateToSave(*row)) return;
    const auto settings = settingsOf(*stateToSave(*row));
    if (!settings) return;
    saveSettingsFile(path, *settings); // a failure goes to the error handler
    showPlainBox(this, QStringLiteral("Plik zostal zapisany"), QMessageBox::Information);
}

void HistoryDialog::ZapiszJakoClick() {
    const Row *row = chosenRow();
    if (!row) return;
    if (!saveDialog_) {
        saveDialog_ = new QFileDialog(this);
        saveDialog_->setObjectName(QStringLiteral("SaveDialogHistoria"));
        saveDialog_->setOption(QFileDialog::DontUseNativeDialog);
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setFileMode(QFileDialog::AnyFile);
        saveDialog_->setNameFilter(QStringLiteral("Danych (*.dan)"));
        saveDialog_->setDefaultSuffix(QStringLiteral("dan"));
        saveDialog_->setDirectory(window_->settingsDialogFolder());
    }
    saveDialog_->selectFile(row->entry.stem + (StanPrzed->isChecked() ? QStringLiteral("_przed") : QString()) +
                            QStringLiteral(".dan"));
    if (saveDialog_->exec() != QDialog::Accepted) return;
    const QString path = saveDialog_->selectedFiles().value(0);
    if (!path.isEmpty()) saveAs(path);
}

void HistoryDialog::PrzywrocClick() {
    const Row *row = chosenRow();
    if (!row || !window_->VaComm1->PortIsOpen()) return;
    const HistoryEntry entry = row->entry;
    {
        // Nothing in the dialog is usable while the module is written.
        setEnabled(false);
        const auto enableAgain = qScopeGuard([this] { setEnabled(true); });
        window_->restoreFromHistory(entry, this);
    }
    // The restore left an entry of its own; the one chosen stays chosen.
    reload();
    choose(entry.stem);
}

void HistoryDialog::OtworzFolderClick() {
    const QString folder = moduleBackupFolder();
    if (!QFileInfo(folder).isDir()) {
        showPlainBox(this, QStringLiteral("Folder historii %1 jeszcze nie istnieje: nie było jeszcze żadnego zapisu "
                                          "do modułu.")
                               .arg(shown(folder)));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        showPlainBox(this, QStringLiteral("Nie można otworzyć folderu %1 w menedżerze plików.").arg(shown(folder)));
}

} // namespace zb40
