#!/usr/bin/env python3
"""Checks the program's own Polish messages in the sources.

Every string literal of src/ that reads as Polish prose (a Polish letter, or a
common Polish word, and a blank) is checked against these rules:
  field   no member name of ModuleSettings (the window's labels name settings);
  ramka   no "ramka"/"ramki"/… (the installer knows the module's memory, its
          settings and the history's entries, not frames; see docs/slownik.md);
  quote   no straight double quote: „…” in Polish prose;
  plural  no count put before a noun by hand ("%1 znaków"): counted nouns go
          through core/PolishPlural.h;
  position no positions or bits of the module's memory ("pozycje 1–5",
          "bity sieci"): the window's labels say which setting is meant.
Texts that the module's documentation fixes keep their wording
(fixed_texts.txt); a literal that is part of one of them is not checked.
Files whose texts are reworded elsewhere are listed in PENDING with the rules
they are not yet checked against; remove an entry once its file is reworded.

Usage: check_messages.py SRC_DIR FIXED_TEXTS [--pending]
Prints every offending literal and exits 1 when there is one; with --pending
it prints, and does not count, the hits in the pending files too.
"""
import pathlib
import re
import sys

# File (relative to src/) -> rules not checked there yet.
PENDING = {}

LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
POLISH_LETTER = re.compile(r"[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ„”]")
POLISH_WORD = re.compile(
    r"\b(nie|jest|się|ma|są|oraz|albo|lub|już|pliku?|modułu?|portu?|wpisu?|ramk\w*|zapis\w*|odczyt\w*|"
    r"brak|wiersz\w*|folder\w*|przed|po|od|do|na|w|z|i)\b")
RAMKA = re.compile(r"\bramk\w*|\bramce\b|\bramek\b", re.IGNORECASE)
HAND_PLURAL = re.compile(r"(?<!z )%\d+ (znak\w*|plik\w*|wpis\w*|bajt\w*|wiersz\w*|innych|problem\w*|zapyta\w*)\b")
POSITION = re.compile(r"\bpozycj\w*\s+(\d|%\d)|\bbit(y|ów|u)?\b", re.IGNORECASE)
FIELD_SOURCE = "core/ModuleSettingsFields.h"


def field_names(src):
    text = (src / FIELD_SOURCE).read_text(encoding="utf-8")
    lines = [line for line in text.splitlines() if not line.lstrip().startswith("#")]
    return set(re.findall(r"ZB40_F\((\w+)\)", "\n".join(lines)))


def code_lines(path):
    """The file's lines with comments blanked, numbered from 1."""
    in_block = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        out = []
        i = 0
        in_string = False
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                    continue
                in_block = False
                i = end + 2
                continue
            c = line[i]
            if in_string:
                out.append(c)
                if c == "\\" and i + 1 < len(line):
                    out.append(line[i + 1])
                    i += 2
                    continue
                if c == '"':
                    in_string = False
                i += 1
                continue
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block = True
                i += 2
                continue
            if c == '"':
                in_string = True
            elif c == "'" and i + 2 < len(line):
                # a character literal: skip it whole ('"', '\\')
                end = line.find("'", i + 2 if line[i + 1] == "\\" else i + 1)
                if end > 0:
                    out.append("' '")
                    i = end + 1
                    continue
            out.append(c)
            i += 1
        yield number, "".join(out)


def is_prose(text):
    return " " in text and (POLISH_LETTER.search(text) or POLISH_WORD.search(text))


def problems_of(text, fields):
    found = []
    words = set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", re.sub(r"\\.", " ", text)))
    named = sorted(words & fields)
    if named:
        found.append(("field", "names " + ", ".join(named)))
    if RAMKA.search(text):
        found.append(("ramka", "says " + RAMKA.search(text).group(0)))
    if '\\"' in text:
        found.append(("quote", "has a straight double quote"))
    if POSITION.search(text):
        found.append(("position", "names " + POSITION.search(text).group(0)))
    if HAND_PLURAL.search(text):
        found.append(("plural", "counts by hand: " + HAND_PLURAL.search(text).group(0)))
    return found


# The rules on hand-written messages: (literal as in the source, rules it breaks).
SELF_TEST_CASES = [
    (r'nieczytelne pole CzasPol 140-141', {"field"}),
    (r'brak wyboru (bity sieci 11)', {"position"}),
    (r'pozycje 1–5 i 260–261 ramki', {"position", "ramka"}),
    (r'Ramka zapisana w %1', {"ramka"}),
    (r'przycisk \"Odczytaj\" w oknie', {"quote"}),
    (r'ma %1 znaków zamiast %2', {"plural"}),
    (r'… i %1 innych', {"plural"}),
    (r'plik jest niepełny (%2 z %3 bajtów)', set()),
    (r'wybierz wartość w polu „Okres testu”', set()),
    (r'znak w polu „Tel. CLIP” nr 3\n', set()),
    (r'zapisuje plik .frame obok', set()),
]


def self_test(fields):
    failed = 0
    for text, expected in SELF_TEST_CASES:
        got = {rule for rule, _ in problems_of(text, fields)}
        if got != expected:
            print(f"self-test: {text!r}: rules {sorted(got)}, expected {sorted(expected)}")
            failed += 1
    if not is_prose("Nie można otworzyć portu COM%1: %2") or is_prose("Form1") or is_prose("%1: %2"):
        print("self-test: prose is not told from code")
        failed += 1
    return 1 if failed else 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "--self-test":
        return self_test(field_names(pathlib.Path(argv[2])))
    if len(argv) < 3:
        print(__doc__)
        return 2
    src = pathlib.Path(argv[1])
    show_pending = "--pending" in argv
    fixed = [line for line in pathlib.Path(argv[2]).read_text(encoding="utf-8").splitlines()
             if line and not line.startswith("#")]
    fields = field_names(src)
    if len(fields) < 90:
        print(f"only {len(fields)} field names found in {FIELD_SOURCE}")
        return 2
    failures = 0
    checked = 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        relative = path.relative_to(src).as_posix()
        pending = PENDING.get(relative, set())
        for number, line in code_lines(path):
            if line.lstrip().startswith("#"):
                continue
            for match in LITERAL.finditer(line):
                text = match.group(1)
                if not is_prose(text):
                    continue
                if any(text.strip() and text.strip() in f for f in fixed):
                    continue
                checked += 1
                for rule, what in problems_of(text, fields):
                    if rule in pending:
                        if show_pending:
                            print(f"pending {relative}:{number}: [{rule}] {what}: \"{text}\"")
                        continue
                    print(f"{relative}:{number}: [{rule}] {what}: \"{text}\"")
                    failures += 1
    if checked < 100:
        print(f"only {checked} messages found under {src}: is it the source folder?")
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
