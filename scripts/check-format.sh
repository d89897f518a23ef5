#!/usr/bin/env bash
# Checks that the C++ lines changed since a base commit follow .clang-format:
#   scripts/check-format.sh [BASE]
# BASE defaults to $CFG4416_FORMAT_BASE, else where the branch left main (main or origin/main), else the
# parent commit (on main itself: the last commit or merge). Only changed lines are checked: the
# hand-aligned byte tables of the tree stay as they are, and branches edited in parallel are not
# reformatted under each other. Prints the changes the style asks for and fails when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1 || ! command -v git-clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed (Debian package clang-format)" >&2
  exit 2
fi

base=${1:-${CFG4416_FORMAT_BASE:-}}
if [ -z "$base" ]; then
  head=$(git rev-parse HEAD)
  for ref in main origin/main; do
    if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
      fork=$(git merge-base HEAD "$ref")
      if [ "$fork" != "$head" ]; then
        base=$fork
        break
      fi
    fi
  done
fi
if [ -z "$base" ]; then
  base=$(git rev-parse -q --verify 'HEAD~1^{commit}') || {
    echo "check-format: no earlier commit to compare with"
    exit 0
  }
fi

# The npm test peers are not ours.
changes=$(git clang-format --diff --extensions c,cc,cpp,h,hpp "$base" -- . ':!tests/*/peer/**' || true)
if [ -z "$changes" ] || ! grep -q '^diff ' <<<"$changes"; then
  echo "check-format: the lines changed since $(git rev-parse --short "$base") follow .clang-format"
  exit 0
fi
echo "$changes"
echo "check-format: the lines above do not follow .clang-format; 'git clang-format $(git rev-parse --short "$base")' fixes them" >&2
exit 1
