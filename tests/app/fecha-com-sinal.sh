#!/usr/bin/env bash
# Starts the window on Qt's offscreen platform, with settings in a scratch folder, and
# ends it with SIGTERM once the program has caught the signal: it must close the window as
# the menu's "Sair" does (the window's size and place saved in the settings file) and end
# with code 0, printing no warning.
# Usage: fecha-com-sinal.sh PLUVIAR ID
set -euo pipefail
programa=$1 id=$2

rascunho=$(mktemp -d)
trap 'rm -rf "$rascunho"' EXIT
export XDG_CONFIG_HOME=$rascunho/config XDG_RUNTIME_DIR=$rascunho QT_QPA_PLATFORM=offscreen

"$programa" 2>"$rascunho/erros" &
pid=$!
# The program catches SIGTERM first thing in main: wait until /proc says so (bit 15 of
# SigCgt) of the program itself, not of the shell that forked it and has yet to exec, so
# that the signal is never sent before there is someone to receive it.
executavel=$(readlink -f "$programa")
pegou=0
for _ in $(seq 1 600); do
  mascara=
  if [ "$(readlink "/proc/$pid/exe" 2>/dev/null || true)" = "$executavel" ]; then
    mascara=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  fi
  if [ -n "$mascara" ] && (((0x$mascara >> 14) & 1)); then
    pegou=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
[ "$pegou" = 1 ] || { echo "FALHA: $programa não passou a capturar SIGTERM" >&2; cat "$rascunho/erros" >&2; exit 1; }

kill -TERM "$pid"
codigo=0
wait "$pid" || codigo=$?
cat "$rascunho/erros" >&2
[ "$codigo" -eq 0 ] || { echo "FALHA: $programa terminou com o código $codigo" >&2; exit 1; }
# The offscreen platform's own notice about a feature it lacks is not the program's.
if grep -qv '^This plugin does not support propagateSizeHints()$' "$rascunho/erros"; then
  echo "FALHA: $programa escreveu na saída de erros" >&2
  exit 1
fi
grep -q '^geometria=' "$XDG_CONFIG_HOME/$id/pluviar.conf" 2>/dev/null ||
  { echo "FALHA: a janela não guardou a sua geometria em $XDG_CONFIG_HOME/$id/pluviar.conf" >&2; exit 1; }
echo "A janela abriu e fechou com SIGTERM; preferências em $XDG_CONFIG_HOME/$id/pluviar.conf."
