#!/usr/bin/env python3
"""Checks that the installer's guide has the sections an installer looks for,
by heading, in this order:

  - the five traps of the first programming;
  - setting up on Windows;
  - a checklist before and after programming;
  - the status bar's texts;
  - the settings, one subsection per group of the window;
  - the network buttons;
  - troubleshooting by symptom, one paragraph per symptom;
  - handing the site over.
Prints every heading or symptom that is missing and exits 1 when one is.
Usage: check_guide_sections.py <source root>
"""
import pathlib
import re
import sys

SECTIONS = [
    'Pięć rzeczy, które trzeba wiedzieć przed pierwszym programowaniem',
    'Instalacja w Windows',
    'Podłączenie kabla i wybór portu',
    'Lista kontrolna przed programowaniem i po nim',
    'Odczyt, zmiana i programowanie',
    'Zmiana kodu PIN',
    'Pliki ustawień i default.dan',
    'Historia programowania i przywracanie',
    'Teksty paska stanu',
    'Komunikaty okna i co z nimi zrobić',
    'Opis ustawień',
    'Przyciski sieci PLUS, IDEA i ERA',
    'Gdy coś nie działa',
    'Przekazanie obiektu',
    'Karta ustawień',
    'Wiersz poleceń w skrócie',
]

# The settings' subsections: the window's groups.
SETTINGS = [
    'Dane modułu ZB40',
    'Dodatkowe telefony programujące',
    'Telefony odbiorcze',
    'Funkcje testu okresowego',
    'Funkcje SMS',
    'Funkcje CLIP',
    'Stan przekaźników',
    'Kody zdarzeń',
]

# Troubleshooting: a bold paragraph per symptom, starting with these words.
SYMPTOMS = [
    'Na liście „Port COM:” nie ma portu',
    'Komunikat „Invalid port number” z `(COM0)`',
    '„Błędny kod PIN... popraw i spróbuj ponownie !” po zmianie PIN',
    '„Brak komunikacji ! Sprawdź podłączenie i spróbuj jeszcze raz”',
]

# Corrections the traps' section makes, one bold lead each.
TRAPS = 5


def headings(text, level):
    return re.findall(r'^' + '#' * level + r' (.+?)\s*$', text, re.M)


def section(text, title):
    m = re.search(r'^## ' + re.escape(title) + r'\s*$(.*?)(?=^## |\Z)', text, re.M | re.S)
    return m.group(1) if m else ''


def main():
    root = pathlib.Path(sys.argv[1])
    guide = (root / 'docs' / 'instrukcja-instalatora.md').read_text(encoding='utf-8')
    problems = []

    found = headings(guide, 2)
    for title in SECTIONS:
        if title not in found:
            problems.append(f'section missing: ## {title}')
    present = [t for t in found if t in SECTIONS]
    if present != [t for t in SECTIONS if t in present]:
        problems.append('sections out of order: ' + ' | '.join(present))

    settings = headings(section(guide, 'Opis ustawień'), 3)
    for group in SETTINGS:
        if group not in settings:
            problems.append(f'settings subsection missing: ### {group}')

    trouble = section(guide, 'Gdy coś nie działa')
    for symptom in SYMPTOMS:
        if '**' + symptom not in trouble:
            problems.append(f'symptom missing from troubleshooting: {symptom}')

    traps = re.findall(r'^\*\*(\d)\. ', section(guide, SECTIONS[0]), re.M)
    if traps != [str(n) for n in range(1, TRAPS + 1)]:
        problems.append(f'the traps are not numbered 1 to {TRAPS}: {traps}')

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
