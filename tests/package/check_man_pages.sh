#!/bin/sh
# Every manual page renders without a warning from man and groff (an unknown
# macro, a font left open, a line that cannot be broken) and has the sections
# a reader looks for. Usage: check_man_pages.sh PAGE...
set -u
status=0
for page in "$@"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page: $warnings"
        status=1
    fi
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
        if ! printf '%s\n' "$text" | grep -q "^$section\$"; then
            echo "$page: no section $section"
            status=1
        fi
    done
done
exit $status
