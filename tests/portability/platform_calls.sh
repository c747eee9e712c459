#!/usr/bin/env bash
# Fails, naming file and line, where code outside the platform layer (engine/platform/sdl and
# engine/device) calls what exists only on the desktop: SDL, xdg-open, XDG_ variables, /proc and
# other Linux paths. The phone build replaces just those two folders.
#   platform_calls.sh ROOT [ALLOWED_FILE]
# ALLOWED_FILE lists, one a line as "path  reason", files outside the layer still waiting to move.
set -euo pipefail
root=$1
allowed=${2:+$(realpath "$2")}
cd "$root"

mapfile -t files < <(find engine game packages app -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) \
  -not -path 'engine/platform/sdl/*' -not -path 'engine/device/*' 2>/dev/null | sort)
skip=()
if [[ -n $allowed ]]; then
  while read -r path _; do
    [[ -z $path || $path == \#* ]] || skip+=("$path")
  done <"$allowed"
fi

found=0
for f in "${files[@]}"; do
  for s in "${skip[@]}"; do [[ $f == "$s" ]] && continue 2; done
  # Line comments are left out, so a comment may name a call that lives in the platform layer.
  if hits=$(awk '{
        code = $0; sub(/\/\/.*/, "", code)
        if (code ~ /(^|[^A-Za-z0-9_])SDL_[A-Za-z]/ || code ~ /#include[ \t]*[<"]SDL/ ||
            code ~ /xdg-open/ || code ~ /"XDG_/ ||
            code ~ /"\/(proc|sys|usr|etc|home|run|var)\//)
          printf "%s:%d: %s\n", FILENAME, FNR, $0
      }' "$f") && [[ -n $hits ]]; then
    echo "$hits"
    found=$((found + $(wc -l <<<"$hits")))
  fi
done
if ((found > 0)); then
  echo "desktop-only calls outside engine/platform/sdl and engine/device: $found (move them behind the platform interface)"
  exit 1
fi
echo "platform calls: none outside the platform layer"
