#!/usr/bin/env bash
# With no window manager, the window-manager atoms that JUCE looks up at start
# (WM_PROTOCOLS, WM_DELETE_WINDOW and kin) do not exist yet, so windows get no
# close protocol and test programs die with BadAtom. Interning them on the
# root window first gives the display what a desktop would have.
set -euo pipefail
for atom in KWM_WIN_DECORATION WM_CHANGE_STATE WM_DELETE_WINDOW WM_PROTOCOLS WM_STATE WM_TAKE_FOCUS \
    _KDE_NET_WM_WINDOW_TYPE_OVERRIDE _MOTIF_WM_HINTS _NET_FRAME_EXTENTS _NET_WM_ALLOWED_ACTIONS \
    _NET_WM_PING _NET_WM_STATE _NET_WM_STATE_FULLSCREEN _NET_WM_STATE_HIDDEN _NET_WM_WINDOW_TYPE \
    _NET_WM_WINDOW_TYPE_COMBO _NET_WM_WINDOW_TYPE_NORMAL _NET_WORKAREA _WIN_HINTS; do
    xprop -root -f "$atom" 8s -set "$atom" "$atom"
    xprop -root -remove "$atom"
done
