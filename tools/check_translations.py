#!/usr/bin/env python3
"""Check that every text of the program has its German translation.

The translation file holds two kinds of texts: the string table (context
"StringTable", the id as disambiguation) and every other visible text, marked
in the sources with tr() or QT_TRANSLATE_NOOP. lupdate is run over the sources
(and over the string table, written out as QT_TRANSLATE_NOOP3 entries) into a
copy of the translation file; the check fails, listing each, on:
  - a text that the sources use but the file lacks, or whose translation is
    unfinished or empty (lupdate adds new and changed texts as unfinished);
  - a text of the file that no source uses any more;
  - a translation whose %1-style placeholders, "&" accelerator or line breaks
    differ from its source text (the string table's own rules are checked by
    check_strings.py).
To bring the file up to date, build the target update_translations, then
translate what it added (Qt Linguist, or by hand in the file).

Usage: check_translations.py --lupdate LUPDATE [--ts FILE] [--src DIR] [--table FILE]
       check_translations.py --write-table-sources OUT [--table FILE]
       check_translations.py --lupdate LUPDATE --self-test
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_strings  # noqa: E402  (the string table's reader)

DEFAULT_TS = os.path.join(HERE, '..', 'installation', 'languages', 'tarncps_de.ts')
DEFAULT_SRC = os.path.join(HERE, '..', 'src')
DEFAULT_TABLE = os.path.join(HERE, '..', 'src', 'settings', 'StringTableEnglish.cpp')
SOURCE_SUFFIXES = ('.cpp', '.h', '.ui')
QT_ARG_RE = re.compile(r'%(\d{1,2})')
ACCEL_RE = re.compile(r'(?<!&)&(?!&)(\S)')


def c_literal(text):
    out = []
    for ch in text:
        if ch == '\\':
            out.append('\\\\')
        elif ch == '"':
            out.append('\\"')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\t':
            out.append('\\t')
        elif ch == '\r':
            out.append('\\r')
        else:
            out.append(ch)
    return '"' + ''.join(out) + '"'


def write_table_sources(table_path, out_path):
    """Writes the string table as lupdate reads it: one QT_TRANSLATE_NOOP3 per id."""
    problems = []
    entries = check_strings.parse_cpp(table_path, problems)
    if problems:
        raise SystemExit('\n'.join(problems))
    lines = ['// Written by tools/check_translations.py from %s; not compiled.\n'
             % os.path.basename(table_path)]
    for ident, text in entries:
        lines.append('QT_TRANSLATE_NOOP3("StringTable", %s, "%d")\n' % (c_literal(text), ident))
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    content = ''.join(lines)
    # Unchanged content keeps its time, so nothing depending on it reruns.
    if os.path.exists(out_path):
        with open(out_path, encoding='utf-8') as f:
            if f.read() == content:
                return
    with open(out_path, 'w', encoding='utf-8') as f:
        f.write(content)


def source_files(src_dir):
    files = []
    for root, _dirs, names in os.walk(src_dir):
        files += [os.path.join(root, n) for n in names if n.endswith(SOURCE_SUFFIXES)]
    return sorted(files)


def messages(ts_path):
    """(context, source, disambiguation) -> (translation element, message element)."""
    result = {}
    for context in check_strings.read_ts(ts_path).iter('context'):
        name = context.findtext('name') or ''
        for message in context.iter('message'):
            key = (name, message.findtext('source') or '', message.findtext('comment') or '')
            result[key] = message
    return result


def translations_of(message):
    translation = message.find('translation')
    if translation is None:
        return None, []
    forms = translation.findall('numerusform')
    texts = [f.text or '' for f in forms] if forms else [translation.text or '']
    return translation.get('type'), texts


def describe(key):
    context, source, comment = key
    shown = source.replace('\n', '\\n')
    return '%s: "%s"%s' % (context, shown, ' (%s)' % comment if comment else '')


def check(lupdate, ts_path, src_dir, table_path):
    problems = []
    with tempfile.TemporaryDirectory(prefix='tarn-translations-') as work:
        table_sources = os.path.join(work, 'StringTableTexts.cpp')
        write_table_sources(table_path, table_sources)
        updated = os.path.join(work, os.path.basename(ts_path))
        shutil.copyfile(ts_path, updated)
        files = source_files(src_dir) + [table_sources]
        listing = os.path.join(work, 'sources.lst')
        with open(listing, 'w', encoding='utf-8') as f:
            f.write('\n'.join(files) + '\n')
        run = subprocess.run([lupdate, '-silent', '-locations', 'none', '-no-obsolete',
                              '@' + listing, '-ts', updated], capture_output=True, text=True)
        if run.returncode != 0:
            return ['lupdate failed (%d): %s' % (run.returncode, run.stderr.strip())]
        kept = messages(ts_path)
        found = messages(updated)

    for key, message in sorted(found.items()):
        kind, texts = translations_of(message)
        if key not in kept:
            problems.append('not in the translation file: %s' % describe(key))
            continue
        if kind in ('unfinished', 'vanished', 'obsolete') or not texts or not all(t.strip() for t in texts):
            problems.append('no finished German translation: %s' % describe(key))
            continue
        if key[0] == 'StringTable':
            continue
        source = key[1]
        for text in texts:
            if set(QT_ARG_RE.findall(source)) != set(QT_ARG_RE.findall(text)):
                problems.append('placeholders differ in %s: "%s"' % (describe(key), text))
            if bool(ACCEL_RE.search(source)) != bool(ACCEL_RE.search(text)):
                problems.append('"&" accelerator lost or added in %s: "%s"' % (describe(key), text))
            if source.count('\n') != text.count('\n'):
                problems.append('line breaks differ in %s: "%s"' % (describe(key), text))
    for key in sorted(set(kept) - set(found)):
        problems.append('no source uses it any more: %s' % describe(key))
    return problems


SELF_TEST_TS = '''<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>StringTable</name>
    <message>
        <source>Unknown Error</source>
        <comment>131</comment>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>CDemo</name>
%s
</context>
</TS>
'''

SELF_TEST_SOURCE = '''#include <QObject>
class CDemo : public QObject
{
    Q_OBJECT
public:
    void Show() { tr("&Open %1").arg(1); tr("Close"); }
};
'''

SELF_TEST_TABLE = '''const StringEntry kEnglishStrings[] = {
    {131, u"Unknown Error"},
};
'''


def message_xml(source, translation, kind=None):
    attribute = ' type="%s"' % kind if kind else ''
    return ('    <message>\n        <source>%s</source>\n        <translation%s>%s</translation>\n'
            '    </message>' % (source, attribute, translation))


def self_test(lupdate):
    cases = [
        ('complete', [('&amp;Open %1', '&amp;Öffnen %1'), ('Close', 'Schließen')], []),
        ('missing', [('&amp;Open %1', '&amp;Öffnen %1')], ['not in the translation file: CDemo: "Close"']),
        ('unfinished', [('&amp;Open %1', '&amp;Öffnen %1'), ('Close', '', 'unfinished')],
         ['no finished German translation: CDemo: "Close"']),
        ('stale', [('&amp;Open %1', '&amp;Öffnen %1'), ('Close', 'Schließen'), ('Gone', 'Weg')],
         ['no source uses it any more: CDemo: "Gone"']),
        ('placeholder', [('&amp;Open %1', '&amp;Öffnen'), ('Close', 'Schließen')],
         ['placeholders differ in CDemo: "&Open %1": "&Öffnen"']),
        ('accelerator', [('&amp;Open %1', 'Öffnen %1'), ('Close', 'Schließen')],
         ['"&" accelerator lost or added in CDemo: "&Open %1": "Öffnen %1"']),
    ]
    failures = 0
    with tempfile.TemporaryDirectory(prefix='tarn-translations-self-') as work:
        src = os.path.join(work, 'src')
        os.makedirs(src)
        with open(os.path.join(src, 'Demo.h'), 'w', encoding='utf-8') as f:
            f.write(SELF_TEST_SOURCE)
        table = os.path.join(work, 'Table.cpp')
        with open(table, 'w', encoding='utf-8') as f:
            f.write(SELF_TEST_TABLE)
        for name, entries, expected in cases:
            ts = os.path.join(work, name + '.ts')
            with open(ts, 'w', encoding='utf-8') as f:
                f.write(SELF_TEST_TS % '\n'.join(message_xml(*e) for e in entries))
            got = check(lupdate, ts, src, table)
            if got != expected:
                failures += 1
                print('self-test %s: expected %r, got %r' % (name, expected, got))
    print('self-test: %d of %d cases failed' % (failures, len(cases)) if failures else
          'self-test: all %d cases passed' % len(cases))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--lupdate')
    parser.add_argument('--ts', default=DEFAULT_TS)
    parser.add_argument('--src', default=DEFAULT_SRC)
    parser.add_argument('--table', default=DEFAULT_TABLE)
    parser.add_argument('--write-table-sources', metavar='OUT')
    parser.add_argument('--self-test', action='store_true')
    args = parser.parse_args()
    if args.write_table_sources:
        write_table_sources(args.table, args.write_table_sources)
        return 0
    if not args.lupdate:
        parser.error('--lupdate is needed')
    if args.self_test:
        return self_test(args.lupdate)
    problems = check(args.lupdate, args.ts, args.src, args.table)
    for problem in problems:
        print(problem)
    if problems:
        print('%d problem(s); build the target update_translations and translate what it added' % len(problems))
        return 1
    print('every text has its German translation')
    return 0


if __name__ == '__main__':
    sys.exit(main())
