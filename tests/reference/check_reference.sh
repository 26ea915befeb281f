#!/usr/bin/env bash
# Regenerates the reference with `orvana doc` into a temporary folder and fails when
# the committed docs/reference differs from it, or when orvana refuses to write it
# (a built-in without a description).
# Usage: check_reference.sh ORVANA DOCS_REFERENCE_DIR
set -u
orvana=$1 committed=$2
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
if ! "$orvana" doc "$fresh" >/dev/null; then
  echo "orvana doc failed: describe the built-ins it names in src/runner/Runner_DocTables.cpp" >&2
  exit 1
fi
if ! diff -r -u "$committed" "$fresh" >"$fresh.diff" 2>&1; then
  head -40 "$fresh.diff" >&2
  rm -f "$fresh.diff"
  echo "docs/reference is out of date: run ./build/orvana doc" >&2
  exit 1
fi
rm -f "$fresh.diff"
