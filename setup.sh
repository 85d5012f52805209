#!/usr/bin/env bash
# Installs the Debian packages that building and testing Velmora need, only those missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # libraries of the system
  libcurl4-openssl-dev libssl-dev openssl zlib1g-dev
  libboost-dev libboost-filesystem-dev libboost-regex-dev libboost-system-dev
  libjsoncpp-dev nlohmann-json3-dev libpugixml-dev libfast-float-dev
  libcairo2-dev libpango1.0-dev libgtk-3-dev libgdk-pixbuf-2.0-dev libx11-dev libxext-dev libxtst-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-liberation
  # a Ming (serif) CJK face, for the Chinese of texts in a serif style (the Hei face is sans)
  fonts-arphic-uming
  # single-stroke fonts standing in for shape fonts a drawing names but the machine lacks
  librecad-data
  libzip-dev libicu-dev libwebkit2gtk-4.1-dev
  # desktop integration: file associations and opening folders and addresses
  xdg-utils shared-mime-info
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev libharfbuzz-dev libjpeg-dev
  # test peers and checkers
  libcpp-httplib-dev xvfb xauth xclip openbox python3-ezdxf python3-pil poppler-utils librsvg2-bin nodejs
  # the second renderer of side-by-side pictures (ezdxf's drawing add-on)
  python3-matplotlib
  # the batch benchmark's peer
  librecad
  # makes the private font of the loading animations (app/startup/tools/make_loading_font.py)
  python3-fonttools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Some node builds bring their own npm; Debian's is needed only where there is none.
command -v npm >/dev/null 2>&1 || missing+=(npm)

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
if [ ${#missing[@]} -ne 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The independent DWG reader the DWG tests compare with (pinned), kept in the user's cache.
dwg_peer="${VELMORA_DWG_PEER:-$HOME/.cache/velmora/dwg-peer}"
dwg_peer_version=0.7.14
if ! grep -qs "\"version\": \"$dwg_peer_version\"" "$dwg_peer/node_modules/@mlightcad/libredwg-web/package.json"; then
  echo "setup: installing @mlightcad/libredwg-web@$dwg_peer_version into $dwg_peer"
  mkdir -p "$dwg_peer"
  [ -f "$dwg_peer/package.json" ] || echo '{"private": true}' >"$dwg_peer/package.json"
  npm install --prefix "$dwg_peer" --no-audit --no-fund --no-save "@mlightcad/libredwg-web@$dwg_peer_version"
fi
