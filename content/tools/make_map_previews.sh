#!/bin/sh
# Renders the map preview pictures (content/pictures/map_<Map>.png) with the map viewer, at a
# phone's room-list size. Needs a display: run it under xvfb-run -a on a headless machine.
#   content/tools/make_map_previews.sh [build folder]
set -e
build=${1:-build}
here=$(dirname "$0")
for map in Dust2 Sonic MorningStar Polo PoolDay SnowPool; do
  "$build/app/sitefall_mapshot" --map "$map" --width 384 --height 177 --frames 3 \
    --screenshot "$here/../pictures/map_$map.png"
done
