# Sourced by the checks' case scripts: runs a check on a small tree made for one case and compares
# its verdict with the one expected. The script sets `check` (the check's path) before its cases.
failures=0

# verdict NAME TREE EXPECTED(pass|fail) PATTERN: runs the check on TREE (then removes it); a refusal
# expected must also print PATTERN (a bash pattern), so that it is refused for the case's reason.
verdict() {
    local name=$1 tree=$2 expected=$3 pattern=$4
    local out got
    out=$("$check" "$tree" 2>&1)
    if [[ $? -eq 0 ]]; then got=pass; else got=fail; fi
    if [[ $got != "$expected" ]]; then
        echo "FAILED: $name: expected $expected, got $got: $out"
        failures=$((failures + 1))
    elif [[ $expected == fail && $out != $pattern ]]; then
        echo "FAILED: $name: refused for another reason: $out"
        failures=$((failures + 1))
    fi
    rm -rf "$tree"
}

# Ends the script: its status, and SUMMARY when every case went as expected.
cases_end() {
    if ((failures)); then
        exit 1
    fi
    echo "$1"
}
