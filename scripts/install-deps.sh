#!/usr/bin/env bash
# Installs what building, testing and trying Rowferry needs (Debian), and the
# packages named as arguments.
set -euo pipefail
packages=(
    "$@"
    cmake ninja-build g++ pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-tools-dev libqscintilla2-qt6-dev libgl-dev
    libpq-dev libssh-dev
    postgresql postgresql-client openssh-server openssh-client cron xvfb fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" = 0 ] || sudo_cmd=sudo
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
