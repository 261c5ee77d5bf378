#!/usr/bin/env bash
# Each module of the driver folder exports exactly the entry points its exports.h declares
# (the DLLEXPORT lines): nothing missing, nothing more.
set -u
root=${1:?usage: check_exports.sh SOURCE_ROOT DRIVER_DIR}
dir=${2:?usage: check_exports.sh SOURCE_ROOT DRIVER_DIR}
modules=(
    ZUNTAR_U.DLL:driver/dproc ZUNTAR_C.DLL:driver/duicore ZUNTAR_X.DLL:driver/drender
    ZUNTAR_J.DLL:driver/ljpeg ZUNTAR_F.DLL:driver/rindfnt ZUNTAR_D.DLL:driver/ddproc
    ZUNTAR_R.DLL:outside/imgres ZUNTAR_S.DLL:outside/dlgres ZUNTAR_O.DLL:outside/devif
    ZUNTAR_B.DLL:outside/devcomm ZUNTAR_N.DLL:outside/jobnotify
)
status=0
for m in "${modules[@]}"; do
    file=${m%%:*}
    header=$root/${m#*:}/exports.h
    if [[ ! -f $dir/$file ]]; then echo "$file: not built in $dir"; status=1; continue; fi
    if [[ ! -f $header ]]; then echo "$file: no $header"; status=1; continue; fi
    # The name before the parameter list of each DLLEXPORT declaration.
    declared=$(grep -E '^[[:space:]]*DLLEXPORT[[:space:]]' "$header" | sed -E 's/\(.*//' | awk '{print $NF}' | sort)
    exported=$(nm -D --defined-only "$dir/$file" | awk '{print $NF}' | sort)
    missing=$(comm -23 <(echo "$declared") <(echo "$exported") | grep .)
    extra=$(comm -13 <(echo "$declared") <(echo "$exported") | grep .)
    if [[ -n $missing ]]; then echo "$file: declared in exports.h, not exported:" $missing; status=1; fi
    if [[ -n $extra ]]; then echo "$file: exported, not declared in exports.h:" $extra; status=1; fi
done
if [[ $status -eq 0 ]]; then echo "exports: every module exports exactly what its exports.h declares"; fi
exit $status
