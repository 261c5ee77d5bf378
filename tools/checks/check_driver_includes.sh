#!/usr/bin/env bash
# The driver's own code reaches the operating system only through the platform stand-in:
# under driver/, an #include names a C++ standard header, a platform header (winplat/...), or a
# file of the project. Anything else (POSIX, dlfcn, sockets, SQLite, FreeType, libpng, ...) fails.
# Test, fuzz and benchmark code beside the driver code may use test-side libraries.
set -u
root=${1:?usage: check_driver_includes.sh SOURCE_ROOT}
std='algorithm|any|array|atomic|bit|bitset|cassert|cctype|cerrno|cfloat|charconv|chrono|cinttypes|climits|clocale|cmath|compare|complex|concepts|condition_variable|cstdarg|cstddef|cstdint|cstdio|cstdlib|cstring|ctime|cuchar|cwchar|cwctype|deque|exception|execution|filesystem|format|forward_list|fstream|functional|initializer_list|iomanip|ios|iosfwd|iostream|istream|iterator|limits|list|locale|map|memory|memory_resource|mutex|new|numbers|numeric|optional|ostream|queue|random|ranges|ratio|regex|scoped_allocator|set|shared_mutex|source_location|span|sstream|stack|stdexcept|streambuf|string|string_view|system_error|thread|tuple|type_traits|typeindex|typeinfo|unordered_map|unordered_set|utility|valarray|variant|vector|version'
status=0
while IFS= read -r -d '' f; do
    dir=$(dirname "$f")
    while IFS= read -r line; do
        num=${line%%:*}
        text=${line#*:}
        if [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
            h=${BASH_REMATCH[1]}
            if [[ $h =~ ^($std)$ || $h =~ ^winplat/ ]]; then
                continue
            fi
            echo "$f:$num: <$h> is not a standard or platform header"; status=1
        elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            h=${BASH_REMATCH[1]}
            found=
            for base in "$dir" "$root/driver" "$root/driver/common" "$root/platform/include" "$root/platform/testkit/include"; do
                [[ -f "$base/$h" ]] && { found=1; break; }
            done
            # Project headers of a deliverable's own folder tree.
            [[ -z $found ]] && [[ -n $(find "$root/driver" -path "*/$h" -print -quit) ]] && found=1
            if [[ -z $found ]]; then echo "$f:$num: \"$h\" is not a file of the project"; status=1; fi
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$f")
done < <(find "$root/driver" \( -name tests -o -name fuzz -o -name bench \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inc' -o -name '*.c' \) -print0)
if [[ $status -eq 0 ]]; then echo "driver includes: only standard, platform and project headers"; fi
exit $status
