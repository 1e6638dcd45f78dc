#!/usr/bin/env bash
# Counts the include lines between game/'s folders, one line per arrow
# (from-folder -> to-folder: count), and marks each arrow against the layers
# given bottom to top: "down" when it reaches a lower layer, "tied" inside one
# layer, "UP" when a lower folder includes a higher one. Folders tied together
# are given as one word joined by '+'. Without layers, the order of the
# README's layout table is used. --check fails when any arrow runs up.
#   scripts/layers.sh [--check] [layer...]
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [[ ${1:-} == --check ]]; then check=1; shift; fi
layers=("$@")
if ((${#layers[@]} == 0)); then
  layers=(state progress platform actors+combat+fight+hud+menus record drive online app)
fi
declare -A rank
for i in "${!layers[@]}"; do
  for dir in ${layers[$i]//+/ }; do rank[$dir]=$i; done
done

arrows=$(git ls-files 'game/*.h' 'game/*.cpp' | while read -r file; do
  from=$(cut -d/ -f2 <<<"$file")
  sed -n 's|^#include "game/\([^/]*\)/.*|\1|p' "$file" | while read -r to; do
    if [[ $to != "$from" ]]; then echo "$from $to"; fi
  done
done | sort | uniq -c)

total=0 up=0 up_lines=0
while read -r count from to; do
  [[ -z ${count:-} ]] && continue
  mark=
  if [[ -z ${rank[$from]:-} || -z ${rank[$to]:-} ]]; then
    mark="unplaced"; up=$((up + 1)); up_lines=$((up_lines + count))
  elif ((rank[$from] < rank[$to])); then
    mark="UP"; up=$((up + 1)); up_lines=$((up_lines + count))
  elif ((rank[$from] == rank[$to])); then
    mark="tied"
  else
    mark="down"
  fi
  total=$((total + 1))
  printf '%-9s -> %-9s %3d  %s\n' "$from" "$to" "$count" "$mark"
done <<<"$arrows"
echo "layers bottom to top: ${layers[*]}"
echo "$total arrows between folders; $up run back up ($up_lines include lines)"
((check == 0 || up == 0))
