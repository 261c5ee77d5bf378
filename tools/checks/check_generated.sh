#!/usr/bin/env bash
# Committed generated tables: each script, run again, writes exactly the committed file.
set -u
root=${1:?usage: check_generated.sh SOURCE_ROOT}
cd "$root" || exit 2
command -v python3 >/dev/null || { echo "python3 is missing (scripts/deps installs it)"; exit 1; }
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
status=0
while read -r script output; do
  name=$(basename "$output")
  if ! python3 "$script" "$work/$name"; then
    echo "$script failed"
    status=1
  elif ! cmp -s "$work/$name" "$output"; then
    echo "$output differs from what $script writes"
    status=1
  fi
done <<'LIST'
tools/angles/gen_angle_tables.py driver/drender/draw/angle_tables.inc
tools/angles/gen_view_angle_tables.py driver/common/draw/tenth_degree_tables.inc
tools/codepages/gen_cp932.py platform/kernel/cp932_table.inc
tools/codepages/gen_cp932_repertoire.py driver/drender/text/cp932_repertoire.inc
LIST
exit $status
