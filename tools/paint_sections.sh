#!/bin/sh
# Paints every ground map content/sections/NAME.txt into its section template
# content/templates/sections/NAME.json with section_painter (built by make build).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
painter=${PAINTER:-"$here/build/section_painter"}
[ -x "$painter" ] || { echo "paint_sections.sh: $painter not found (make build, or set PAINTER)" >&2; exit 1; }
for map in "$here"/content/sections/*.txt; do
    name=$(basename "$map" .txt)
    "$painter" "$map" "$here/content/templates/sections/$name.json"
done
