#!/bin/sh
# Runs a Windows program under wine, with the prefix PREFIX (made on first
# use), no debug output, and none of the parts of wine that would write
# menus into the home directory or offer to download Mono and Gecko.
#   cmake/wine.sh PREFIX PROGRAM [ARGUMENT...]
WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe,mscoree,mshtml=d
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
shift
exec wine "$@"
