# Sourced by the scripts that run a program under Wine, with the prefix as
# its argument: no debug output and no debugger from Wine, the 64-bit
# loader as $wine, and winpath for the path Wine gives a Linux file (Z:).
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
wine=/usr/lib/wine/wine64
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
