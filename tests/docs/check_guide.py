#!/usr/bin/env python3
"""Checks the installer's guide against the program it describes.

  - every text the guide quotes („…”: a button, a label, a message) is one of
    the program's own texts: it occurs in a string literal of src/ (adjacent
    literals joined, escapes decoded, "&" shortcut markers dropped);
  - every picture exists in docs/ and is built into the program (src/app's
    resource list), so the help window shows it;
  - every link inside the guide leads to one of its headings; there are no
    links out of it (the help window has no browser, no network);
  - the README links to the guide.
Prints every problem and exits 1 when there is one.
Usage: check_guide.py <source root>
"""
import pathlib
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
BETWEEN_LITERALS = re.compile(r'^\s*$')
QUOTE = re.compile(r'„([^”]+)”')
IMAGE = re.compile(r'!\[[^\]]*\]\(([^)\s]+)\)')
LINK = re.compile(r'(?<!!)\[[^\]]*\]\(([^)\s]+)\)')
HEADING = re.compile(r'^#{1,6}\s+(.*?)\s*$', re.M)
ESCAPES = {'n': '\n', 'r': '\r', 't': '\t', '"': '"', '\\': '\\', "'": "'"}


def decode(body):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(0)), body)


def program_texts(src):
    texts = []
    for path in sorted(src.rglob('*')):
        if path.suffix not in {'.h', '.cpp'}:
            continue
        code = path.read_text(encoding='utf-8')
        joined, end = None, None
        for m in LITERAL.finditer(code):
            text = decode(m.group(1))
            if joined is not None and BETWEEN_LITERALS.match(code[end:m.start()]):
                joined += text
            else:
                if joined is not None:
                    texts.append(joined)
                joined = text
            end = m.end()
        if joined is not None:
            texts.append(joined)
    # Buttons are quoted as they read, without their shortcut markers.
    return texts + [re.sub(r'&(?=\S)', '', t) for t in texts if '&' in t]


def anchor(heading):
    out = ''
    for c in heading.lower():
        if c.isalnum() or c in '-_':
            out += c
        elif c == ' ':
            out += '-'
    return out


def main():
    root = pathlib.Path(sys.argv[1])
    guide_path = root / 'docs' / 'instrukcja-instalatora.md'
    guide = guide_path.read_text(encoding='utf-8')
    problems = []

    texts = program_texts(root / 'src')
    quoted = QUOTE.findall(guide)
    if len(quoted) < 20:
        problems.append(f'only {len(quoted)} quoted texts found: is the guide quoting with „…”?')
    for q in quoted:
        if not any(q in t for t in texts):
            problems.append(f'quoted text not among the program\'s texts: „{q}”')

    resources = (root / 'src' / 'app' / 'CMakeLists.txt').read_text(encoding='utf-8')
    for image in IMAGE.findall(guide):
        if not (root / 'docs' / image).is_file():
            problems.append(f'picture missing from docs/: {image}')
        if f'docs/{image}"' not in resources:
            problems.append(f'picture not built into the program: {image}')

    anchors = {anchor(h) for h in HEADING.findall(guide)}
    for link in LINK.findall(guide):
        if not link.startswith('#'):
            problems.append(f'a link out of the guide: {link}')
        elif link[1:] not in anchors:
            problems.append(f'a link to no heading: {link}')
    if 'docs/instrukcja-instalatora.md' not in resources:
        problems.append('the guide is not built into the program')

    readme = (root / 'README.md').read_text(encoding='utf-8')
    if '(docs/instrukcja-instalatora.md)' not in readme:
        problems.append('README.md does not link to the guide')

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
