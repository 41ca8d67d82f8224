// The installer's editing of a masked box, key by key as a masked QLineEdit
// does it: typing overwrites, Backspace and Delete empty positions, a
// selection is emptied before typing into it; undo goes back step by step.
#include "app/fields/MaskedEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace zb40 {
namespace {

// A key that types its text (QLineEdit's rule): not with Ctrl alone or
// Ctrl+Shift, a printable character or a format character.
bool typesText(const QKeyEvent *e) {
    const QString t = e->text();
    if (t.isEmpty()) return false;
    const QChar c = t.at(0);
    // Tested before the modifiers, so a format character counts as typed even with Ctrl held.
    if (c.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers m = e->modifiers();
    // Only these exact combinations are refused. Ctrl+Alt passes, which is how Windows reports
    // AltGr, so letters typed with AltGr still get in.
    if (m == Qt::ControlModifier || m == (Qt::ShiftModifier | Qt::ControlModifier)) return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && t.size() > 1 && t.at(1).isLowSurrogate());
}

} // namespace

// Works on the caller's copy, leaving text_ alone until applyStep(). The cursor ends at the
// selection's start: with 2 to 5 selected, a cursor at 5 becomes 5 - (5 - 2) = 2, and one at 2
// stays.
bool MaskedEdit::emptySelection(TemplateText &t, int &cursor) const {
    if (!hasSelectedText()) return false;
    const int from = selectionStart();
    const int to = selectionEnd();
    t.clear(from, to);
    if (cursor > from) cursor -= std::min(cursor, to) - from;
    return true;
}

void MaskedEdit::insertTyped(const QString &typed) {
    TemplateText t = text_;
    const int before = cursorPosition();
    int cursor = before;
    const bool emptied = emptySelection(t, cursor);
    // With a selection, a refused character still makes a step, because the selection has been
    // emptied. pasteFrom() relies on this when the clipboard is empty.
    if (t.type(cursor, typed) == 0 && !emptied) return; // refused: nothing happens
    applyStep(t, before, cursor);
}

void MaskedEdit::erase(bool backward) {
    TemplateText t = text_;
    const int before = cursorPosition();
    int cursor = before;
    if (!emptySelection(t, cursor)) {
        if (backward) {
            if (cursor == 0) return;
            // Starting from cursor - 1 passes over a literal: with a literal at 2 and an input
            // position at 1, Backspace at 3 empties position 1.
            cursor = t.previousInput(cursor - 1); // the input position before the cursor
        } else if (cursor >= t.length()) {
            return;
        }
        t.clear(cursor, cursor + 1);
    }
    // Recorded even if the position was empty already, so such a key press also adds an undo step
    // and drops the steps that could be redone.
    applyStep(t, before, cursor);
}

void MaskedEdit::undoStep() {
    if (echoMode() != QLineEdit::Normal) {
        // A hidden box does not show its earlier texts again: undo empties it.
        selectAll();
        // Goes through erase(), so the emptying is recorded as a new step and historyPos_ goes up,
        // not down.
        deleteForward();
        return;
    }
    if (historyPos_ == 0) return;
    // The cursor comes from the step being undone and the text from the one before it: at position
    // 2, the cursor of history_[2] and the text of history_[1]. Entry 0 is the starting text and
    // has nothing to undo.
    const int cursor = history_[std::size_t(historyPos_)].cursorBefore;
    text_ = history_[std::size_t(--historyPos_)].text;
    show(cursor);
}

void MaskedEdit::redoStep() {
    // Undone steps stay in history_ until applyStep() cuts them off, so redo works only until the
    // next edit.
    if (echoMode() != QLineEdit::Normal || historyPos_ + 1 >= int(history_.size())) return;
    const Step &step = history_[std::size_t(++historyPos_)];
    text_ = step.text;
    show(step.cursorAfter);
}

void MaskedEdit::pasteFrom(QClipboard::Mode mode) {
    const QString clip = QGuiApplication::clipboard()->text(mode);
    if (!clip.isEmpty() || hasSelectedText()) insertTyped(clip);
}

void MaskedEdit::cutSelection() {
    if (!hasSelectedText()) return;
    // QLineEdit::copy() copies only in Normal echo mode, so in a hidden box the selection is
    // emptied and the clipboard keeps its content.
    copy();
    deleteForward();
}

// True means the key is used up, even if it changed nothing; false hands it to QLineEdit through
// keyPressEvent(). The editing shortcuts are tested before typed text, so they are not taken for
// characters.
bool MaskedEdit::editByKey(QKeyEvent *e) {
    if (e == QKeySequence::Undo) {
        undoStep();
    } else if (e == QKeySequence::Redo) {
        redoStep();
    } else if (e == QKeySequence::SelectAll || e == QKeySequence::Copy) {
        return false;
    } else if (e == QKeySequence::Paste) {
        pasteFrom(QClipboard::Clipboard);
    } else if (e == QKeySequence::Cut) {
        cutSelection();
    } else if (e == QKeySequence::DeleteEndOfLine) {
        // The length may run past the end, where QLineEdit cuts it: from position 3 of 12 it
        // selects 3 to 12. At the very end nothing is selected and the cut does nothing.
        setSelection(cursorPosition(), text_.length());
        cutSelection();
    } else if (e == QKeySequence::Delete) {
        deleteForward();
    } else if (e == QKeySequence::DeleteEndOfWord || e == QKeySequence::DeleteStartOfWord) {
        if (!hasSelectedText()) {
            if (e == QKeySequence::DeleteEndOfWord)
                cursorWordForward(true);
            else
                cursorWordBackward(true);
        }
        // At the edge of the text no word gets selected. Without this test, deleting back from
        // position 0 would empty the position after the cursor.
        if (hasSelectedText()) deleteForward();
    } else if (e == QKeySequence::DeleteCompleteLine) {
        selectAll();
        cutSelection();
    } else if (e->key() == Qt::Key_Backspace) {
        if (e->modifiers() & Qt::ControlModifier) {
            cursorWordBackward(true);
            deleteForward();
        } else {
            erase(true); // Backspace
        }
    } else if (e->key() == Qt::Key_Enter || e->key() == Qt::Key_Return || !typesText(e)) {
        return false;
    } else {
        insertTyped(e->text());
    }
    return true;
}

void MaskedEdit::inputMethodEvent(QInputMethodEvent *e) {
    // Only what the input method commits counts, as typed text; there is no
    // room for a composition in a fixed template.
    if (isReadOnly()) {
        e->ignore();
        return;
    }
    if (!e->commitString().isEmpty()) insertTyped(e->commitString());
    e->accept();
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
        // Dropped first so that insertTyped() finds no selection to empty and the paste overwrites
        // from the cursor on.
        deselect();
        pasteFrom(QClipboard::Selection);
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void MaskedEdit::contextMenuEvent(QContextMenuEvent *e) {
    // The line edit's own entries, with those that change the text going
    // through the template.
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool normal = echoMode() == QLineEdit::Normal;
    const bool editable = !isReadOnly();
    const auto entry = [this, menu](const char *text, QKeySequence::StandardKey keys, const char *name, bool enabled,
                                    auto step) {
        // Looked up in QLineEdit's translation context, so the entries take Qt's own translations
        // where those are loaded.
        QString label = QLineEdit::tr(text);
        if (keys != QKeySequence::UnknownKey)
            label += QLatin1Char('\t') + QKeySequence(keys).toString(QKeySequence::NativeText);
        QAction *a = menu->addAction(label);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, step);
    };
    if (editable) {
        // Undo is offered in a hidden box too, where it empties the box; redo, cut and copy need
        // the normal echo mode.
        entry("&Undo", QKeySequence::Undo, "edit-undo", historyPos_ > 0, &MaskedEdit::undoStep);
        entry("&Redo", QKeySequence::Redo, "edit-redo", normal && historyPos_ + 1 < int(history_.size()),
              &MaskedEdit::redoStep);
        menu->addSeparator();
        entry("Cu&t", QKeySequence::Cut, "edit-cut", normal && hasSelectedText(), &MaskedEdit::cutSelection);
    }
    entry("&Copy", QKeySequence::Copy, "edit-copy", normal && hasSelectedText(), &QLineEdit::copy);
    if (editable) {
        entry("&Paste", QKeySequence::Paste, "edit-paste", !QGuiApplication::clipboard()->text().isEmpty(),
              &MaskedEdit::pasteClipboard);
        // Needs a selection, unlike the Delete key, which can also empty the single position at
        // the cursor.
        entry("Delete", QKeySequence::UnknownKey, "edit-delete", hasSelectedText(), &MaskedEdit::deleteForward);
    }
    menu->addSeparator();
    entry("Select All", QKeySequence::SelectAll, "select-all", true, &QLineEdit::selectAll);
    menu->popup(e->globalPos());
}

} // namespace zb40
