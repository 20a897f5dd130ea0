#!/usr/bin/env zsh
# What zsh's completion offers at the end of LINE, with the completion functions of FOLDER: an
# interactive zsh on a pseudo-terminal (zpty) is given LINE and a Tab, and every word that the
# completion adds is printed, one a line, sorted.
#   usage: zsh_completions.zsh FOLDER LINE
folder=$1 line=$2
zmodload zsh/zpty || { print -u2 "zsh has no zpty module"; exit 2; }
zpty shell zsh -f -i
zpty -w shell "PROMPT='' RPROMPT=''; fpath=($folder \$fpath); autoload -U compinit; compinit -u -D"
# compadd, as completion functions call it: what it adds is printed (its marker split in the
# source, so that the echo of this line never holds it), then added as before.
zpty -w shell 'compadd () { if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return $?; fi; local -a added; builtin compadd -A added "$@"; print -rl -- "<add""ed>"${^added}; builtin compadd "$@"; }'
zpty -w shell "bindkey '^I' complete-word"
zpty -n -w shell "$line"$'\t'
zpty -w shell $'\n'"print -r '<do''ne>'"
# Read until the line after the completion has run; each read waits for output.
out=
while [[ $out != *'<done>'* ]] && zpty -r shell chunk; do out+=$chunk; done
zpty -d shell
print -r -- "$out" | tr -d '\r' | grep -o '<added>.*' | sed 's/^<added>//' | sort -u
