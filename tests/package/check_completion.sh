#!/bin/bash
# The bash completion of tarncps-cli: commands, a command's options, and
# files by the extension the command or option takes. Usage:
# check_completion.sh COMPLETION_FILE
set -u
source /usr/share/bash-completion/bash_completion || exit 77
source "$1"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch customer.ra9 plain.xml radio.img notes.txt report.pdf plan.csv
mkdir out

# "words typed|the completions expected, sorted, separated by blanks"
cases=(
    "tarncps-cli va|validate"
    "tarncps-cli to|to-image"
    "tarncps-cli --v|--version"
    "tarncps-cli validate |customer.ra9 out plain.xml"
    "tarncps-cli from-image |out radio.img"
    "tarncps-cli to-image customer.ra9 --output-dir |out"
    "tarncps-cli to-image customer.ra9 -o |out radio.img"
    "tarncps-cli to-image customer.ra9 --base |out radio.img"
    "tarncps-cli report customer.ra9 -o |out report.pdf"
    "tarncps-cli report --o|--output --output-dir"
    "tarncps-cli write --no|--no-backup --no-verify"
    "tarncps-cli report customer.ra9 --language |English German"
    "tarncps-cli ch|channels"
    "tarncps-cli channels |export import"
    "tarncps-cli channels import customer.ra9 |out plan.csv"
    "tarncps-cli channels export customer.ra9 -o |out plan.csv"
    "tarncps-cli fleet |write"
    "tarncps-cli fleet write |customer.ra9 out"
    "tarncps-cli register --s|--serial --since"
    "tarncps-cli diff customer.ra9 |customer.ra9 out plain.xml"
)
status=0
for row in "${cases[@]}"; do
    line=${row%%|*}
    expected=${row#*|}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _tarncps_cli
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed 's|/$||' | sort -u | tr '\n' ' ' | sed 's/ $//')
    if [[ $got != "$expected" ]]; then
        echo "'$line': expected '$expected', got '$got'"
        status=1
    fi
done
exit $status
