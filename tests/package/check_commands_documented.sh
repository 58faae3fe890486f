#!/bin/sh
# Every command tarncps-cli --help names is completed by the bash completion
# and described in the manual page, so neither falls behind a new command.
# Usage: check_commands_documented.sh TARNCPS_CLI COMPLETION_FILE MAN_PAGE
set -u
commands=$("$1" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p; s/^  \([a-z][a-z-]*\)$/\1/p' | sort -u)
[ -n "$commands" ] || { echo "no commands in the help"; exit 1; }
completed=$(sed -n 's/^ *local commands="\(.*\)"$/\1/p' "$2")
status=0
for command in $commands; do
    case " $completed " in
        *" $command "*) ;;
        *) echo "the completion does not offer $command"; status=1 ;;
    esac
    # A command's entry in the manual page starts a tagged paragraph with its
    # name in bold (.B, .BI or .BR), possibly in quotes.
    if ! grep -Eq "^\.B[IR]? \"?$command( |\"|$)" "$3"; then
        echo "the manual page does not describe $command"
        status=1
    fi
done
exit $status
