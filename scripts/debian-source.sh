#!/usr/bin/env bash
# Fetches one Debian source package into a folder of the build and unpacks it
# there with Debian's patches: `debian-source.sh PACKAGE VERSION DEST`. The
# system's own apt sources stay untouched: the source list and the package
# lists live in DEST. Nothing of it is ever committed; a second run with the
# folder in place costs nothing.
set -euo pipefail

package=$1
version=$2
dest=$3
tree="$dest/$package"

[ -f "$tree/.unpacked-$version" ] && exit 0
rm -rf "$tree" "$dest/apt"
mkdir -p "$dest/apt/lists/partial" "$dest/apt/archives"

# The archive the machine already installs from, read from its deb822 sources.
archive=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
archive=${archive:-http://deb.debian.org/debian}
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive bookworm main" \
  >"$dest/apt/sources.list"

apt_options=(
  -o "Dir::Etc::SourceList=$dest/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$dest/apt/lists" -o "Dir::Cache::Archives=$dest/apt/archives"
  -o APT::Sandbox::User=root -qq
)
echo "Fetching the Debian source package $package $version into $dest"
apt-get "${apt_options[@]}" update
(cd "$dest/apt" && apt-get "${apt_options[@]}" source --download-only "$package=$version")
dpkg-source --no-check -x "$dest/apt/${package}_${version#*:}.dsc" "$tree" >/dev/null
touch "$tree/.unpacked-$version"
