#!/usr/bin/env bash
# `cmake --install BUILD` into a temporary DESTDIR lays out the expected tree under the build's
# install prefix. Arguments: the build folder and its install prefix.
set -euo pipefail
source "$(dirname "$0")/installed_tree.sh"

build=$1 prefix=$2
destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT

DESTDIR=$destdir cmake --install "$build" >/dev/null
check_installed_tree "$destdir" "$prefix"
echo "the install tree under $prefix is complete"
